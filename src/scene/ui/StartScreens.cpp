// Between runs: the start screen over the tower (level, scores, progress bar, hint, the row of
// round buttons and the settings), the settings panel and the menu panel; the leaderboard
// manager and the privacy buttons. The winning spree and the level map have screens of their own.
//
// The classic layout carries the level caption and a settings gear that fans out the sound,
// vibration and privacy buttons; the new layout has a settings button that opens the settings
// panel. The score counters and the progress bars of both layouts sit with the in-play panels
// (the score panel and the level progress panel), so they stay in view during a run; the start
// panel decides which of each pair shows.

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "experiments/AdsManager.h"
#include "experiments/LeaderboardManager.h"
#include "experiments/privacyButton.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "presentation/AudioManager.h"
#include "presentation/HapticManager.h"
#include "scene/ui/Screens.h"
#include "scene/ui/UiStyle.h"
#include "shop/WinningSpreePanel.h"
#include "skins/SkinColorSetterBehaviour.h"
#include "skins/SkinsManager.h"
#include "ui/ButtonSettingAnimationBehaviour.h"
#include "ui/FillProgressSlider.h"
#include "ui/LevelProgressPanel.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizationTextSetterBehaviour.h"
#include "ui/MenuPanel.h"
#include "ui/ScorePanel.h"
#include "ui/SettingsPanel.h"
#include "ui/SettingsToggleBehaviour.h"
#include "ui/StartPanel.h"
#include "ui/ToggleButtonBehaviour.h"

namespace vornak::scene {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::UIPlace;
using engine::Vector2;

constexpr const char* VIBRATION_KEY = "Vibration";

// The caption "Level N": the localised word and the level manager's number, rewritten only
// when either changes.
class LevelCaptionBehaviour : public engine::Behaviour {
public:
    Ref<Text> Caption;
    std::string Word = "Level";

    void OnEnable() override {
        if (LevelManager* levels = LevelManager::Instance()) {
            levelManager = levels;
            levels->OnLevelChange().Add<&LevelCaptionBehaviour::Write>(this);
        }
        if (LocalizationManager* loc = LocalizationManager::Instance()) {
            localization = loc;
            loc->OnLoadLanguage.Add<&LevelCaptionBehaviour::LoadText>(this);
            if (loc->LanguageIsLoad) LoadText();
        }
        Write();
    }
    void OnDisable() override {
        if (LevelManager* levels = levelManager.Get())
            levels->OnLevelChange().Remove<&LevelCaptionBehaviour::Write>(this);
        if (LocalizationManager* loc = localization.Get())
            loc->OnLoadLanguage.Remove<&LevelCaptionBehaviour::LoadText>(this);
        levelManager.Reset();
        localization.Reset();
    }

private:
    void LoadText() {
        LocalizationManager* loc = localization.Get();
        if (!loc) return;
        const std::string word = loc->GetText("level");
        if (!word.empty()) Word = word;
        if (Text* t = Caption.Get(); t && loc->Font) t->SetFont(loc->Font);
        Write();
    }
    void Write() {
        Text* t = Caption.Get();
        LevelManager* levels = levelManager.Get();
        if (!t) return;
        line.assign(Word);
        line += ' ';
        line += std::to_string(levels ? levels->Level() : 1);
        if (line != t->GetText()) t->SetText(line);
    }

    Ref<LevelManager> levelManager;
    Ref<LocalizationManager> localization;
    std::string line;
};

// The cross-promotion card is an overlay of the ads, drawn over every screen of the game. The
// dialogs that open over the start screen (settings, menu) put it away while they are up, and
// bring it back when they close over a start screen still showing, as the shop does.
class CrossPromoCoverBehaviour : public engine::Behaviour {
public:
    Ref<StartPanel> Start;
    std::vector<Ref<engine::Panel>> Covers;

