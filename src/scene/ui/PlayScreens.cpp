// In play: the level progress bar at the top between the current and next level numbers (in
// discs of the skin's button colours), the score counting up under it with the best score, the
// pop-ups over the field, the fever meter and its button low on the screen, the small sound and
// leaderboard panel on the right edge, and the game panel's restart button.
//
// Built before the other screens, so all of it lies under them.

#include <string>
#include <string_view>

#include "ball/PerfectManager.h"
#include "core/GameManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scene/ui/Screens.h"
#include "scene/ui/UiStyle.h"
#include "skins/SkinColorSetterBehaviour.h"
#include "ui/FillProgressSlider.h"
#include "ui/GamePanel.h"
#include "ui/LevelProgressPanel.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizationTextSetterBehaviour.h"
#include "ui/PerfectNotReadyPanel.h"
#include "ui/PerfectPanel.h"
#include "ui/PerfectReadyPanel.h"
#include "ui/ScorePanel.h"
#include "ui/TextPopUp.h"
#include "ui/ToggleButtonBehaviour.h"
#include "ui/UIPanel.h"

namespace vornak::scene {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Ref;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::UIPlace;
using engine::Vector2;

// Where the play screen's pieces sit, from the top of the reference screen.
constexpr float BAR_Y = -170.0f;
constexpr Vector2 BAR_SIZE{600.0f, 44.0f};
constexpr float LEVEL_DISC = 124.0f;
// The score and best score stand close under the bar: the ball's bounce tops out just below
// them, and must not go behind them.
constexpr float SCORE_Y = -255.0f;
constexpr float SCORE_SIZE = 104.0f;
constexpr float BEST_Y = -330.0f;
constexpr float BEST_SIZE = 52.0f;
// The fever meter and its button, from the bottom of the screens' area (which ends above the
// ads' banner strip).
constexpr float METER_Y = 180.0f;
constexpr Vector2 METER_SIZE{560.0f, 36.0f};
constexpr float FEVER_BUTTON_Y = 440.0f;
constexpr Vector2 FEVER_BUTTON_SIZE{230.0f, 230.0f};
// The small panel's column on the right edge, under the level bar.
constexpr float SIDE_BUTTON = 120.0f;
constexpr float SIDE_FIRST_Y = -300.0f;
constexpr float SIDE_STEP = -150.0f;
// Pop-ups: the points of a break rise over the ball's place, the fever's over the tower top.
constexpr float SCORE_POPUP_Y = 0.60f;
constexpr float PERFECT_POPUP_Y = 0.70f;
constexpr float POPUP_RISE = 160.0f;

const Color OUTLINE{0.10f, 0.10f, 0.14f, 0.85f};
const Color TRACK{0.0f, 0.0f, 0.0f, 0.30f};

// Light words over the scene keep a dark edge, so they read over the pale sky and the tower of
// any skin.
Text* Outlined(Text* t, float width = 0.25f) {
    t->SetOutlineColor(OUTLINE);
    t->SetOutlineWidth(width);
    return t;
}

Text* Localised(Text* t, std::string_view key) {
    t->GetGameObject()->AddComponent<LocalizationTextSetterBehaviour>()->TextField = std::string(key);
    return t;
}

void PaintWithSkin(engine::Graphic* graphic, SkinColorType role) {
    auto* setter = graphic->GetGameObject()->AddComponent<SkinColorSetterBehaviour>();
    setter->GraphicCT = role;
}

// The two fever companions stand in one place: the ready button while fever may be started,
// the lit badge while it runs. The panels have no behaviour of their own, so the scene keeps
// them apart: opening the badge puts the button away, and the end of a fever (or a new
// session) puts the badge away and brings the meter's caption back.
class FeverCompanionsBehaviour : public engine::Behaviour {
public:
    Ref<PerfectPanel> Meter;
    Ref<PerfectReadyPanel> Ready;
    Ref<PerfectNotReadyPanel> Running;

