/*
 * Records a played game in memory and writes it out as a replay. Begin starts the recorder and
 * copies the options the replay needs, Attach hooks the event reporter and the developer's button
 * into the built scene, and BeforeStep logs each frame before it runs. Both ways of saving go
 * through Snapshot, which joins the recorder's data with the event lines and a fresh summary. When
 * neither --record nor --dev was given, these steps do nothing and Finish returns 0.
 */
#include "app/PlayRecording.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "app/RunReporter.h"
#include "core/DiamondsManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Language.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "scene/GameScene.h"
#include "shop/ShopPanel.h"
#include "ui/DiePanel.h"
#include "ui/RevivePanel.h"

namespace vornak::app {

using namespace vornak::engine;

std::vector<Text*> AddDevReplayButton(Scene& scene, DiePanel* die, std::function<void()> onClick) {
    std::vector<Text*> labels;
    if (!die) return labels;
    // A developer's button in the corner of the death panel, and of the revive panel that the
    // newer end of a run lays over it (a panel under another takes no touches); the players'
    // builds have none.
    Scene::BuildScope build(scene);
    UIFactory ui(scene);
    UIButtonStyle look;
    look.background = Color(0.15f, 0.15f, 0.15f, 0.85f);
    look.label = Color(1.0f, 0.85f, 0.3f, 1.0f);
    look.fontSize = 36.0f;
    UIPlace place = UIPlace::At({1.0f, 1.0f}, {460.0f, 100.0f}, {-40.0f, -40.0f});
    place.pivot = {1.0f, 1.0f};
    std::vector<Transform*> parents{die->Content ? die->Content->GetTransform() : die->GetTransform()};
    // The revive panel has to exist by now to get a button; if it does not, only the death panel
    // has one.
    if (RevivePanel* revive = PanelManager::Get<RevivePanel>()) parents.push_back(revive->GetTransform());
    for (Transform* parent : parents) {
        Button* button =
            ui.MakeButton("Dev Save Replay Button", parent, place, "DEV: save last 30 s", look, onClick);
        labels.push_back(UIFactory::LabelOf(button));
    }
    return labels;
}

void PlayRecording::Begin(uint64_t seed) {
    if (!Active()) return;
    // Input is cleared before the recorder starts to listen, so the recording begins from a clean
    // state.
    Input::Reset();
    recorder.Begin();
    ReplayFile& f = recorder.File();
    f.mode = "play";
    f.seed = seed;
    f.ads = options.ads;
    f.cohort = options.cohort;
    f.language = std::string(Language::Name(Language::Current()));
    lines.reserve(256);
}

void PlayRecording::Attach(Scene& scene, const scene::GameSceneObjects& objects) {
    if (!Active()) return;
    Scene::BuildScope build(scene);
    auto* reporter = scene.CreateGameObject("Play Reporter")->AddComponent<RunReporter>();
    // The reporter keeps pointers into this object, so the recording must outlive the scene.
    reporter->Stats = &stats;
    reporter->Print = false;
    reporter->Lines = &lines;
    if (!options.dev) return;
    // The click only raises a flag; the next BeforeStep does the saving.
    buttonLabels = AddDevReplayButton(scene, objects.diePanel, [this] { saveRequested = true; });
}

void PlayRecording::BeforeStep(long frame, double& dt) {
    if (!Active()) return;
    // The frame is stepped with a float; the recording keeps exactly that.
    const float f = static_cast<float>(dt);
    dt = f;
    // Saved between frames, so the replay ends on a whole frame.
    if (saveRequested) {
        saveRequested = false;
        SaveDeathReplay();
    }
    recorder.OnFrame(frame, f, Screen::width, Screen::height, Screen::dpi);
    stats.frames = frame;
    stats.simSeconds += f;
}

ReplayFile PlayRecording::Snapshot(long watchFrom) {
    ReplayFile f = recorder.File();
    // The frame about to be recorded has not run yet.
    f.frames = Time::frameCount;
    // A death sooner than REPLAY_TAIL_FRAMES into the run gives a negative start, which becomes 0;
    // the replay reader refuses a value outside 0..frames.
    f.watchFrom = std::max(0L, std::min(watchFrom, f.frames));
    f.lines = lines;
    // Filled in on a copy, so the running stats stay as they are and the recording can go on after
    // a save.
    SimStats st = stats;
    st.frames = Time::frameCount;
    // RunPlay calls Finish before it destroys the session, so the managers can still be asked
    // here; without one the value is 0.
    st.score = ScoreManager::Instance() ? ScoreManager::Instance()->Score() : 0;
    st.level = LevelManager::Instance() ? LevelManager::Instance()->Level() : 0;
    st.model = engine::Store::GetString(ShopPanel::SELECTED_KEY, ShopPanel::DEFAULT_MODEL);
    st.crystalBalance = engine::Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0);
    f.summary = SimSummary(st, false);
    return f;
}

void PlayRecording::SaveDeathReplay() {
    // A replay needs at least one frame, or the reader turns it down.
    if (Time::frameCount < 1) return;
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(Application::PersistentDataPath()) / "replays";
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The clock time and the frame number in the name keep separate saves from overwriting each
    // other.
    const std::string path = (dir / fmt::format("death-{}-frame{}.replay",
                                                static_cast<long long>(std::time(nullptr)), Time::frameCount))
                                 .string();
    std::string error;
    // If the folder could not be made, nothing is written and error stays empty; the message below
    // then takes its reason from ec.
    const bool ok = !ec && SaveReplay(Snapshot(Time::frameCount - REPLAY_TAIL_FRAMES), path, error);
    if (ok) {
        ++saved;
        std::fprintf(stderr, "vornak: replay of the last 30 s saved: %s (vornak replay %s)\n", path.c_str(),
                     path.c_str());
    } else {
        // The joined text is a temporary that lives until fprintf returns, so its c_str() holds
        // for the whole call.
        std::fprintf(
            stderr, "vornak: the replay was not saved: %s\n",
            ec ? ("cannot make " + dir.string() + " (" + ec.message() + ")").c_str() : error.c_str());
    }
    for (Text* label : buttonLabels)
        if (label) label->SetText(ok ? fmt::format("DEV: saved ({})", saved) : "DEV: not saved (see log)");
}

int PlayRecording::Finish() {
    // In a run with --dev alone there is nothing to write at the end; the recorder's destructor
    // stops the listening.
    if (options.record.empty()) return 0;
    // Stops the listening first, so no more input joins the list that is about to be written.
    recorder.End();
    std::string error;
    if (!SaveReplay(Snapshot(0), options.record, error)) {
        std::fprintf(stderr, "vornak: the replay was not saved: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "vornak: replay saved: %s (%ld frames)\n", options.record.c_str(),
                 Time::frameCount.Value());
    return 0;
}

}  // namespace vornak::app
