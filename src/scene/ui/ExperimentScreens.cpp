// The testers' screens (developer runs only): the experiments panel with the cohort and the ad
// pacing's counters, the SDK stand-in's cohort menu, and the start screen's button to them.

#include <string>
#include <vector>

#include "experiments/ABTestPanel.h"
#include "platform/core/GameObject.h"
#include "platform/panels/PanelManager.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/Experiments.h"
#include "scene/ui/Screens.h"
#include "scene/ui/UiStyle.h"
#include "ui/StartPanel.h"

namespace vornak::scene {

namespace {

using engine::Color;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::UIPlace;
using engine::Vector2;

// Builds two full-screen overlays for developer runs, one showing the current cohort with
// experiment and ad counters, the other a grid of cohorts to pick from. Control starts at the
// start screen's button, which opens the panel through PanelManager; the panel's cohort button
// leads to the SDK, whose menu handler opens the grid. A pick goes back to the SDK, closes the
// grid and refreshes the panel. The start screen has to be in the context before this runs, or its
// button is left out.
const Color CARD{0.97f, 0.97f, 0.98f, 1.0f};
const Color QUIET{0.88f, 0.88f, 0.91f, 1.0f};

// The SDK's own screen: every cohort the game knows, one button each.
class CohortMenuPanel : public UIPanel {};

// The label is dark whatever the background, so pass colours light enough to read it on.
engine::UIButtonStyle Look(const Color& background, float size) {
    engine::UIButtonStyle s;
    s.background = background;
    s.label = style::TEXT_DARK;
    s.fontSize = size;
    return s;
}

// The testers' screens draw over everything, the skin creator and the SDK's own overlays too.
void OnTop(engine::GameObject* panel) {
    auto* canvas = panel->AddComponent<engine::Canvas>();
    canvas->OverrideSorting = true;
    // Both panels get this same order, so between the two of them the build order decides which is
    // in front.
    canvas->SortingOrder = engine::PlaceholderAds::SORTING_ORDER + 2;
}

// Returns the card, not the panel, so callers place their widgets relative to the card's edges.
// The shade is made first to lie behind it.
Transform* Card(ScreenContext& ctx, Transform* panel, const Vector2& size) {
    ctx.ui.MakeImage("Shade", panel, UIPlace::Fill(), style::SHADE, {}, true);
    return ctx.ui.MakeImage("Card", panel, UIPlace::At({0.5f, 0.5f}, size), CARD, "UI/Rounded", true)
        ->GetTransform();
}

Text* Line(ScreenContext& ctx, std::string_view name, Transform* card, float y,
           float size = style::SMALL_SIZE) {
    // Anchored to both top corners, the line is 120 narrower than its card: 840 on a card of 960.
    // Its centre sits at y, measured from the card's top edge, so y is negative.
    Text* t = ctx.ui.MakeText(name, card,
                              UIPlace{{0.0f, 1.0f}, {1.0f, 1.0f}, {-120.0f, 70.0f}, {0.0f, y}, {0.5f, 0.5f}},
                              "", size, style::TEXT_DARK, TextAnchor::MiddleLeft);
    return t;
}

void BuildCohortMenu(ScreenContext& ctx) {
    engine::RectTransform* root = ctx.ui.Rect("Cohort Menu", ctx.canvas, UIPlace::Fill());
    auto* menu = root->GetGameObject()->AddComponent<CohortMenuPanel>();
    OnTop(root->GetGameObject());
    menu->Animation = engine::PanelAnimation::None;
    Transform* card = Card(ctx, root->GetTransform(), {1020.0f, 1840.0f});
    ctx.ui.MakeText("Title", card, UIPlace::At({0.5f, 1.0f}, {900.0f, 100.0f}, {0.0f, -70.0f}),
                    "Pick a cohort", style::BODY_SIZE, style::TEXT_DARK);
    const std::vector<std::string> cohorts = KnownCohorts();
    constexpr int COLUMNS = 3;
    constexpr float W = 310.0f, H = 76.0f, GAP = 8.0f;
    // The button handlers run long after this function has returned, so they hold the Ref by value
    // and check it on each tap.
    engine::Ref<CohortMenuPanel> menuRef(menu);
    for (size_t i = 0; i < cohorts.size(); ++i) {
        // Columns 0, 1 and 2 become -1, 0 and 1, which centres the grid on the card. The cast
        // comes first because the index is unsigned, and taking an integer 1 from column 0 would
        // wrap. Cohort 4 lands in column 0, row 1: x 0, y -170 - 84 = -254.
        const float col = static_cast<float>(i % COLUMNS) - 1.0f;
        // Whole-number division before the cast, so three neighbours share a row. Rows grow down
        // towards the Close button on a card of fixed height; check the fit when the list gets
        // longer.
        const float row = static_cast<float>(i / COLUMNS);
        const std::string cohort = cohorts[i];
        ctx.ui.MakeButton("Cohort " + cohort, card,
                          UIPlace::At({0.5f, 1.0f}, {W, H}, {col * (W + GAP), -170.0f - row * (H + GAP)}),
                          cohort, Look(QUIET, 30.0f), [menuRef, cohort] {
                              // The SDK takes the choice before the panel refreshes; in the
                              // reverse order the refresh would run ahead of it.
                              engine::PublisherSdk::ChooseCohortInDebugMenu(cohort);
                              if (CohortMenuPanel* m = menuRef.Get()) m->Close();
                              if (ABTestPanel* p = engine::PanelManager::Get<ABTestPanel>())
                                  p->UpdateLayout();
                          });
    }
    ctx.ui.MakeButton("Close", card, UIPlace::At({0.5f, 0.0f}, {400.0f, 100.0f}, {0.0f, 70.0f}), "Close",
                      Look(style::ACCENT, 44.0f), [menuRef] {
                          if (CohortMenuPanel* m = menuRef.Get()) m->Close();
                      });
    // The handler captures nothing and finds the menu by type when called, so the SDK holds no
    // pointer to this panel.
    engine::PublisherSdk::SetCohortMenuHandler([] { engine::PanelManager::Open<CohortMenuPanel>(); });
}

void BuildABTestPanel(ScreenContext& ctx) {
    engine::RectTransform* root = ctx.ui.Rect("AB Test Panel", ctx.canvas, UIPlace::Fill());
    auto* panel = root->GetGameObject()->AddComponent<ABTestPanel>();
    OnTop(root->GetGameObject());
    panel->Animation = engine::PanelAnimation::Fade;
    panel->AnimationDuration = 0.2f;
    engine::Ref<ABTestPanel> ref(panel);
    Transform* card = Card(ctx, root->GetTransform(), {960.0f, 1320.0f});
    ctx.ui.MakeText("Title", card, UIPlace::At({0.5f, 1.0f}, {860.0f, 110.0f}, {0.0f, -80.0f}), "AB Tests",
                    style::HEADING_SIZE, style::TEXT_DARK);
    // The cohort is a button: a tap opens the SDK's menu.
    engine::Button* cohort =
        ctx.ui.MakeButton("Cohort Button", card, UIPlace::At({0.5f, 1.0f}, {820.0f, 120.0f}, {0.0f, -220.0f}),
                          "Change Cohort", Look(QUIET, style::BODY_SIZE), [ref] {
                              if (ABTestPanel* p = ref.Get()) p->OnCohortClick();
                          });
    // The panel writes the cohort into the button's own label, so "Change Cohort" is only the text
    // it starts with.
    panel->CohortName = engine::UIFactory::LabelOf(cohort);
    Text* experiments =
        ctx.ui.MakeText("Experiments", card, UIPlace::At({0.5f, 1.0f}, {840.0f, 160.0f}, {0.0f, -370.0f}), "",
                        36.0f, style::TEXT_DARK, TextAnchor::UpperCenter);
    panel->ExperimentsText = experiments;
    // The five counters step down by 75 with a height of 70, leaving 5 between neighbours; keep
    // that step when adding one.
    panel->AdImmunityText = Line(ctx, "Ad Immunity", card, -490.0f);
    panel->TimeUntilNextAdText = Line(ctx, "Time Left", card, -565.0f);
    panel->DeathsUntilNextAdText = Line(ctx, "Deaths Left", card, -640.0f);
    panel->WinsUntilNextAdText = Line(ctx, "Wins Left", card, -715.0f);
    panel->GamesUntilNextAdText = Line(ctx, "Games Left", card, -790.0f);
    ctx.ui.MakeButton("Apply Button", card, UIPlace::At({0.5f, 0.0f}, {700.0f, 130.0f}, {0.0f, 260.0f}),
                      "Apply new cohort", Look(style::ACCENT, style::BUTTON_TEXT_SIZE), [ref] {
                          if (ABTestPanel* p = ref.Get()) p->OnAppleNewCohortClick();
                      });
    ctx.ui.MakeButton("Close Button", card, UIPlace::At({0.5f, 0.0f}, {700.0f, 130.0f}, {0.0f, 100.0f}),
                      "Close", Look(QUIET, style::BUTTON_TEXT_SIZE), [ref] {
                          if (ABTestPanel* p = ref.Get()) p->Close();
                      });
    // Stored before the start screen is looked up, so the panel is registered even when the early
    // return below skips the button.
    ctx.o.abTestPanel = panel;

    // The way in: a small button on the start screen's left, under the settings gear.
    StartPanel* start = ctx.o.startPanel;
    if (!start) return;
    // The button goes under the start panel's inner canvas when it has one, otherwise directly
    // under the panel.
    Transform* content = start->PanelCanvas ? start->PanelCanvas->GetTransform() : start->GetTransform();
    ctx.ui.MakeButton(
        "AB Tests Button", content,
        UIPlace{{0.0f, 1.0f}, {0.0f, 1.0f}, {150.0f, 80.0f}, {style::EDGE, -600.0f}, {0.0f, 1.0f}}, "AB",
        Look(QUIET, 44.0f), [start] { engine::PanelManager::Open<ABTestPanel>(start); });
}

}  // namespace

void BuildExperimentScreens(ScreenContext& ctx) {
    // Outside developer runs nothing is built: the context gets no panel from here and the SDK no
    // menu handler.
    if (!ctx.options.dev) return;
    BuildABTestPanel(ctx);
    // Over the experiments panel, which opens it.
    BuildCohortMenu(ctx);
}

}  // namespace vornak::scene