    void OnEnable() override {
        if (PerfectNotReadyPanel* running = Running.Get())
            running->OnPanelOpen.Add<&FeverCompanionsBehaviour::OnRunningOpen>(this);
        if (PerfectManager* fever = PerfectManager::Instance()) {
            feverManager = fever;
            fever->OnPerfectEnd.Add<&FeverCompanionsBehaviour::OnFeverEnd>(this);
        }
        if (GameManager* game = GameManager::Instance()) {
            gameManager = game;
            game->OnGameAwake.Add<&FeverCompanionsBehaviour::OnFeverEnd>(this);
        }
    }
    void OnDisable() override {
        if (PerfectNotReadyPanel* running = Running.Get())
            running->OnPanelOpen.Remove<&FeverCompanionsBehaviour::OnRunningOpen>(this);
        if (PerfectManager* fever = feverManager.Get())
            fever->OnPerfectEnd.Remove<&FeverCompanionsBehaviour::OnFeverEnd>(this);
        if (GameManager* game = gameManager.Get())
            game->OnGameAwake.Remove<&FeverCompanionsBehaviour::OnFeverEnd>(this);
        feverManager.Reset();
        gameManager.Reset();
    }

private:
    void OnRunningOpen() {
        if (PerfectReadyPanel* ready = Ready.Get()) ready->Close();
    }
    void OnFeverEnd() {
        if (PerfectNotReadyPanel* running = Running.Get()) running->Close();
        if (PerfectPanel* meter = Meter.Get()) meter->ShowText();
    }

