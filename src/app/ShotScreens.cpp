#include "app/ShotScreens.h"

#include <filesystem>

#include "app/Bot.h"
#include "app/ScreenTaps.h"
#include "core/GameManager.h"
#include "core/VornakManager.h"
#include "experiments/AdsManager.h"
#include "platform/core/Engine.h"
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
#include "ui/DiePanel.h"
#include "ui/LevelCompletePanel.h"
#include "ui/LevelPassedPanel.h"
#include "ui/MenuPanel.h"
#include "ui/RevivePanel.h"
#include "ui/SettingsPanel.h"
#include "ui/StartPanel.h"

namespace vornak::app {

using namespace vornak::engine;

namespace {

constexpr const char* SCREEN_NAMES[] = {"start",        "play",     "death",    "revive",
                                        "complete",     "passed",   "settings", "menu",
                                        "interstitial", "rewarded", "consent",  "privacy"};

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
bool TakeScreen(SdlHost& host, const ScreenPlan& plan, const ScreenShotSettings& s, ShotResult& result) {
    if (s.freshStore) Store::DeleteAll();
    PublisherSdk::Reset();
    // A game asks for consent once, at its start; the other screens are taken from a player who
    // has answered already (the consent screen shows it on purpose).
    if (!PublisherSdk::HasConsentChoice()) PublisherSdk::SetPersonalisedAdsConsent(false);
    Time::Reset();
    Input::Reset();
    const std::string path = (std::filesystem::path(s.outDir) / (std::string(plan.name) + ".png")).string();
    bool taken = false;
    {
        Scene scene;
        scene::GameSceneOptions options;
        options.seed = s.seed;
        options.ads = s.ads;
        options.cohort = s.cohort;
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
        plan.prepare(run);

        // The game runs without drawing until the screen is ready; only the picture's own frame
        // is drawn, which keeps a screen reached after a minute of play quick to take.
        Screen::width = host.DrawableWidth();
        Screen::height = host.DrawableHeight();
        Screen::dpi = host.Dpi();
        RenderBackend* previous = &RenderBackend::Current();
        RenderBackend::SetCurrent(&RenderBackend::Null());
        bool reached = false, ready = false;
        float reachedAt = 0.0f, stillSince = -1.0f;
        while (!ready && run.frame < s.frameLimit) {
            scene.Step(FRAME);
            ++run.frame;
            run.tapper.Update();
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
        if (ready) {
            MainLoop loop(host, scene);
            LoopOptions loopOptions;
            loopOptions.FixedDeltaTime = FRAME;
            const int w = host.DrawableWidth(), h = host.DrawableHeight();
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
        } else {
            result.error = "the '" + std::string(plan.name) + "' screen did not show within " +
                           std::to_string(s.frameLimit) + " frames";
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
    if (!StartShotHost(host, s.width, s.height, s.outDir, result)) return result;
    for (const ScreenPlan& plan : SCREENS) {
        if (s.screen != "all" && s.screen != plan.name) continue;
        if (!TakeScreen(host, plan, s, result)) break;
    }
    host.Shutdown();
    result.ok = result.error.empty();
    return result;
}

}  // namespace vornak::app
