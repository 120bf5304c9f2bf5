#include "app/ShotScreens.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/Bot.h"
#include "app/PlayRecording.h"
#include "app/ScreenTaps.h"
#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "experiments/ABTestPanel.h"
#include "experiments/AdsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineContext.h"
#include "platform/core/UnixClock.h"
#include "platform/devtools/DevControls.h"
#include "platform/devtools/DevOverlay.h"
#include "platform/devtools/TestButtonsPanel.h"
#include "platform/host/HostDrivers.h"
#include "platform/host/MainLoop.h"
#include "platform/host/Screen.h"
#include "platform/host/SdlHost.h"
#include "platform/input/Input.h"
#include "platform/panels/PanelManager.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Screenshot.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/store/Store.h"
#include "scene/GameScene.h"
#include "shop/ForceShopPanel.h"
#include "shop/MapBallBehaviour.h"
#include "shop/MapPlatformBehaviour.h"
#include "shop/ShopInfoPanel.h"
#include "shop/ShopPanel.h"
#include "shop/SpinningWheelPanel.h"
#include "shop/WinningSpreePanel.h"
#include "skins/creator/CreatorPanels.h"
#include "ui/DiePanel.h"
#include "ui/LevelCompletePanel.h"
#include "ui/LevelPassedPanel.h"
#include "ui/MenuPanel.h"
#include "ui/ProgressionEditBehaviour.h"
#include "ui/RevivePanel.h"
#include "ui/SettingsPanel.h"
#include "ui/StartPanel.h"
#include "widgets/OrvelCarousel.h"

namespace vornak::app {

using namespace vornak::engine;

namespace {

constexpr const char* SCREEN_NAMES[] = {
    "start",    "play",           "death",         "revive",   "complete", "passed",
    "settings", "menu",           "interstitial",  "rewarded", "consent",  "privacy",
    "creator",  "creator-picker", "creator-skins", "wheel",    "spree",    "map",
    "shop",     "shop-info",      "force-shop",    "dev",      "abtest"};

// Real seconds a reached screen must stand still (no panel opening or closing) before it is
// taken, and the longest it may keep animating.
constexpr float SETTLE_SECONDS = 0.5f;
constexpr float SETTLE_LIMIT = 4.0f;
constexpr float FRAME = 1.0f / 60.0f;

// One screen's run: the game, the bot and what the screen's driver has done so far.
struct Run {
    Run(Scene& scene, scene::GameSceneObjects& o) : scene(scene), o(o) {}
    Scene& scene;
    scene::GameSceneObjects& o;
    Bot* bot = nullptr;
    PlaceholderAds* ads = nullptr;
    Tapper tapper;
    long frame = 0;
    int step = 0;
    float stepSince = 0.0f;