    Ref<PerfectManager> feverManager;
    Ref<GameManager> gameManager;
};

// A pop-up template: an outlined text over the field with its rise and punch.
engine::Prefab PopUpTemplate(std::string name, float anchorY, float fontSize, Color color) {
    return {name, [name, anchorY, fontSize, color](engine::Scene& scene, Transform* parent) {
                engine::UIFactory ui(scene);
                Text* t = ui.MakeText(name, parent, UIPlace::At({0.5f, anchorY}, {900.0f, fontSize * 1.6f}),
                                      "+1", fontSize, color);
                InPlayLettering(t, LocalizationManager::Instance());
                t->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
                TextPopUp* popUp = t->GetGameObject()->AddComponent<TextPopUp>();
                popUp->textField = t;
                popUp->settings.UpDistance = POPUP_RISE;
                popUp->settings.PunchScale = 0.5f;
                popUp->settings.Duration = 1.0f;
                return t->GetGameObject();
            }};
}

// A disc with a level number in it, painted by the skin.
Text* LevelDisc(engine::UIFactory& ui, std::string_view name, Transform* parent, float x, SkinColorType role,
                std::string_view number) {
    Image* disc = ui.MakeImage(name, parent, UIPlace::At({x, 0.5f}, {LEVEL_DISC, LEVEL_DISC}), style::ACCENT,
                               "UI/Circle");
    PaintWithSkin(disc, role);
    return InPlayLettering(
        ui.MakeText("Number", disc->GetTransform(), UIPlace::Fill(), number, style::BODY_SIZE, style::TEXT),
        LocalizationManager::Instance());
}

void BuildLevelProgress(ScreenContext& ctx) {
    engine::UIFactory& ui = ctx.ui;
    LevelProgressPanel* panel = ui.Rect("Level Progress Panel", ctx.canvas, UIPlace::Fill())
                                    ->GetGameObject()
                                    ->AddComponent<LevelProgressPanel>();
    panel->OpenAtStart = true;
    panel->progressSliderType = ProgressSliderType::Fill;
    ctx.o.levelProgressPanel = panel;

    engine::Slider* slider =
        ui.MakeSlider("Progress Bar", panel->GetTransform(),
                      UIPlace::At({0.5f, 1.0f}, BAR_SIZE, {0.0f, BAR_Y}), TRACK, style::TEXT);
    if (engine::RectTransform* fill = slider->FillRect())
        PaintWithSkin(fill->GetGameObject()->GetComponent<Image>(), SkinColorType::ButtonMain);
    FillProgressSlider* bar = slider->GetGameObject()->AddComponent<FillProgressSlider>();
    bar->slider = slider;
    Transform* t = slider->GetTransform();
    // The discs overlap the bar's ends a little, so bar and numbers read as one piece.
    const float reach = (LEVEL_DISC * 0.5f - 18.0f) / BAR_SIZE.x;
    bar->currentLevelIndicator = LevelDisc(ui, "Current Level", t, -reach, SkinColorType::ButtonMain, "1");
    bar->nextLevelIndicator =
        LevelDisc(ui, "Next Level", t, 1.0f + reach, SkinColorType::ButtonSecondary, "2");
    panel->fillProgressSlider = bar;
}

void BuildScore(ScreenContext& ctx) {
    engine::UIFactory& ui = ctx.ui;
    ScorePanel* panel =
        ui.Rect("Score Panel", ctx.canvas, UIPlace::Fill())->GetGameObject()->AddComponent<ScorePanel>();
    panel->OpenAtStart = true;
    ctx.o.scorePanel = panel;
    // Pop-ups first, so the counters draw over them.
    panel->Content = ui.Rect("Content", panel->GetTransform(), UIPlace::Fill())->GetTransform();
    panel->ScoreText =
        InPlayLettering(ui.MakeText("Score Text", panel->GetTransform(),
                                    UIPlace::At({0.5f, 1.0f}, {900.0f, 130.0f}, {0.0f, SCORE_Y}), "0",
                                    SCORE_SIZE, style::TEXT),
                        ctx.o.localization);
    panel->BestScoreText =
        InPlayLettering(ui.MakeText("Best Score Text", panel->GetTransform(),
                                    UIPlace::At({0.5f, 1.0f}, {900.0f, 80.0f}, {0.0f, BEST_Y}), "Best: 0",
                                    BEST_SIZE, style::TEXT),
                        ctx.o.localization);
    panel->TextFieldBest = "best";
    panel->TextFieldPerfect = "perfect";
    panel->ScorePopupTextPrefab =
        PopUpTemplate("Score PopUp", SCORE_POPUP_Y, style::HEADING_SIZE, style::TEXT);
    panel->NewScorePopupTextPrefab =
        PopUpTemplate("New Score PopUp", SCORE_POPUP_Y, style::HEADING_SIZE * 1.15f, style::ACCENT);
    panel->PerfectPopupTextPrefab =
        PopUpTemplate("Perfect PopUp", PERFECT_POPUP_Y, style::TITLE_SIZE, style::ACCENT);
}

// One fever meter: a dark track with the filled image over it. Returns the meter's root; the
// fill is written to `fill`.
GameObject* Meter(engine::UIFactory& ui, std::string_view name, Transform* parent, const Color& color,
                  Image*& fill) {
    Image* track = ui.MakeImage(name, parent, UIPlace::At({0.5f, 0.0f}, METER_SIZE, {0.0f, METER_Y}), TRACK,
                                "UI/Rounded");
    track->SetType(Image::Type::Sliced);
    fill = ui.MakeImage("Fill", track->GetTransform(), UIPlace::Fill(4.0f), color);
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Horizontal);
    fill->SetFillOrigin(static_cast<int>(Image::OriginHorizontal::Left));
    fill->SetFillAmount(0.0f);
    return track->GetGameObject();
}

engine::UIButtonStyle FeverStyle(const Color& background) {
    engine::UIButtonStyle s;
    s.background = background;
    s.label = style::TEXT_DARK;
    s.fontSize = style::BODY_SIZE;
    s.sprite = "UI/Circle";
    return s;
}

// A round button's word stays on one line, whatever the language makes of it.
engine::Button* OneLine(engine::Button* b) {
    if (Text* label = engine::UIFactory::LabelOf(b))
        label->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
    return b;
}

