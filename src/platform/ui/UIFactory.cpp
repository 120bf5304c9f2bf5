/*
 * Builds ready-wired interface objects under a given parent. UIPlace describes anchors, size,
 * position and pivot; Rect creates the object and applies them, and the other makers add
 * components and children on top of it. The composite makers create their images first, because
 * the control component is then pointed at them.
 */
#include "platform/ui/UIFactory.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIResources.h"

namespace vornak::engine {

UIPlace UIPlace::At(const Vector2& anchor, const Vector2& size, const Vector2& position) {
    UIPlace p;
    // With both anchors on one point there is no span to add to, so size is the final size.
    p.anchorMin = p.anchorMax = anchor;
    p.size = size;
    p.position = position;
    return p;
}

UIPlace UIPlace::Fill(float inset) {
    UIPlace p;
    p.anchorMin = {0.0f, 0.0f};
    p.anchorMax = {1.0f, 1.0f};
    // Size is added to the span between the anchors, so it must be negative to shrink: an inset of
    // 8 gives -16, and a 200 wide parent leaves 184, 8 on each side.
    p.size = {-2.0f * inset, -2.0f * inset};
    return p;
}

UIPlace UIPlace::Row(float anchorY, float height, float y, float sideInset) {
    UIPlace p;
    p.anchorMin = {0.0f, anchorY};
    p.anchorMax = {1.0f, anchorY};
    // The two parts mean different things: x is a correction to the parent's width, y the real
    // height, since only the horizontal anchors are apart.
    p.size = {-2.0f * sideInset, height};
    p.position = {0.0f, y};
    return p;
}

RectTransform* UIFactory::Rect(std::string_view name, Transform* parent, const UIPlace& place) {
    GameObject* go = scene.CreateGameObject(std::string(name), parent);
    RectTransform* rt = RectTransform::Get(go);
    rt->SetAnchors(place.anchorMin, place.anchorMax);
    rt->SetPivot(place.pivot);
    rt->SetSizeDelta(place.size);
    rt->SetAnchoredPosition(place.position);
    return rt;
}

CanvasGroup* UIFactory::Group(std::string_view name, Transform* parent, const UIPlace& place) {
    return Rect(name, parent, place)->GetGameObject()->AddComponent<CanvasGroup>();
}

Image* UIFactory::MakeImage(std::string_view name, Transform* parent, const UIPlace& place,
                            const Color& color, std::string_view sprite, bool raycast) {
    Image* image = Rect(name, parent, place)->GetGameObject()->AddComponent<Image>();
    image->SetColor(color);
    image->RaycastTarget = raycast;
    if (!sprite.empty()) {
        image->SetSprite(sprite);
        const Vector4 border = UIResources::SliceBorderOf(sprite);
        // Only sprites with a registered border are sliced. The border is read now, so one
        // registered later does not reach this image.
        if (border != Vector4(0.0f)) {
            image->SetType(Image::Type::Sliced);
            image->SetSliceBorder(border);
        }
    }
    return image;
}

Text* UIFactory::MakeText(std::string_view name, Transform* parent, const UIPlace& place,
                          std::string_view text, float fontSize, const Color& color, TextAnchor alignment) {
    Text* t = Rect(name, parent, place)->GetGameObject()->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->SetColor(color);
    t->SetAlignment(alignment);
    t->RaycastTarget = false;
    return t;
}

Button* UIFactory::MakeButton(std::string_view name, Transform* parent, const UIPlace& place,
                              std::string_view label, const UIButtonStyle& style,
                              std::function<void()> onClick) {
    // The image is the raycast target and the label is not, so the label does not take hits meant
    // for the button.
    Image* background = MakeImage(name, parent, place, style.background, style.sprite, true);
    GameObject* go = background->GetGameObject();
    Button* button = go->AddComponent<Button>();
    button->SetTargetGraphic(background);
    // The default style has a font size, so an empty label still gets a text child that LabelOf
    // can find and fill later. Only an empty label with size 0 makes a button without one.
    if (!label.empty() || style.fontSize > 0.0f) {
        Text* text =
            MakeText("Text", go->GetTransform(), UIPlace::Fill(8.0f), label, style.fontSize, style.label);
        // A longer translation shrinks to the button instead of running over its edges.
        text->SetBestFit(true, style.fontSize * 0.5f, style.fontSize);
    }
    // An empty std::function throws when called, so it is not added.
    if (onClick) button->OnClick.Add(std::move(onClick));
    return button;
}

// Looks at direct children only; one named "Text" without a Text component is passed over.
Text* UIFactory::LabelOf(Button* button) {
    if (!button) return nullptr;
    Transform* t = button->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) {
        GameObject* child = t->GetChild(i)->GetGameObject();
        if (child->Name == "Text")
            if (Text* text = child->GetComponent<Text>()) return text;
    }
    return nullptr;
}