    void Next() {
        ++step;
        stepSince = Time::unscaledTime;
    }
    float InStep() const { return Time::unscaledTime - stepSince; }
};

bool StartShown(const Run& r) {
    return r.frame > 1 && r.o.game && r.o.game->State == GameState::Playing && r.o.startPanel &&
           r.o.startPanel->IsOpened();
}

// The start panel is gone and the ball is in play.
bool InPlay(const Run& r) {
    return r.o.startPanel && r.o.startPanel->IsClosed() && r.o.vornak && !r.o.vornak->IsDead &&
           !r.o.vornak->IsCompletingLevel && r.o.game->State == GameState::Playing;
}

bool Opened(const Panel* p) {
    return p && p->IsOpened();
}

// Waits for the start screen to stand still, then runs `act` once; true from then on.
template <typename Act>
bool AfterStart(Run& r, Act act) {
    if (r.step == 0 && StartShown(r)) r.Next();
    if (r.step == 1 && r.InStep() > 1.0f) {
        act(r);
        r.Next();
    }
    return r.step >= 2;
}

// Plays a moment, then lets the run controller complete the level.
void FinishEarly(Run& r) {
    if (r.step == 0 && InPlay(r)) r.Next();
    if (r.step == 1 && r.InStep() > 1.5f) {
        r.o.vornak->CompleteLevel();
        r.Next();
    }
}

// The settings panel opens from the start screen's settings button; without one it is opened
// as the button would.
void OpenSettings(Run& r) {
    if (Opened(r.o.settingsPanel)) return;
    if (GameObject* button = r.o.canvas ? FindNamed(r.o.canvas, "Settings Button") : nullptr;
        button && r.tapper.Tap(button))
        return;
    if (r.o.settingsPanel) r.o.settingsPanel->Open();
}

struct ScreenPlan {
    const char* name;
    bool bot;
    // Before the first frame: switches and the bot's intent.
    void (*prepare)(Run&);
    // Every frame: drives the game on; true once the screen shows.
    bool (*drive)(Run&);
    // Wait for the panels to stand still before taking it (off for play and for flashes).
    bool settle;
    // Real seconds the screen shows before it is taken.
    float hold;
};

void Nothing(Run&) {}

// ---- the rewards and the level map ----

// The spinning wheel, as the level-passed screen hands it the level's crystals.
void PrepareWheel(Run& r) {
    r.bot->AnswersScreens = false;
    if (r.o.levelPassedPanel) r.o.levelPassedPanel->SpinningWheel = true;
    // The crystals a player picks up on the way down, which the early finish skips.
    if (r.o.diamonds) r.o.diamonds->DiamondsToAdd = 20;
}
bool DriveWheel(Run& r) {
    FinishEarly(r);
    return r.step >= 2 && Opened(PanelManager::Get<SpinningWheelPanel>());
}

// The spree panel from the start screen's spree button. A fresh game is given the four wins
// in a row (two hours ago) that a player would bring, so the picture shows a reached tier.
void PrepareSpree(Run& r) {
    r.o.vornak->UseWinningSpree = true;
    if (WinningSpreePanel::StoredLevel() == 0) {
        Store::SetInt(WinningSpreePanel::UPGRADE_LEVEL, 4);
        Store::SetInt64(WinningSpreePanel::UPGRADE_TIME, UnixClock::Now() - 2 * 60 * 60);
    }
}
bool DriveSpree(Run& r) {
    return AfterStart(r,
                      [](Run& run) {
                          GameObject* button = FindNamed(run.o.canvas, "Old Winning Spree Button");
                          if (!button || !run.tapper.Tap(button)) PanelManager::Open<WinningSpreePanel>();
                      }) &&
           Opened(r.o.winningSpreePanel);
}

// The level map from the start screen's map button, once its ball stands on the current level.
void PrepareMap(Run& r) {
    r.o.vornak->UseMap = true;
}
bool DriveMap(Run& r) {
    if (!AfterStart(r, [](Run& run) {
            GameObject* button = FindNamed(run.o.canvas, "Map Button");
            if (!button || !run.tapper.Tap(button)) run.o.startPanel->OnMapClick();
        }))
        return false;
    GameObject* map = r.o.startPanel ? r.o.startPanel->Map.Get() : nullptr;
    MapBallBehaviour* ball = map ? map->GetComponentInChildren<MapBallBehaviour>() : nullptr;
    if (!map || !map->ActiveSelf() || !ball || ball->IsFalling()) return false;
    // Standing on the current level's platform, not pausing for a celebration on the way.
    std::vector<MapPlatformBehaviour*> platforms;
    map->GetComponentsInChildren<MapPlatformBehaviour>(platforms);
    const int level = r.o.levels ? r.o.levels->Level() : 1;
    for (const MapPlatformBehaviour* p : platforms)
        if (p->LevelNumber() == level && p->IsBreaked()) return true;
    return false;
}

// Some crystals to spend: one model within reach, the dearer ones not yet.
void SomeCrystals(Run&) {
    Store::SetInt("Crystals", 25);
}

// The shop from the start screen's shop button (as its button would, when it cannot be tapped).
void OpenShop(Run& r) {
    if (Opened(r.o.shopPanel)) return;
    GameObject* button = r.o.shopButton ? FindNamed(r.o.shopButton, "Old Shop Button") : nullptr;
    if (button && !IsTappable(button)) button = FindNamed(r.o.shopButton, "New Shop Button");
    if (button && r.tapper.Tap(button)) return;
    if (r.o.shopPanel) r.o.shopPanel->Open();
}

// The shop, its page of unlocks, then the info of a locked item (the dice: three levels to pass).
bool ShowShopInfo(Run& r) {
    if (!AfterStart(r, OpenShop)) return false;
    if (r.step == 2 && Opened(r.o.shopPanel) && r.InStep() > 0.8f) {
        if (GameObject* tab = FindNamed(r.o.shopPanel->GetGameObject(), "Regular Tab")) r.tapper.Tap(tab);
        r.Next();
    }
    if (r.step == 3 && r.InStep() > 0.8f) {
        GameObject* item = FindNamed(r.o.shopPanel->GetGameObject(), "Dice Item");
        if (GameObject* info = item ? FindNamed(item, "Info Button") : nullptr) r.tapper.Tap(info);
        r.Next();
    }
    return r.step >= 4 && Opened(r.o.shopInfoPanel);
}

const ScreenPlan SCREENS[] = {
    {"start", false, Nothing, [](Run& r) { return StartShown(r); }, true, 0.5f},
    {"play", true, Nothing,
     [](Run& r) {
         if (r.step == 0 && InPlay(r)) r.Next();
         return r.step == 1 && r.InStep() > 2.5f && InPlay(r);
     },
     false, 0.0f},
    {"death", true,
     [](Run& r) {
         r.bot->SeekDeath = true;
         r.bot->AnswersScreens = false;
     },
     [](Run& r) { return Opened(r.o.diePanel) && r.o.vornak->IsDead; }, true, 0.5f},
    {"revive", true,
     [](Run& r) {
         r.o.vornak->UseNewEndLevelUI = true;
         r.bot->SeekDeath = true;
         r.bot->AnswersScreens = false;
     },
     [](Run& r) { return Opened(r.o.revivePanel) && r.o.vornak->IsDead; }, true, 0.5f},
    {"complete", true, [](Run& r) { r.bot->AnswersScreens = false; },
     [](Run& r) {
         FinishEarly(r);
         // The flash closes itself once open: taken as its closing begins, fully shown.
         const Panel* flash = r.o.levelCompletePanel;
         return r.step >= 2 && flash && (flash->IsOpened() || flash->IsClosing());
     },
     false, 0.0f},
    {"passed", true, [](Run& r) { r.bot->AnswersScreens = false; },
     [](Run& r) {
         FinishEarly(r);
         return r.step >= 2 && Opened(r.o.levelPassedPanel);
     },
     true, 0.5f},
    {"settings", false, Nothing,
     [](Run& r) { return AfterStart(r, OpenSettings) && Opened(r.o.settingsPanel); }, true, 0.3f},
    {"menu", false, Nothing,
     [](Run& r) {
         return AfterStart(r, [](Run&) { PanelManager::Open<MenuPanel>(); }) && Opened(r.o.menuPanel);
     },
     true, 0.3f},
    {"interstitial", false, Nothing,
     [](Run& r) {
         return AfterStart(r, [](Run& run) { run.o.ads->ShowInterstitial(); }) &&
                r.ads->IsInterstitialShown();
     },
     false, 1.0f},
    {"rewarded", true,
     [](Run& r) {
         r.bot->SeekDeath = true;
         r.bot->RevivalsPerLevel = 1;
     },
     [](Run& r) { return r.ads->IsRewardedShown(); }, false, 1.5f},
    {"consent", false, Nothing,
     [](Run& r) {
         return AfterStart(r, [](Run&) { PublisherSdk::ShowConsentBanner(); }) &&
                r.ads->IsConsentBannerShown();
     },
     false, 0.5f},
    {"privacy", false, Nothing,
     [](Run& r) {
         // The classic start screen's gear fans out its sub-buttons; one of them is privacy.
         if (r.step == 0 && StartShown(r)) r.Next();
         if (r.step == 1 && r.InStep() > 1.0f) {
             GameObject* gear = FindNamed(r.o.canvas, "Gear");
             if (!gear || !r.tapper.Tap(gear)) PublisherSdk::ShowPrivacySettings();
             r.Next();
         }
         if (r.step == 2 && !r.ads->IsPrivacySettingsShown() && r.InStep() > 1.0f) {
             GameObject* privacy = FindNamed(r.o.canvas, "Privacy Sub Button");
             if (!privacy || !r.tapper.Tap(privacy)) PublisherSdk::ShowPrivacySettings();
             r.Next();
         }
         return r.ads->IsPrivacySettingsShown();
     },
     false, 0.5f},
    // The skin creator opens with the scene in a developer run; the picker from the ball's swatch.
    {"creator", false, Nothing,
     [](Run& r) { return r.frame > 30 && Opened(PanelManager::Get<ColorListPanel>()); }, true, 0.5f},
    {"creator-picker", false, Nothing,
     [](Run& r) {
         if (r.step == 0 && r.frame > 30 && Opened(PanelManager::Get<ColorListPanel>())) {
             GameObject* ball = FindNamed(r.o.canvas, "Ball");
             GameObject* swatch = ball ? FindNamed(ball, "Swatch") : nullptr;
             if (!swatch || !r.tapper.Tap(swatch)) PanelManager::Get<ColorListPanel>()->OnBallButtonClick();
             r.Next();
         }
         return r.step >= 1 && Opened(PanelManager::Get<ColorPickerPanel>());
     },
     true, 0.5f},
    {"creator-skins", false, Nothing,
     [](Run& r) {
         if (r.step == 0 && r.frame > 30 && Opened(PanelManager::Get<ColorListPanel>())) {
             GameObject* tab = FindNamed(r.o.canvas, "Skins Tab");
             if (!tab || !r.tapper.Tap(tab)) return false;
             r.Next();
         }
         return r.step >= 1 && Opened(PanelManager::Get<OrvelCarousel>());
     },
     true, 0.5f},
    {"wheel", true, PrepareWheel, DriveWheel, true, 0.5f},
    {"spree", false, PrepareSpree, DriveSpree, true, 0.3f},
    {"map", false, PrepareMap, DriveMap, false, 1.2f},
    {"shop", false, SomeCrystals, [](Run& r) { return AfterStart(r, OpenShop) && Opened(r.o.shopPanel); },
     true, 0.5f},
    {"shop-info", false, Nothing, ShowShopInfo, true, 0.5f},
    {"force-shop", true,
     [](Run& r) {
         // The newer end of a level: the score panel brings the offer up.
         r.o.vornak->UseNewEndLevelUI = true;
         r.bot->AnswersScreens = false;
     },
     [](Run& r) {
         // A level passed without crystals goes straight to the score panel, which offers the shop.
         if (r.step == 1 && r.o.diamonds) r.o.diamonds->DiamondsToAdd = 0;
         FinishEarly(r);
         if (r.step >= 2 && r.o.diamonds) r.o.diamonds->DiamondsToAdd = 0;
         return r.step >= 2 && Opened(r.o.forceShopPanel);
     },
     true, 0.5f},
    // The test panel over the start screen (the creator put away), after a jump far past the
    // last level was refused.
    {"dev", false, Nothing,
     [](Run& r) {
         if (r.step == 0 && StartShown(r) && Opened(PanelManager::Get<TestButtonsPanel>())) r.Next();
         if (r.step == 1 && r.InStep() > 0.5f) {
             if (auto* creator = PanelManager::Get<CreatorPanel>()) creator->Close();
             GameObject* jumper =
                 FindNamed(PanelManager::Get<TestButtonsPanel>()->GetGameObject(), "Level Jumper");
             auto* edit = jumper ? jumper->GetComponent<ProgressionEditBehaviour>() : nullptr;
             if (!edit || !edit->LevelInputField.Get()) return false;
             edit->LevelInputField->SetText("4000000");
             edit->OnGoToLevelClick();
             r.Next();
         }
         return r.step >= 2;
     },
     true, 0.5f},
    // The testers' panel, from the start screen's button (developer runs only).
    {"abtest", false, Nothing,
     [](Run& r) {
         return AfterStart(r,
                           [](Run& run) {
                               GameObject* button = FindNamed(run.o.canvas, "AB Tests Button");
                               if (!button || !run.tapper.Tap(button)) PanelManager::Open<ABTestPanel>();
                           }) &&
                Opened(r.o.abTestPanel);
     },
     true, 0.5f},
};

// No panel is opening, closing or waiting to do either.
bool PanelsStill(Scene& scene) {
    for (const Ref<Panel>& ref : PanelManager::Of(scene).Panels())
        if (const Panel* p = ref.Get(); p && !p->IsOpened() && !p->IsClosed()) return false;
    return true;
}

}  // namespace

std::span<const char* const> ScreenNames() {
    return SCREEN_NAMES;
}

std::string ScreenNameList() {
    std::string list;
    for (const char* n : SCREEN_NAMES) {
        if (!list.empty()) list += ", ";
        list += n;
    }
    return list;
}

bool IsScreenName(std::string_view name) {
    for (const char* n : SCREEN_NAMES)
        if (name == n) return true;
    return false;
}

namespace {

// Plays one screen's game on `host` and writes its picture; false (with `error`) when it did
// not show within the frame limit or could not be written.
bool TakeScreen(SdlHost* host, const ScreenPlan& plan, const ScreenShotSettings& s, ShotResult& result) {
    EngineContext::Reset(s.freshStore ? StoreReset::Erase : StoreReset::Keep);
    // A game asks for consent once, at its start; the other screens are taken from a player who
    // has answered already (the consent screen shows it on purpose).
    if (std::string_view(plan.name) != "consent" && !PublisherSdk::HasConsentChoice())
        PublisherSdk::SetPersonalisedAdsConsent(false);
    const std::string path = (std::filesystem::path(s.outDir) / (std::string(plan.name) + ".png")).string();
    bool taken = false;
    {
        Scene scene;
        scene::GameSceneOptions options;
        options.seed = s.seed;
        options.ads = s.ads;
        options.cohort = s.cohort;
        options.dev = s.dev;
        scene::GameSceneObjects objects = scene::BuildGameScene(scene, options);
        Run run(scene, objects);
        {
            Scene::BuildScope build(scene);
            run.ads = PlaceholderAds::Install(scene);
            Bot* bot = scene.CreateGameObject("Bot")->AddComponent<Bot>();
            bot->Seed = s.seed;
            bot->Ball = objects.ball ? objects.ball->GetTransform() : nullptr;
            bot->SetEnabled(plan.bot);
            run.bot = bot;
        }
        if (s.dev) AddDevReplayButton(scene, objects.diePanel, [] {});
        // The creator lies over the game and the ads alike: only its own screens show it.
        if (s.dev && !std::string_view(plan.name).starts_with("creator"))
            if (auto* creator = scene.FindObjectOfType<CreatorPanel>(true)) creator->OpenAtStart = false;
        if (s.onBuilt) s.onBuilt(plan.name, objects);
        plan.prepare(run);

        // The game runs without drawing until the screen is ready; only the picture's own frame
        // is drawn, which keeps a screen reached after a minute of play quick to take. Nobody
        // looks at the frames before it: no draw list is built for them either.
        Screen::width = host ? host->DrawableWidth() : s.width;
        Screen::height = host ? host->DrawableHeight() : s.height;
        if (host) Screen::dpi = host->Dpi();
        RenderBackend* previous = &RenderBackend::Current();
        RenderBackend::SetCurrent(&RenderBackend::Headless());
        bool reached = false, ready = false;
        float reachedAt = 0.0f, stillSince = -1.0f;
        using Clock = std::chrono::steady_clock;
        const Clock::time_point began = Clock::now();
        while (!ready && run.frame < s.frameLimit) {
            if (std::chrono::duration<double>(Clock::now() - began).count() >= s.secondsLimit) break;
            // The frames before the picture are not drawn, so nothing else looks at the events:
            // a SIGTERM (a quit request) would go unseen until the picture is taken.
            if (run.frame % 30 == 0 && engine::HostDrivers::QuitRequested()) {
                result.error = "stopped by a quit request (a signal or the window closing) before the '" +
                               std::string(plan.name) + "' picture";
                break;
            }
            scene.Step(FRAME);
            ++run.frame;
            run.tapper.Update();
            if (s.onFrame) s.onFrame(plan.name, objects);
            if (!reached && plan.drive(run)) {
                reached = true;
                reachedAt = Time::unscaledTime;
            }
            if (!reached) continue;
            const float shown = Time::unscaledTime - reachedAt;
            if (shown < plan.hold) continue;
            if (plan.settle) {
                const bool still = PanelsStill(scene);
                if (!still) stillSince = -1.0f;
                if (still && stillSince < 0.0f) stillSince = Time::unscaledTime;
                const bool settled = still && Time::unscaledTime - stillSince >= SETTLE_SECONDS;
                if (!settled && shown < SETTLE_LIMIT) continue;
            }
            ready = true;
        }
        RenderBackend::SetCurrent(previous);
        if (ready && !host) {
            // Nothing drawn: the screen as it stands is what the caller looks at.
            taken = true;
            if (s.onPicture) s.onPicture(plan.name, std::string(), objects);
        } else if (ready) {
            // The developer overlay draws over the picture as it does in play (the colour wheel).
            DevOverlay overlay;
            if (s.dev && overlay.Attach(*host, scene)) overlay.SetVisible(true);
            MainLoop loop(*host, scene);
            LoopOptions loopOptions;
            loopOptions.FixedDeltaTime = FRAME;
            const int w = host->DrawableWidth(), h = host->DrawableHeight();
            // The overlay's windows size themselves in the frame after they first appear.
            if (overlay.IsAttached()) {
                loop.Frame(loopOptions);
                ++run.frame;
            }
            loopOptions.AfterRender = [&](long) {
                if (!Screenshot::Capture(path, w, h)) {
                    result.error = "could not write '" + path + "'";
                    return;
                }
                result.files.push_back(path);
                taken = true;
                if (s.onPicture) s.onPicture(plan.name, path, objects);
            };
            loop.Frame(loopOptions);
            ++run.frame;
            if (s.onFrame) s.onFrame(plan.name, objects);
        } else if (result.error.empty() && run.frame >= s.frameLimit) {
            result.error = "the '" + std::string(plan.name) + "' screen did not show within " +
                           std::to_string(s.frameLimit) + " frames";
        } else if (result.error.empty()) {
            char took[96];
            std::snprintf(took, sizeof took, "%g s of real time (%ld frames, %.1f s of game time)",
                          s.secondsLimit, run.frame, static_cast<double>(run.frame) * FRAME);
            result.error = "the '" + std::string(plan.name) + "' screen did not show within " + took;
        }
        result.frames += run.frame;
    }
    Input::Reset();
    PublisherSdk::Reset();
    return taken && result.error.empty();
}

}  // namespace

ShotResult RunScreenShots(const ScreenShotSettings& s) {
    ShotResult result;
    if (s.screen != "all" && !IsScreenName(s.screen)) {
        result.error = "unknown screen '" + s.screen + "'; the screens are " + ScreenNameList() + " and all";
        return result;
    }
    SdlHost host;
    if (s.draw && !StartShotHost(host, s.width, s.height, s.outDir, result)) return result;
    for (const ScreenPlan& plan : SCREENS) {
        if (s.screen != "all" && s.screen != plan.name) continue;
        const std::string_view name(plan.name);
        const bool devTool = name.starts_with("creator") || name == "dev" || name == "abtest";
        if (devTool && !s.dev) {
            if (s.screen == "all") continue;
            result.error = "the '" + s.screen + "' screen is a developer tool; run with --dev";
            break;
        }
        if (!TakeScreen(s.draw ? &host : nullptr, plan, s, result)) break;
    }
    if (s.draw) host.Shutdown();
    result.ok = result.error.empty();
    return result;
}

}  // namespace vornak::app