    void OnEnable() override {
        for (const Ref<engine::Panel>& ref : Covers)
            if (engine::Panel* p = ref.Get()) {
                p->OnPanelOpen.Add<&CrossPromoCoverBehaviour::OnCoverOpen>(this);
                p->OnPanelClose.Add<&CrossPromoCoverBehaviour::OnCoverClose>(this);
            }
    }
    void OnDisable() override {
        for (const Ref<engine::Panel>& ref : Covers)
            if (engine::Panel* p = ref.Get()) {
                p->OnPanelOpen.Remove<&CrossPromoCoverBehaviour::OnCoverOpen>(this);
                p->OnPanelClose.Remove<&CrossPromoCoverBehaviour::OnCoverClose>(this);
            }
    }

private:
    void OnCoverOpen() {
        if (AdsManager* ads = AdsManager::Instance()) ads->HideCrossPromo();
    }
    void OnCoverClose() {
        for (const Ref<engine::Panel>& ref : Covers)
            if (const engine::Panel* p = ref.Get(); p && p->IsOpened()) return;
        StartPanel* start = Start.Get();
        if (!start || !start->IsOpenOrOpening()) return;
        if (start->Map && start->Map->ActiveSelf()) return;
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowCrossPromo();
    }
};

// A text that takes the localised words of `key`.
Text* LocalText(engine::UIFactory& ui, std::string_view name, Transform* parent, const UIPlace& place,
                std::string_view key, std::string_view english, float size, const Color& color,
                TextAnchor alignment = TextAnchor::MiddleCenter) {
    Text* t = ui.MakeText(name, parent, place, english, size, color, alignment);
    t->GetGameObject()->AddComponent<LocalizationTextSetterBehaviour>()->TextField = std::string(key);
    return t;
}

// Light words over the scene keep a dark edge, so they read over the pale sky and the tower
// of any skin.
Text* Outlined(Text* t) {
    t->SetOutlineColor(Color(0.10f, 0.10f, 0.14f, 0.85f));
    t->SetOutlineWidth(0.25f);
    return t;
}

// A rectangle under `parent` when it is an interface object, else under `fallback`.
Transform* InterfaceParent(engine::Component* panel, Transform* fallback) {
    if (!panel || !engine::RectTransform::Find(panel->GetGameObject())) return fallback;
    return panel->GetTransform();
}

void Localise(engine::Button* button, std::string_view key) {
    if (Text* label = engine::UIFactory::LabelOf(button))
        label->GetGameObject()->AddComponent<LocalizationTextSetterBehaviour>()->TextField = std::string(key);
}

engine::UIButtonStyle RoundStyle(const Color& background, const Color& label, float size = 72.0f) {
    engine::UIButtonStyle s;
    s.background = background;
    s.label = label;
    s.fontSize = size;
    s.sprite = "UI/Circle";
    return s;
}

engine::UIButtonStyle WideStyle(const Color& background, const Color& label) {
    engine::UIButtonStyle s;
    s.background = background;
    s.label = label;
    s.fontSize = style::BUTTON_TEXT_SIZE;
    return s;
}

// A round button with a symbol and, under it, its localised name. Returns the button; the
// caption is its child, so showing or hiding the button takes both.
engine::Button* RoundButton(engine::UIFactory& ui, std::string_view name, Transform* parent,
                            const UIPlace& place, std::string_view symbol, std::string_view key,
                            std::string_view english, const engine::UIButtonStyle& look,
                            std::function<void()> onClick) {
    engine::Button* b = ui.MakeButton(name, parent, place, symbol, look, std::move(onClick));
    // The caption keeps to the button's share of the row and shrinks to fit it, below the glow
    // a spree button may wear.
    if (!key.empty())
        Outlined(LocalText(ui, "Caption", b->GetTransform(),
                           UIPlace{{0.5f, 0.0f}, {0.5f, 0.0f}, {224.0f, 64.0f}, {0.0f, -66.0f}, {0.5f, 0.5f}},
                           key, english, style::SMALL_SIZE, style::TEXT))
            ->SetBestFit(true, 24.0f, style::SMALL_SIZE);
    return b;
}

// A full-screen modal: a dimmed backdrop that takes every press and a card in the middle.
// Returns the card.
Transform* ModalCard(engine::UIFactory& ui, Transform* panel, const Vector2& size) {
    ui.MakeImage("Shade", panel, UIPlace::Fill(), style::SHADE, {}, true);
    return ui
        .MakeImage("Card", panel, UIPlace::At({0.5f, 0.5f}, size), Color(0.97f, 0.97f, 0.98f, 1.0f),
                   "UI/Rounded", true)
        ->GetTransform();
}

// The sound switch's two images: a filled disc while sound plays, a ring while it is off.
ToggleButtonBehaviour* SoundImages(engine::UIFactory& ui, engine::Button* button, const Color& on) {
    Transform* t = button->GetTransform();
    engine::Image* soundOn = ui.MakeImage("Sound On", t, UIPlace::Fill(22.0f), on, "UI/Circle");
    engine::Image* soundOff =
        ui.MakeImage("Sound Off", t, UIPlace::Fill(22.0f), Color(0.55f, 0.55f, 0.6f, 1.0f), "UI/Ring");
    // The note in front of both images.
    if (Text* label = engine::UIFactory::LabelOf(button)) label->GetTransform()->SetAsLastSibling();
    ToggleButtonBehaviour* images = button->GetGameObject()->AddComponent<ToggleButtonBehaviour>();
    images->SriteOn = soundOn;
    images->SriteOff = soundOff;
    images->SetToggle(false);
    return images;
}

// The vibration setting: the haptics are allowed while it is on.
SettingsToggleBehaviour* VibrationSetting(engine::Toggle* toggle) {
    SettingsToggleBehaviour* setting = toggle->GetGameObject()->AddComponent<SettingsToggleBehaviour>();
    setting->SettingToSet = VIBRATION_KEY;
    setting->DefaultValue = true;
    setting->Toggle = toggle;
    setting->ToggleChange.Add([](bool on) {
        if (HapticManager* haptics = HapticManager::Instance()) haptics->Muted = !on;
    });
    return setting;
}

void ToggleSound(Ref<ToggleButtonBehaviour> a, Ref<ToggleButtonBehaviour> b) {
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    audio->ToggleMute(AudioManager::AudioType::Music);
    audio->ToggleMute(AudioManager::AudioType::SFX);
    if (ToggleButtonBehaviour* x = a.Get()) x->SetToggle(audio->MusicMuted());
    if (ToggleButtonBehaviour* y = b.Get()) y->SetToggle(audio->MusicMuted());
}

FillProgressSlider* ProgressBar(engine::UIFactory& ui, std::string_view name, Transform* parent,
                                const UIPlace& place, const Color& back, const Color& fill,
                                const Color& numbers, float numberSize) {
    engine::Slider* slider = ui.MakeSlider(name, parent, place, back, fill);
    GameObject* go = slider->GetGameObject();
    FillProgressSlider* bar = go->AddComponent<FillProgressSlider>();
    bar->slider = slider;
    const float h = place.size.y;
    bar->currentLevelIndicator =
        ui.MakeText("Current Level", go->GetTransform(),
                    UIPlace{{0, 0.5f}, {0, 0.5f}, {h * 3.0f, h * 3.0f}, {-24.0f, 0}, {1, 0.5f}}, "1",
                    numberSize, numbers, TextAnchor::MiddleRight);
    bar->nextLevelIndicator =
        ui.MakeText("Next Level", go->GetTransform(),
                    UIPlace{{1, 0.5f}, {1, 0.5f}, {h * 3.0f, h * 3.0f}, {24.0f, 0}, {0, 0.5f}}, "2",
                    numberSize, numbers, TextAnchor::MiddleLeft);
    Outlined(bar->currentLevelIndicator.Get());
    Outlined(bar->nextLevelIndicator.Get());
    return bar;
}

}  // namespace