// With a height of 100 the track is 180 x 80 at the right edge, the caption takes the parent's
// width less 204, and the knob is 64 wide with a gap of 8 to the track's right, top and bottom.
Toggle* UIFactory::MakeToggle(std::string_view name, Transform* parent, const UIPlace& place,
                              std::string_view caption, const Color& track, const Color& knob,
                              float fontSize) {
    RectTransform* root = Rect(name, parent, place);
    GameObject* go = root->GetGameObject();
    // A stretched place has a size of 0 or less here, which says nothing about the real height, so
    // 100 is assumed.
    const float h = place.size.y > 0.0f ? place.size.y : 100.0f;
    const float trackWidth = h * 1.8f;
    MakeText("Caption", go->GetTransform(),
             UIPlace{{0, 0}, {1, 1}, {-trackWidth - 24.0f, 0}, {0, 0}, {0, 0.5f}}, caption, fontSize,
             Color::White(), TextAnchor::MiddleLeft);
    Image* trackImage = MakeImage("Track", go->GetTransform(),
                                  UIPlace{{1, 0.5f}, {1, 0.5f}, {trackWidth, h * 0.8f}, {0, 0}, {1, 0.5f}},
                                  track, "UI/Rounded", true);
    Image* knobImage = MakeImage(
        "Knob", trackImage->GetTransform(),
        UIPlace{{1, 0.5f}, {1, 0.5f}, {h * 0.64f, h * 0.64f}, {-h * 0.08f, 0}, {1, 0.5f}}, knob, "UI/Circle");
    Toggle* toggle = go->AddComponent<Toggle>();
    toggle->SetTargetGraphic(trackImage);
    // A Toggle starts on, so the knob is visible from here. Switching off hides it; it does not
    // move.
    toggle->SetGraphic(knobImage);
    return toggle;
}

Slider* UIFactory::MakeSlider(std::string_view name, Transform* parent, const UIPlace& place,
                              const Color& background, const Color& fill, bool interactable) {
    Image* back = MakeImage(name, parent, place, background, "UI/Rounded", interactable);
    GameObject* go = back->GetGameObject();
    RectTransform* area = Rect("Fill Area", go->GetTransform(), UIPlace::Fill());
    // Starts as a strip of no width on the left edge, as tall as the area, and is handed to the
    // slider below.
    Image* fillImage = MakeImage("Fill", area->GetTransform(),
                                 UIPlace{{0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f}}, fill, "UI/Rounded");
    Slider* slider = go->AddComponent<Slider>();
    slider->SetTargetGraphic(back);
    slider->SetFillRect(fillImage->GetRectTransform());
    slider->SetInteractable(interactable);
    // A bar that only shows a value keeps its own colours when not interactable.
    slider->Colors.DisabledColor = Color::White();
    // The disabled colour was written after SetInteractable, so the state is applied again to show
    // it.
    slider->RefreshState();
    return slider;
}

}  // namespace vornak::engine
