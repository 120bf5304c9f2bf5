#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/FrameRateLogBehaviour.h"
#include "scene/ui/Screens.h"
#include "scene/ui/UiStyle.h"

namespace vornak::scene {

using engine::Vector2;

void BuildDevScreens(ScreenContext& ctx) {
    engine::RectTransform* root = ctx.ui.Rect("Dev Screens", ctx.canvas, engine::UIPlace::Fill());
    // The read-out draws as a canvas of its own above everything: its figure changes twice a
    // second, and a change then rebuilds only its few glyphs, not the whole game canvas.
    engine::GameObject* readoutObject =
        ctx.ui
            .Rect("Frame Rate", root->GetTransform(),
                  [] {
                      engine::UIPlace p = engine::UIPlace::At({0.0f, 1.0f}, {260.0f, 72.0f},
                                                              {style::EDGE * 0.5f, -style::EDGE * 0.5f});
                      p.pivot = {0.0f, 1.0f};
                      return p;
                  }())
            ->GetGameObject();
    auto* readoutCanvas = readoutObject->AddComponent<engine::Canvas>();
    readoutCanvas->OverrideSorting = true;
    readoutCanvas->SortingOrder = 100;
    engine::Text* text =
        ctx.ui.MakeText("Frame Rate Text", readoutObject->GetTransform(), engine::UIPlace::Fill(), "",
                        style::SMALL_SIZE, style::TEXT, engine::TextAnchor::UpperLeft);
    text->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
    text->SetOutlineWidth(0.25f);
    text->SetOutlineColor(engine::Color(0.0f, 0.0f, 0.0f, 0.8f));

    auto* readout = readoutObject->AddComponent<FrameRateLogBehaviour>();
    readout->targetTextComponent = text;
    ctx.o.frameRateLog = readout;
    // A diagnostic: out of the player's way until asked for.
    readoutObject->SetActive(false);

    auto* key = root->GetGameObject()->AddComponent<FrameRateKeyBehaviour>();
    key->Readout = readoutObject;
}

}  // namespace vornak::scene
