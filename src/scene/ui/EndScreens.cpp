// The screens that close a run: death and revival, the completion flash, the level-passed
// screens of both layouts, and the near-miss flash. Each modal screen lies over a dimmed backdrop
// that also keeps presses off the play field while it shows.

#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/ui/Screens.h"
#include "scene/ui/UiStyle.h"
#include "ui/DeclineCaptionBehaviour.h"
#include "ui/DiamondsPanel.h"
#include "ui/DiePanel.h"
#include "ui/LevelCompletePanel.h"
#include "ui/LevelPassedInfoPanel.h"
#include "ui/LevelPassedPanel.h"
#include "ui/LevelPassedScorePanel.h"
#include "ui/LocalizationTextSetterBehaviour.h"
#include "ui/NearMissPanel.h"
#include "ui/NewLevelPassedPanel.h"
#include "ui/PanelAutoCloseBehaviour.h"
#include "ui/PanelRevealBehaviour.h"
#include "ui/RevivePanel.h"

namespace vornak::scene {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::UIPlace;
using engine::Vector2;

// The crystal colour of the rewards.
constexpr Color CRYSTAL{0.36f, 0.86f, 1.0f, 1.0f};
// The card that holds a modal screen's texts.
constexpr Color CARD{0.10f, 0.10f, 0.14f, 0.88f};
// A quiet button: the way out that is not the offer.
constexpr Color QUIET{1.0f, 1.0f, 1.0f, 0.16f};
constexpr Color GREY_OUT{0.35f, 0.35f, 0.38f, 0.85f};

// Keys of the panels' captions.
constexpr std::string_view KEY_BEST = "best";
constexpr std::string_view KEY_COMPLETED = "completed";
constexpr std::string_view KEY_LEVEL = "level";

// A panel's root: a rectangle over the whole canvas (the panel package drives its group).
template <typename T>
T* MakePanel(ScreenContext& ctx, std::string_view name,
             engine::PanelAnimation animation = engine::PanelAnimation::Fade, float duration = 0.2f) {
    T* panel = ctx.ui.Rect(name, ctx.canvas, UIPlace::Fill())->GetGameObject()->template AddComponent<T>();
    panel->Animation = animation;
    panel->AnimationDuration = duration;
    return panel;
}

// Somewhere at a fraction of the parent's height, centred across.
UIPlace AtHeight(float y, const Vector2& size, float x = 0.0f) {
    return UIPlace::At({0.5f, y}, size, {x, 0.0f});
}

void Localise(engine::Text* text, std::string_view key) {
    if (!text || key.empty()) return;
    text->GetGameObject()->AddComponent<LocalizationTextSetterBehaviour>()->TextField = std::string(key);
}

engine::Text* Caption(ScreenContext& ctx, std::string_view name, Transform* parent, const UIPlace& place,
                      std::string_view text, float size, const Color& color = style::TEXT) {
    engine::Text* t = ctx.ui.MakeText(name, parent, place, text, size, color);
    t->SetOutlineColor({0.0f, 0.0f, 0.0f, 0.6f});
    t->SetOutlineWidth(0.25f);
    return t;
}

engine::Button* MakeButton(ScreenContext& ctx, std::string_view name, Transform* parent, const UIPlace& place,
                           std::string_view label, std::string_view key, const Color& background,
                           const Color& labelColor, std::function<void()> onClick) {
    engine::UIButtonStyle look;
    look.background = background;
    look.label = labelColor;
    look.fontSize = style::BUTTON_TEXT_SIZE;
    engine::Button* b = ctx.ui.MakeButton(name, parent, place, label, look, std::move(onClick));
    Localise(engine::UIFactory::LabelOf(b), key);
    return b;
}

// A way out of an offer reads "No, thanks" while the offer stands and "Try again" after.
void DeclineCaption(engine::Button* button, std::function<bool()> offerShown) {
    engine::Text* label = engine::UIFactory::LabelOf(button);
    if (!label) return;
    label->GetGameObject()->AddComponent<DeclineCaptionBehaviour>()->OfferShown = std::move(offerShown);
}

// The dimmed backdrop; it takes the presses that would otherwise reach the play field.
void Backdrop(ScreenContext& ctx, Transform* parent) {
    ctx.ui.MakeImage("Backdrop", parent, UIPlace::Fill(), style::SHADE, {}, true);
}

// Long captions (a translation, a high level number) shrink to their line instead of running off.
void FitWidth(engine::Text* text) {
    text->SetBestFit(true, style::SMALL_SIZE, text->FontSize());
}

// A crystal: a rounded square stood on its corner.
engine::Image* Crystal(ScreenContext& ctx, Transform* parent, const UIPlace& place) {
    engine::Image* image = ctx.ui.MakeImage("Diamond Image", parent, place, CRYSTAL, "UI/Rounded");
    image->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    return image;
}

// A radial timer round a point: a faint full ring and the ring that runs out over it.
engine::Image* TimerRing(ScreenContext& ctx, Transform* parent, const UIPlace& place, const Color& color) {
    engine::Image* track = ctx.ui.MakeImage("Timer Track", parent, place, {1, 1, 1, 0.18f}, "UI/Ring");
    engine::Image* ring =
        ctx.ui.MakeImage("Timer Image", track->GetTransform(), UIPlace::Fill(), color, "UI/Ring");
    ring->SetType(engine::Image::Type::Filled);
    ring->SetFillMethod(engine::Image::FillMethod::Radial360);
    ring->SetFillOrigin(static_cast<int>(engine::Image::Origin360::Top));
    ring->SetFillClockwise(true);
    ring->SetFillAmount(1.0f);
    return ring;
}

// A bar that runs out from the right.
engine::Image* TimerBar(ScreenContext& ctx, Transform* parent, const UIPlace& place, const Color& color) {
    engine::Image* track = ctx.ui.MakeImage("Timer Track", parent, place, {1, 1, 1, 0.18f});
    engine::Image* bar = ctx.ui.MakeImage("Timer Image", track->GetTransform(), UIPlace::Fill(), color);
    bar->SetType(engine::Image::Type::Filled);
    bar->SetFillMethod(engine::Image::FillMethod::Horizontal);
    bar->SetFillOrigin(static_cast<int>(engine::Image::OriginHorizontal::Left));
    bar->SetFillAmount(1.0f);
    return bar;
}

// A play mark on a small badge: the offer is paid for by a video.
void VideoBadge(ScreenContext& ctx, Transform* parent, const UIPlace& place) {
    engine::Image* badge = ctx.ui.MakeImage("Video Badge", parent, place, style::TEXT_DARK, "UI/Rounded");
    // A badge at the button's left end: the label keeps clear of it on both sides (so it stays
    // centred) and shrinks to fit what is left.
    if (place.anchorMin.x == 0.0f)
        if (engine::Text* label =
                engine::UIFactory::LabelOf(parent->GetGameObject()->GetComponent<engine::Button>())) {
            const float inset = place.position.x + place.size.x * 0.5f + 8.0f;
            engine::RectTransform* rt = engine::RectTransform::Get(label->GetGameObject());
            rt->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
            rt->SetSizeDelta({-2.0f * inset, 0.0f});
            rt->SetAnchoredPosition({0.0f, 0.0f});
            FitWidth(label);
        }
    ctx.ui.MakeText("Play Mark", badge->GetTransform(), UIPlace::Fill(), "\xE2\x96\xB6", place.size.y * 0.55f,
                    style::TEXT);
}

// The texts every end-of-run card shows, top to bottom.
struct RunTexts {
    engine::Text* level = nullptr;
    engine::Text* completed = nullptr;
    engine::Text* score = nullptr;
    engine::Text* best = nullptr;
};

// `top` is the height fraction of the level line; the others follow at fixed distances.
RunTexts RunCard(ScreenContext& ctx, Transform* parent, float top) {
    auto line = [top](float below, const Vector2& size) {
        return UIPlace::At({0.5f, top}, size, {0, -below});
    };
    RunTexts t;
    t.level = Caption(ctx, "Level Text", parent, line(0, {960, 110}), "Level 1", style::HEADING_SIZE);
    FitWidth(t.level);
    t.completed = Caption(ctx, "Completed Text", parent, line(100, {960, 80}), "0% COMPLETED",
                          style::BODY_SIZE, style::ACCENT);
    FitWidth(t.completed);
    t.score = Caption(ctx, "Score Text", parent, line(250, {960, 190}), "0", style::TITLE_SIZE * 1.4f);
    t.best = Caption(ctx, "Best Score Text", parent, line(390, {960, 80}), "Best: 0", style::BODY_SIZE);
    return t;
}

void BuildDiePanel(ScreenContext& ctx) {
    // Death stops the run at once: the panel is there in the same frame, with no fade of its
    // own; its content comes up slowly at first, so the burst and the shake are seen through it.
    DiePanel* die = MakePanel<DiePanel>(ctx, "Die Panel", engine::PanelAnimation::None);
    ctx.o.diePanel = die;
    die->TextFieldBest = KEY_BEST;
    die->TextFieldCompleted = KEY_COMPLETED;
    die->TextFieldLevel = KEY_LEVEL;

    GameObject* content = ctx.ui.Rect("Content", die->GetTransform(), UIPlace::Fill())->GetGameObject();
    die->Content = content;
    content->AddComponent<PanelRevealBehaviour>();
    Transform* c = content->GetTransform();
    Backdrop(ctx, c);
    const RunTexts texts = RunCard(ctx, c, 0.80f);
    die->LevelText = texts.level;
    die->CompleteAmountText = texts.completed;
    die->ScoreText = texts.score;
    die->BestScoreText = texts.best;

    // The offer: a round button inside the ring that runs out. Hidden until a video is there.
    GameObject* revive = ctx.ui.Rect("Revive Button", c, AtHeight(0.40f, {440, 440}))->GetGameObject();
    die->ReviveButton = revive;
    die->TimerImage = TimerRing(ctx, revive->GetTransform(), UIPlace::Fill(), style::ACCENT);
    engine::Button* button =
        MakeButton(ctx, "Revive", revive->GetTransform(), UIPlace::At({0.5f, 0.5f}, {320, 320}), "Revive",
                   "revive", style::POSITIVE, style::TEXT, [die] { die->OnReviceButtonClick(); });
    button->GetComponent<engine::Image>()->SetSprite("UI/Circle");
    button->GetComponent<engine::Image>()->SetType(engine::Image::Type::Simple);
    VideoBadge(ctx, button->GetTransform(), UIPlace::At({0.5f, 0.0f}, {96, 64}, {0, 24}));
    revive->SetActive(false);

    // Not reviving: the panel closes, which restarts the level.
    engine::Button* decline = MakeButton(ctx, "No Thanks Button", c, AtHeight(0.16f, style::BUTTON_SIZE),
                                         "No, thanks", {}, QUIET, style::TEXT, [die] { die->Close(); });
    engine::Ref<GameObject> offer(revive);
    DeclineCaption(decline, [offer] { return offer && offer->ActiveSelf(); });
}

void BuildRevivePanel(ScreenContext& ctx) {
    RevivePanel* panel = MakePanel<RevivePanel>(ctx, "Revive Panel");
    ctx.o.revivePanel = panel;
    Transform* root = panel->GetTransform();
    Backdrop(ctx, root);
    engine::Image* card = ctx.ui.MakeImage("Card", root, AtHeight(0.56f, {900, 1180}), CARD, "UI/Rounded");
    Transform* c = card->GetTransform();
    const RunTexts texts = RunCard(ctx, c, 0.88f);
    panel->LevelText = texts.level;
    panel->CompletedText = texts.completed;
    panel->ScoreText = texts.score;
    panel->BestScoreText = texts.best;

    // The offer: a wide button with a shine while it is live, greyed out once it is not, and the
    // timer bar under it.
    engine::Image* shine =
        ctx.ui.MakeImage("Shine", c, AtHeight(0.30f, {676, 216}), style::ACCENT, "UI/Rounded");
    panel->Shine = shine->GetGameObject();
    engine::Button* button =
        MakeButton(ctx, "Revive Button", c, AtHeight(0.30f, {640, 180}), "Revive", "revive", style::POSITIVE,
                   style::TEXT, [panel] { panel->OnReviveButtonClick(); });
    panel->ReviveButton = button;
    panel->ActualButtonImage = button->GetComponent<engine::Image>();
    VideoBadge(ctx, button->GetTransform(), UIPlace::At({0.0f, 0.5f}, {96, 64}, {80, 0}));
    engine::Image* grey =
        ctx.ui.MakeImage("Grey Out Image", button->GetTransform(), UIPlace::Fill(), GREY_OUT, "UI/Rounded");
    panel->GreyOutImage = grey->GetGameObject();
    grey->GetGameObject()->SetActive(false);
    panel->TimerImage = TimerBar(ctx, c, AtHeight(0.19f, {640, 24}), style::ACCENT);

    // Giving up closes the death panel, which restarts the level and takes this panel with it.
    engine::Button* decline =
        MakeButton(ctx, "No Thanks Button", c, AtHeight(0.07f, style::BUTTON_SIZE), "No, thanks", {}, QUIET,
                   style::TEXT, [] { engine::PanelManager::Close<DiePanel>(); });
    engine::Ref<engine::Button> offer(button);
    DeclineCaption(decline, [offer] { return offer && offer->Interactable(); });
    DiePanel* die = ctx.o.diePanel;
    die->OnPanelClose.Add([panel = engine::Ref<RevivePanel>(panel)] {
        if (panel) panel->Close();
    });
}

void BuildLevelCompletePanel(ScreenContext& ctx) {
    LevelCompletePanel* panel = MakePanel<LevelCompletePanel>(ctx, "Level Complete Panel",
                                                              engine::PanelAnimation::FadeAndScale, 0.35f);
    ctx.o.levelCompletePanel = panel;
    engine::Image* banner = ctx.ui.MakeImage("Banner", panel->GetTransform(), AtHeight(0.64f, {900, 200}),
                                             style::ACCENT, "UI/Rounded");
    Localise(ctx.ui.MakeText("Text", banner->GetTransform(), UIPlace::Fill(12), "Level complete!",
                             style::HEADING_SIZE, style::TEXT_DARK),
             "level_complete");
}

void BuildLevelPassedPanel(ScreenContext& ctx) {
    LevelPassedPanel* panel = MakePanel<LevelPassedPanel>(ctx, "Level Passed Panel");
    ctx.o.levelPassedPanel = panel;
    panel->TextFieldBest = KEY_BEST;
    panel->TextFieldCompleted = KEY_COMPLETED;
    panel->TextFieldLevel = KEY_LEVEL;

    GameObject* content = ctx.ui.Rect("Content", panel->GetTransform(), UIPlace::Fill())->GetGameObject();
    panel->Content = content;
    Transform* c = content->GetTransform();
    Backdrop(ctx, c);
    panel->LevelText = Caption(ctx, "Level Text", c, AtHeight(0.80f, {1000, 120}), "Level 1 COMPLETED",
                               style::HEADING_SIZE, style::ACCENT);
    FitWidth(panel->LevelText.Get());
    panel->ScoreText =
        Caption(ctx, "Score Text", c, AtHeight(0.69f, {960, 190}), "0", style::TITLE_SIZE * 1.4f);
    panel->BestScoreText =
        Caption(ctx, "Best Score Text", c, AtHeight(0.615f, {960, 80}), "Best: 0", style::BODY_SIZE);

    // The crystals of the level; they fade in when there are any.
    engine::RectTransform* row = ctx.ui.Rect("Diamonds", c, AtHeight(0.50f, {600, 170}));
    engine::Image* crystal =
        Crystal(ctx, row->GetTransform(), UIPlace::At({0.5f, 0.5f}, {92, 92}, {-140, 0}));
    crystal->SetAlpha(0.0f);
    panel->DiamondsImage = crystal;
    engine::Text* amount =
        Caption(ctx, "Diamonds Text", row->GetTransform(), UIPlace::At({0.5f, 0.5f}, {300, 170}, {70, 0}),
                "0", style::TITLE_SIZE, CRYSTAL);
    amount->SetAlignment(engine::TextAnchor::MiddleLeft);
    amount->SetAlpha(0.0f);
    panel->DiamondsText = amount;

    // Doubling, while its timer runs.
    GameObject* doubling = ctx.ui.Rect("Diamond X2 Button", c, AtHeight(0.36f, {560, 200}))->GetGameObject();
    panel->DiamondX2Button = doubling;
    panel->DoubleDiamondsButton = doubling;
    engine::Button* x2 =
        MakeButton(ctx, "Claim X2", doubling->GetTransform(),
                   UIPlace::At({0.5f, 1.0f}, style::BUTTON_SIZE, {0, -75}), "Claim x2", "claim_x2",
                   style::ACCENT, style::TEXT_DARK, [panel] { panel->OnClickDiamondX2Button(); });
    VideoBadge(ctx, x2->GetTransform(), UIPlace::At({0.0f, 0.5f}, {84, 56}, {66, 0}));
    panel->TimerImage =
        TimerBar(ctx, doubling->GetTransform(), UIPlace::At({0.5f, 0.0f}, {520, 20}, {0, 14}), style::ACCENT);
    doubling->SetActive(false);

    MakeButton(ctx, "Next Button", c, AtHeight(0.17f, style::BUTTON_SIZE), "Next", "next", style::BUTTON,
               style::TEXT_DARK, [panel] { panel->OnCloseClick(); });
}

void BuildNewLevelPassedScreens(ScreenContext& ctx) {
    LevelPassedInfoPanel* info = MakePanel<LevelPassedInfoPanel>(ctx, "Level Passed Info Panel");
    ctx.o.levelPassedInfoPanel = info;
    info->TextFieldCompleted = KEY_COMPLETED;
    info->TextFieldLevel = KEY_LEVEL;
    Backdrop(ctx, info->GetTransform());
    info->LevelText = Caption(ctx, "Level Text", info->GetTransform(), AtHeight(0.79f, {1000, 120}),
                              "Level: 1", style::HEADING_SIZE);
    info->CompletedText = Caption(ctx, "Completed Text", info->GetTransform(), AtHeight(0.715f, {1000, 170}),
                                  "COMPLETED!", style::TITLE_SIZE, style::ACCENT);
    FitWidth(info->CompletedText);

    DiamondsPanel* diamonds = MakePanel<DiamondsPanel>(ctx, "Diamonds Panel");
    ctx.o.diamondsPanel = diamonds;
    Transform* d = diamonds->GetTransform();
    Localise(Caption(ctx, "Caption", d, AtHeight(0.60f, {900, 80}), "Crystals", style::BODY_SIZE),
             "crystals");
    Crystal(ctx, d, AtHeight(0.50f, {96, 96}, -140));
    engine::Text* amount = Caption(ctx, "Diamonds Amount Text", d, AtHeight(0.50f, {320, 180}, 80), "0",
                                   style::TITLE_SIZE, CRYSTAL);
    amount->SetAlignment(engine::TextAnchor::MiddleLeft);
    diamonds->DiamondsAmountText = amount;
    engine::Button* rv =
        MakeButton(ctx, "RV Button", d, AtHeight(0.36f, style::BUTTON_SIZE), "Claim x2", "claim_x2",
                   style::ACCENT, style::TEXT_DARK, [diamonds] { diamonds->OnRVClick(); });
    VideoBadge(ctx, rv->GetTransform(), UIPlace::At({0.0f, 0.5f}, {84, 56}, {66, 0}));
    diamonds->RVButton = rv->GetGameObject();
    rv->GetGameObject()->SetActive(false);
    MakeButton(ctx, "Next Button", d, AtHeight(0.17f, style::BUTTON_SIZE), "Next", "next", style::BUTTON,
               style::TEXT_DARK, [diamonds] { diamonds->OnNextClick(); });

    LevelPassedScorePanel* score = MakePanel<LevelPassedScorePanel>(ctx, "Level Passed Score Panel");
    ctx.o.levelPassedScorePanel = score;
    score->TextFieldBest = KEY_BEST;
    Transform* s = score->GetTransform();
    score->ScoreText =
        Caption(ctx, "Score Text", s, AtHeight(0.55f, {960, 190}), "0", style::TITLE_SIZE * 1.4f);
    score->BestScoreText =
        Caption(ctx, "Best Score Text", s, AtHeight(0.47f, {960, 80}), "Best: 0", style::BODY_SIZE);
    MakeButton(ctx, "Next Button", s, AtHeight(0.17f, style::BUTTON_SIZE), "Next", "next", style::BUTTON,
               style::TEXT_DARK, [score = engine::Ref<LevelPassedScorePanel>(score)] {
                   if (score) score->OnNextClick();
               });

    // The companions go when the info panel goes on to the next level.
    info->OnPanelClose.Add(
        [diamonds = engine::Ref<DiamondsPanel>(diamonds), score = engine::Ref<LevelPassedScorePanel>(score)] {
            if (diamonds) diamonds->Close();
            if (score) score->Close();
        });
}

void BuildNearMissPanel(ScreenContext& ctx) {
    NearMissPanel* panel =
        MakePanel<NearMissPanel>(ctx, "Near Miss Panel", engine::PanelAnimation::FadeAndScale);
    ctx.o.nearMissPanel = panel;
    engine::Text* text = Caption(ctx, "Text", panel->GetTransform(), AtHeight(0.70f, {1000, 140}),
                                 "Close call!", style::HEADING_SIZE, style::ACCENT);
    text->SetOutlineWidth(0.35f);
    Localise(text, "near_miss");
    panel->GetGameObject()->AddComponent<PanelAutoCloseBehaviour>()->CloseAfter = 0.8f;
}

void BuildNewLevelPassedPanel(ScreenContext& ctx) {
    // Kept for a later layout; nothing opens it.
    NewLevelPassedPanel* panel = MakePanel<NewLevelPassedPanel>(ctx, "New Level Passed Panel");
    ctx.o.newLevelPassedPanel = panel;
    Backdrop(ctx, panel->GetTransform());
    Localise(Caption(ctx, "Text", panel->GetTransform(), AtHeight(0.70f, {1000, 140}), "Level complete!",
                     style::HEADING_SIZE),
             "level_complete");
}

}  // namespace

void BuildEndScreens(ScreenContext& ctx) {
    BuildNearMissPanel(ctx);
    BuildLevelCompletePanel(ctx);
    BuildDiePanel(ctx);
    BuildRevivePanel(ctx);
    BuildLevelPassedPanel(ctx);
    BuildNewLevelPassedScreens(ctx);
    BuildNewLevelPassedPanel(ctx);
}

}  // namespace vornak::scene