void BuildStartScreens(ScreenContext& ctx) {
    engine::Scene& scene = ctx.scene;
    engine::UIFactory& ui = ctx.ui;
    GameSceneObjects& o = ctx.o;
    Transform* canvas = ctx.canvas;
    const Color text = style::TEXT;
    const Color dark = style::TEXT_DARK;
    const Color white = style::BUTTON;
    const Color accent = style::ACCENT;
    const Color soft(0.0f, 0.0f, 0.0f, 0.18f);

    o.leaderboard = scene.CreateGameObject("Leaderboard Manager")->AddComponent<LeaderboardManager>();

    // ---- the start panel ----
    engine::RectTransform* startRoot = ui.Rect("Start Panel", canvas, UIPlace::Fill());
    StartPanel* start = startRoot->GetGameObject()->AddComponent<StartPanel>();
    start->OpenAtStart = true;
    o.startPanel = start;
    engine::CanvasGroup* content = ui.Group("Content", startRoot->GetTransform());
    start->PanelCanvas = content;
    Transform* c = content->GetTransform();
    Ref<StartPanel> startRef(start);

    engine::RectTransform* oldUI = ui.Rect("Old UI", c, UIPlace::Fill());
    engine::RectTransform* newUI = ui.Rect("New UI", c, UIPlace::Fill());
    start->OldUI = oldUI->GetGameObject();
    start->NewUI = newUI->GetGameObject();

    // The level caption, in the skin's colour of a level not yet completed.
    Text* level =
        ui.MakeText("Level Text", oldUI->GetTransform(), UIPlace::At({0.5f, 0.64f}, {1000.0f, 170.0f}),
                    "Level 1", style::TITLE_SIZE, text);
    level->GetGameObject()->AddComponent<LevelCaptionBehaviour>()->Caption = level;
    SkinColorSetterBehaviour* levelSkin = level->GetGameObject()->AddComponent<SkinColorSetterBehaviour>();
    levelSkin->GraphicCT = SkinColorType::NotCompleted;
    levelSkin->skinChangeType = SkinChangeType::Normal;
    start->LevelText = level->GetGameObject();
    start->LevelTextSkinSetter = levelSkin;
    Text* completed =
        LocalText(ui, "Level Complete Text", level->GetTransform(),
                  UIPlace{{0.5f, 0.0f}, {0.5f, 0.0f}, {900.0f, 90.0f}, {0.0f, -50.0f}, {0.5f, 0.5f}},
                  "completed", "COMPLETED", style::BODY_SIZE, accent);
    completed->SetEnabled(false);
    start->LevelCompleteText = completed;

    // The hint of both layouts.
    Outlined(LocalText(ui, "Hold Hint", c, UIPlace::At({0.5f, 0.53f}, {1000.0f, 110.0f}), "hold_to_smash",
                       "HOLD TO SMASH", style::HEADING_SIZE * 0.8f, text));

    // Score counters (under the bar, clear of the ball's highest bounce): beside the score panel's own (which
    // are the classic ones when it has them), so they count during a run as well.
    Transform* scoreParent = InterfaceParent(o.scorePanel, c);
    Text* score = o.scorePanel ? o.scorePanel->ScoreText.Get() : nullptr;
    Text* best = o.scorePanel ? o.scorePanel->BestScoreText.Get() : nullptr;
    if (!score)
        score = Outlined(ui.MakeText("Score Text", scoreParent,
                                     UIPlace::At({0.5f, 1.0f}, {900.0f, 150.0f}, {0.0f, -290.0f}), "0",
                                     style::TITLE_SIZE, text));
    if (!best)
        best = Outlined(ui.MakeText("Best Score Text", scoreParent,
                                    UIPlace::At({0.5f, 1.0f}, {900.0f, 80.0f}, {0.0f, -375.0f}), "Best: 0",
                                    style::SMALL_SIZE, text));
    start->ScoreText = score;
    start->BestScoreText = best;
    start->NewScoreText =
        InPlayLettering(ui.MakeText("New Score Text", scoreParent,
                                    UIPlace::At({0.5f, 1.0f}, {900.0f, 150.0f}, {0.0f, -262.0f}), "0",
                                    style::TITLE_SIZE, accent),
                        o.localization);
    start->NewBestScoreText =
        InPlayLettering(ui.MakeText("New Best Score Text", scoreParent,
                                    UIPlace::At({0.5f, 1.0f}, {900.0f, 70.0f}, {0.0f, -332.0f}), "Best: 0",
                                    style::SMALL_SIZE, text),
                        o.localization);

    // Progress bars: with the level progress panel, whose continuous bar the start panel
    // hands to one of them.
    Transform* barParent = InterfaceParent(o.levelProgressPanel, c);
    FillProgressSlider* oldBar =
        o.levelProgressPanel ? o.levelProgressPanel->fillProgressSlider.Get() : nullptr;
    if (!oldBar)
        oldBar = ProgressBar(ui, "Old Progress Bar", barParent,
                             UIPlace::At({0.5f, 1.0f}, {640.0f, 40.0f}, {0.0f, -170.0f}), soft, white, text,
                             style::BODY_SIZE);
    start->OldProgressBar = oldBar;
    start->NewProgressBar = ProgressBar(ui, "New Progress Bar", barParent,
                                        UIPlace::At({0.5f, 1.0f}, {760.0f, 56.0f}, {0.0f, -180.0f}),
                                        Color(0.0f, 0.0f, 0.0f, 0.35f), accent, accent, style::BODY_SIZE);

    // ---- the row of round buttons ----
    // Above the fever button, the cross-promotion card and the banner, which keep to the
    // bottom of the screen.
    const float rowY = 0.40f;
    auto slot = [&](int i) {
        return UIPlace::At({0.5f, rowY}, style::ROUND_BUTTON_SIZE,
                           {-345.0f + 230.0f * static_cast<float>(i), 0.0f});
    };
    const engine::UIButtonStyle roundWhite = RoundStyle(white, dark);
    const engine::UIButtonStyle roundAccent = RoundStyle(accent, dark);
    // Both shop buttons live in one object, so an experiment can take the shop away whole; the
    // shop's own screens wire them.
    Transform* shopButton = ui.Rect("Shop Button", c, UIPlace::Fill())->GetTransform();
    o.shopButton = shopButton->GetGameObject();
    start->OldShopButton =
        RoundButton(ui, "Old Shop Button", shopButton, slot(0), "\u25C6", "shop", "Shop", roundWhite, {})
            ->GetGameObject();
    start->NewShopButton =
        RoundButton(ui, "New Shop Button", shopButton, slot(0), "\u25C6", "shop", "Shop", roundAccent, {})
            ->GetGameObject();
    auto openSpree = [startRef] { engine::PanelManager::Open<WinningSpreePanel>(startRef.Get()); };
    start->OldWinningSpreeBtn = RoundButton(ui, "Old Winning Spree Button", oldUI->GetTransform(), slot(1),
                                            "\u2605", "spree", "Winning spree", roundWhite, openSpree)
                                    ->GetGameObject();
    start->NewWinningSpreeBtn = RoundButton(ui, "New Winning Spree Button", newUI->GetTransform(), slot(1),
                                            "\u2605", "spree", "Winning spree", roundAccent, openSpree)
                                    ->GetGameObject();
    start->MapBtn = RoundButton(ui, "Map Button", c, slot(2), "\u2691", "map", "Map", roundWhite, [startRef] {
                        if (StartPanel* p = startRef.Get()) p->OnMapClick();
                    })->GetGameObject();
    RoundButton(ui, "Leaderboard Button", c, slot(3), "\u265B", "leaderboard", "Leaderboard", roundWhite,
                [startRef] {
                    if (StartPanel* p = startRef.Get()) p->ShowLeaderboard();
                });

    // ---- the settings panel ----
    engine::RectTransform* settingsRoot = ui.Rect("Settings Panel", canvas, UIPlace::Fill());
    SettingsPanel* settings = settingsRoot->GetGameObject()->AddComponent<SettingsPanel>();
    o.settingsPanel = settings;
    Ref<SettingsPanel> settingsRef(settings);
    Transform* card = ModalCard(ui, settingsRoot->GetTransform(), {860.0f, 1160.0f});
    LocalText(ui, "Title", card, UIPlace::At({0.5f, 1.0f}, {800.0f, 120.0f}, {0.0f, -100.0f}), "settings",
              "Settings", style::HEADING_SIZE, dark);
    // Sound: caption and the two-image button.
    LocalText(ui, "Sound Caption", card,
              UIPlace{{0.0f, 1.0f}, {0.0f, 1.0f}, {480.0f, 120.0f}, {70.0f, -250.0f}, {0.0f, 0.5f}}, "sound",
              "Sound", style::BODY_SIZE, dark, TextAnchor::MiddleLeft);
    engine::Button* settingsSound =
        ui.MakeButton("Sound Button", card,
                      UIPlace{{1.0f, 1.0f}, {1.0f, 1.0f}, {120.0f, 120.0f}, {-70.0f, -250.0f}, {1.0f, 0.5f}},
                      "\u266A", RoundStyle(Color(0.90f, 0.90f, 0.92f, 1.0f), dark, 56.0f));
    ToggleButtonBehaviour* settingsSoundImages = SoundImages(ui, settingsSound, style::POSITIVE);
    settings->AudioButton = settingsSoundImages;
    settingsSound->OnClick.Add([settingsRef] {
        if (SettingsPanel* p = settingsRef.Get()) p->TurnOnOffMusic();
    });
    // Vibration: a stored switch.
    engine::Toggle* settingsVibration =
        ui.MakeToggle("Vibration Toggle", card, UIPlace::At({0.5f, 1.0f}, {720.0f, 110.0f}, {0.0f, -400.0f}),
                      "Vibration", Color(0.80f, 0.80f, 0.84f, 1.0f), style::POSITIVE, style::BODY_SIZE);
    if (Text* caption =
            settingsVibration->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<Text>()) {
        caption->SetColor(dark);
        caption->GetGameObject()->AddComponent<LocalizationTextSetterBehaviour>()->TextField = "vibration";
    }
    SettingsToggleBehaviour* settingsVibrationSetting = VibrationSetting(settingsVibration);
    settings->VibrationToggle = settingsVibrationSetting;
    const engine::UIButtonStyle wide = WideStyle(Color(0.90f, 0.90f, 0.92f, 1.0f), dark);
    engine::Button* service = ui.MakeButton("Game Service Button", card,
                                            UIPlace::At({0.5f, 1.0f}, {640.0f, 130.0f}, {0.0f, -570.0f}),
                                            "Game service", wide, [settingsRef] {
                                                if (SettingsPanel* p = settingsRef.Get()) p->OpenGameCenter();
                                            });
    Localise(service, "game_service");
    engine::Button* privacy =
        ui.MakeButton("Privacy Button", card, UIPlace::At({0.5f, 1.0f}, {640.0f, 130.0f}, {0.0f, -730.0f}),
                      "Privacy", wide, [settingsRef] {
                          if (SettingsPanel* p = settingsRef.Get()) p->openPrivacy();
                      });
    Localise(privacy, "privacy");
    privacy->GetGameObject()->AddComponent<privacyButton>();
    engine::Button* closeSettings =
        ui.MakeButton("Close Button", card, UIPlace::At({0.5f, 0.0f}, {560.0f, 140.0f}, {0.0f, 130.0f}),
                      "Close", WideStyle(accent, dark), [settingsRef] {
                          if (SettingsPanel* p = settingsRef.Get()) p->Close();
                      });
    Localise(closeSettings, "close");

    // ---- the settings of the two layouts ----
    // Classic: the gear, with the sub-buttons behind it until it fans them out.
    engine::RectTransform* gearRoot = ui.Rect("Settings Gear", oldUI->GetTransform(),
                                              UIPlace{{0.0f, 1.0f},
                                                      {0.0f, 1.0f},
                                                      style::ROUND_BUTTON_SIZE,
                                                      {style::EDGE + 75.0f, -470.0f},
                                                      {0.5f, 0.5f}});
    ButtonSettingAnimationBehaviour* gear =
        gearRoot->GetGameObject()->AddComponent<ButtonSettingAnimationBehaviour>();
    gear->time = 0.35f;
    const UIPlace sub = UIPlace::At({0.5f, 0.5f}, {120.0f, 120.0f});
    engine::Button* gearSound = ui.MakeButton("Sound Sub Button", gearRoot->GetTransform(), sub, "\u266A",
                                              RoundStyle(white, dark, 56.0f));
    ToggleButtonBehaviour* gearSoundImages = SoundImages(ui, gearSound, accent);
    Ref<ToggleButtonBehaviour> gearSoundRef(gearSoundImages), settingsSoundRef(settingsSoundImages);
    gearSound->OnClick.Add([gearSoundRef, settingsSoundRef] { ToggleSound(gearSoundRef, settingsSoundRef); });
    start->OnPanelOpen.Add([gearSoundRef] {
        AudioManager* audio = AudioManager::Instance();
        if (ToggleButtonBehaviour* b = gearSoundRef.Get(); b && audio) b->SetToggle(audio->MusicMuted());
    });

    engine::Image* vibrationBack =
        ui.MakeImage("Vibration Sub Button", gearRoot->GetTransform(), sub, white, "UI/Circle", true);
    engine::Image* vibrationMark =
        ui.MakeImage("On", vibrationBack->GetTransform(), UIPlace::Fill(14.0f), accent, "UI/Circle");
    ui.MakeText("Symbol", vibrationBack->GetTransform(), UIPlace::Fill(), "\u224B", 60.0f, dark);
    engine::Toggle* gearVibration = vibrationBack->GetGameObject()->AddComponent<engine::Toggle>();
    gearVibration->SetTargetGraphic(vibrationBack);
    gearVibration->SetGraphic(vibrationMark);
    SettingsToggleBehaviour* gearVibrationSetting = VibrationSetting(gearVibration);
    // Two controls of one setting: each one that changes brings the other along.
    Ref<SettingsToggleBehaviour> gearVibrationRef(gearVibrationSetting),
        settingsVibrationRef(settingsVibrationSetting);
    gearVibrationSetting->ToggleChange.Add([settingsVibrationRef](bool) {
        if (SettingsToggleBehaviour* s = settingsVibrationRef.Get()) s->ReloadFromStore();
    });
    settingsVibrationSetting->ToggleChange.Add([gearVibrationRef](bool) {
        if (SettingsToggleBehaviour* s = gearVibrationRef.Get()) s->ReloadFromStore();
    });

    engine::Button* gearPrivacy =
        ui.MakeButton("Privacy Sub Button", gearRoot->GetTransform(), sub, "\u2139",
                      RoundStyle(white, dark, 60.0f), [] { engine::PublisherSdk::ShowPrivacySettings(); });
    gearPrivacy->GetGameObject()->AddComponent<privacyButton>();

    engine::Image* gearIcon =
        ui.MakeImage("Gear", gearRoot->GetTransform(), UIPlace::Fill(), white, "UI/Circle", true);
    ui.MakeText("Symbol", gearIcon->GetTransform(), UIPlace::Fill(), "\u2699", 96.0f, dark);
    engine::Button* gearButton = gearIcon->GetGameObject()->AddComponent<engine::Button>();
    gearButton->SetTargetGraphic(gearIcon);
    Ref<ButtonSettingAnimationBehaviour> gearRef(gear);
    gearButton->OnClick.Add([gearRef] {
        if (ButtonSettingAnimationBehaviour* g = gearRef.Get()) g->PlayAnimation();
    });
    gear->SettingIcon = gearIcon->GetTransform();
    gear->shift = 150.0f;
    gear->SubButtoms = {gearSound->GetTransform(), vibrationBack->GetTransform(),
                        gearPrivacy->GetTransform()};

    // New: a settings button, where the gear is in the classic layout, that opens the settings
    // panel.
    RoundButton(ui, "Settings Button", newUI->GetTransform(),
                UIPlace{{0.0f, 1.0f},
                        {0.0f, 1.0f},
                        style::ROUND_BUTTON_SIZE,
                        {style::EDGE + 75.0f, -470.0f},
                        {0.5f, 0.5f}},
                "\u2699", "", "", RoundStyle(white, dark, 96.0f),
                [startRef] { engine::PanelManager::Open<SettingsPanel>(startRef.Get()); });

    // ---- the menu ----
    engine::RectTransform* menuRoot = ui.Rect("Menu Panel", canvas, UIPlace::Fill());
    MenuPanel* menu = menuRoot->GetGameObject()->AddComponent<MenuPanel>();
    menu->gameManager = o.game;
    o.menuPanel = menu;
    Ref<MenuPanel> menuRef(menu);
    Transform* menuCard = ModalCard(ui, menuRoot->GetTransform(), {760.0f, 560.0f});
    LocalText(ui, "Title", menuCard, UIPlace::At({0.5f, 1.0f}, {700.0f, 120.0f}, {0.0f, -100.0f}), "menu",
              "Menu", style::HEADING_SIZE, dark);
    // Opening the menu ended the session; play starts a new one and goes to the game panel.
    engine::Button* play =
        ui.MakeButton("Play Button", menuCard, UIPlace::At({0.5f, 0.0f}, {560.0f, 150.0f}, {0.0f, 150.0f}),
                      "Play", WideStyle(style::POSITIVE, dark), [menuRef] {
                          MenuPanel* p = menuRef.Get();
                          if (!p) return;
                          p->Close();
                          if (GameManager* gm = p->gameManager.Get()) gm->RestartGame(0.0f);
                          p->OnStartGameClick();
                      });
    Localise(play, "play");

    auto* cover = scene.CreateGameObject("Cross Promotion Cover")->AddComponent<CrossPromoCoverBehaviour>();
    cover->Start = start;
    cover->Covers = {Ref<engine::Panel>(settings), Ref<engine::Panel>(menu)};
}

}  // namespace vornak::scene