void BuildFever(ScreenContext& ctx) {
    engine::UIFactory& ui = ctx.ui;
    PerfectPanel* panel =
        ui.Rect("Perfect Panel", ctx.canvas, UIPlace::Fill())->GetGameObject()->AddComponent<PerfectPanel>();
    ctx.o.perfectPanel = panel;
    Transform* p = panel->GetTransform();

    Image* fill = nullptr;
    panel->RegularPerfect = Meter(ui, "Regular Perfect", p, style::TEXT, fill);
    panel->FillImage = fill;
    PaintWithSkin(fill, SkinColorType::Perfect);
    panel->ActivateablePerfect = Meter(ui, "Activateable Perfect", p, style::ACCENT, fill);
    panel->FillImageActivateable = fill;
    panel->ActivateablePerfect->SetActive(false);

    Text* caption = InPlayLettering(
        Localised(ui.MakeText("Perfect Text", p,
                              UIPlace::At({0.5f, 0.0f}, {600.0f, 80.0f}, {0.0f, METER_Y + 62.0f}), "FEVER!",
                              style::BODY_SIZE, style::TEXT),
                  "fever"),
        ctx.o.localization);
    // The meter fills towards fever, and says so; "PERFECT!" is the pop-up when it starts.
    panel->PerfectText = caption;
    // The meter has no separate hit counter on screen; the caption stands for it.
    panel->HitCountText = caption;

    Ref<PerfectPanel> panelRef(panel);
    engine::Button* onStart = OneLine(ui.MakeButton(
        "Fever On Start", p, UIPlace::At({0.5f, 0.0f}, FEVER_BUTTON_SIZE, {0.0f, FEVER_BUTTON_Y}), "FEVER!",
        FeverStyle(style::ACCENT), [panelRef] {
            if (PerfectPanel* x = panelRef.Get()) x->OnFeverOnStartClick();
        }));
    InPlayLettering(Localised(engine::UIFactory::LabelOf(onStart), "fever"), ctx.o.localization);
    panel->FeverOnStart = onStart->GetGameObject();
    panel->FeverOnStart->SetActive(false);

    // The button of the button variant, shown while a full meter may be spent.
    PerfectReadyPanel* ready = ui.Rect("Perfect Ready Panel", ctx.canvas, UIPlace::Fill())
                                   ->GetGameObject()
                                   ->AddComponent<PerfectReadyPanel>();
    engine::Button* button =
        OneLine(ui.MakeButton("Fever Button", ready->GetTransform(),
                              UIPlace::At({0.5f, 0.0f}, FEVER_BUTTON_SIZE, {0.0f, FEVER_BUTTON_Y}), "FEVER!",
                              FeverStyle(style::ACCENT), [panelRef] {
                                  if (PerfectPanel* x = panelRef.Get()) x->ActivatePerfect();
                              }));
    InPlayLettering(Localised(engine::UIFactory::LabelOf(button), "fever"), ctx.o.localization);
    Image* halo =
        ui.MakeImage("Halo", button->GetTransform(), UIPlace::Fill(-18.0f), style::ACCENT, "UI/Ring");
    halo->GetTransform()->SetAsFirstSibling();

    // In the same place while fever runs: the badge, lit and not pressable.
    PerfectNotReadyPanel* running = ui.Rect("Perfect Not Ready Panel", ctx.canvas, UIPlace::Fill())
                                        ->GetGameObject()
                                        ->AddComponent<PerfectNotReadyPanel>();
    Image* badge = ui.MakeImage("Fever Badge", running->GetTransform(),
                                UIPlace::At({0.5f, 0.0f}, FEVER_BUTTON_SIZE * 0.8f, {0.0f, FEVER_BUTTON_Y}),
                                style::ACCENT, "UI/Ring");
    PaintWithSkin(badge, SkinColorType::Perfect);
    Text* badgeText =
        InPlayLettering(Localised(ui.MakeText("Fever Text", badge->GetTransform(), UIPlace::Fill(), "FEVER!",
                                              style::BODY_SIZE, style::TEXT),
                                  "fever"),
                        ctx.o.localization);
    badgeText->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);

    FeverCompanionsBehaviour* companions = panel->GetGameObject()->AddComponent<FeverCompanionsBehaviour>();
    companions->Meter = panel;
    companions->Ready = ready;
    companions->Running = running;
}

UIPlace SidePlace(int index) {
    UIPlace place = UIPlace::At({1.0f, 1.0f}, {SIDE_BUTTON, SIDE_BUTTON},
                                {-style::EDGE, SIDE_FIRST_Y + SIDE_STEP * static_cast<float>(index)});
    place.pivot = {1.0f, 0.5f};
    return place;
}

void BuildSmallPanels(ScreenContext& ctx) {
    engine::UIFactory& ui = ctx.ui;
    // The sound switch and the leaderboard, on the right edge under the level bar.
    UIPanel* small =
        ui.Rect("UI Panel", ctx.canvas, UIPlace::Fill())->GetGameObject()->AddComponent<UIPanel>();
    small->OpenAtStart = true;
    ctx.o.uiPanel = small;
    Ref<UIPanel> smallRef(small);

    engine::UIButtonStyle round = FeverStyle(Color(1.0f, 1.0f, 1.0f, 0.0f));
    round.fontSize = 64.0f;
    engine::Button* sound =
        ui.MakeButton("Sound Button", small->GetTransform(), SidePlace(0), "\u266A", round, [smallRef] {
            if (UIPanel* x = smallRef.Get()) x->TurnOnOffMusic();
        });
    Image* on = ui.MakeImage("Sound On", sound->GetTransform(), UIPlace::Fill(), style::BUTTON, "UI/Circle");
    Image* off = ui.MakeImage("Sound Off", sound->GetTransform(), UIPlace::Fill(),
                              Color(0.55f, 0.55f, 0.60f, 1.0f), "UI/Circle");
    if (Text* label = engine::UIFactory::LabelOf(sound)) label->GetTransform()->SetAsLastSibling();
    ToggleButtonBehaviour* images = sound->GetGameObject()->AddComponent<ToggleButtonBehaviour>();
    images->SriteOn = on;
    images->SriteOff = off;
    images->SetToggle(false);
    small->AudioButton = images;

    engine::UIButtonStyle board = FeverStyle(style::BUTTON);
    board.fontSize = 64.0f;
    ui.MakeButton("Leaderboard Button", small->GetTransform(), SidePlace(1), "\u265B", board, [smallRef] {
        if (UIPanel* x = smallRef.Get()) x->OpenGameCenter();
    });

    // The game panel: a restart at the same level, opened from the menu.
    GamePanel* game =
        ui.Rect("Game Panel", ctx.canvas, UIPlace::Fill())->GetGameObject()->AddComponent<GamePanel>();
    ctx.o.gamePanel = game;
    Ref<GamePanel> gameRef(game);
    UIPlace restartPlace = SidePlace(0);
    restartPlace.anchorMin = restartPlace.anchorMax = {0.0f, 1.0f};
    restartPlace.position.x = style::EDGE;
    restartPlace.pivot = {0.0f, 0.5f};
    engine::UIButtonStyle restart = FeverStyle(style::BUTTON);
    restart.fontSize = 72.0f;
    engine::Button* restartButton =
        ui.MakeButton("Restart Button", game->GetTransform(), restartPlace, "\u21BB", restart, [gameRef] {
            if (GamePanel* x = gameRef.Get()) x->RestartLevel();
        });
    Outlined(Localised(
        ui.MakeText("Caption", restartButton->GetTransform(),
                    UIPlace{{0.5f, 0.0f}, {0.5f, 0.0f}, {300.0f, 64.0f}, {0.0f, -40.0f}, {0.5f, 0.5f}},
                    "Restart", style::SMALL_SIZE, style::TEXT),
        "restart"));
}

}  // namespace

void BuildPlayScreens(ScreenContext& ctx) {
    BuildLevelProgress(ctx);
    BuildScore(ctx);
    BuildFever(ctx);
    BuildSmallPanels(ctx);
}

}  // namespace vornak::scene
