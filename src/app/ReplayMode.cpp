// `vornak replay FILE`: a recorded run played back frame for frame, with the recorded touches at
// the finger, in a window or headless. Headless it prints the event lines and the summary the
// run printed; either way it ends by comparing them with the recording, and a replay that came
// out differently says where and exits with 1. A replay never reads or writes the save data:
// the store lives in memory, filled with the values the run started from.

#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Replay.h"
#include "app/RunReporter.h"
#include "app/SimRun.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineContext.h"
#include "platform/host/Language.h"
#include "platform/host/MainLoop.h"
#include "platform/host/Screen.h"
#include "platform/host/SdlHost.h"
#include "platform/input/Input.h"
#include "platform/render/RenderBackend.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/store/Store.h"
#include "scene/GameScene.h"

namespace vornak::app {

using namespace vornak::engine;

namespace {

// Compares what the replay printed with what the recording printed; says how they differ.
bool SameAsRecorded(const ReplayFile& file, const std::vector<std::string>& lines,
                    const std::string& summary) {
    const size_t n = std::min(lines.size(), file.lines.size());
    for (size_t i = 0; i < n; ++i) {
        if (lines[i] == file.lines[i]) continue;
        std::fprintf(
            stderr,
            "vornak: the replay differs from the recording at event %zu:\n  recorded: %s\n  replayed: %s\n",
            i + 1, file.lines[i].c_str(), lines[i].c_str());
        return false;
    }
    if (lines.size() != file.lines.size()) {
        const bool more = lines.size() > file.lines.size();
        std::fprintf(
            stderr,
            "vornak: the replay differs from the recording: %zu events recorded, %zu replayed; %s %s\n",
            file.lines.size(), lines.size(),
            more ? "first extra:" : "first missing:", (more ? lines[n] : file.lines[n]).c_str());
        return false;
    }
    if (summary != file.summary) {
        std::fprintf(stderr,
                     "vornak: the replay differs from the recording:\n  recorded: %s\n  replayed: %s\n",
                     file.summary.c_str(), summary.c_str());
        return false;
    }
    return true;
}

SimSettings SettingsOf(const ReplayFile& file) {
    SimSettings s;
    s.seed = file.seed;
    s.skill = file.skill;
    s.frames = file.frames;
    s.levels = 0;
    s.ads = file.ads;
    s.cohort = file.cohort;
    s.model = file.model;
    s.startLevel = file.startLevel;
    s.placeholderAds = file.mode == "play";
    return s;
}

int Headless(const ReplayFile& file) {
    ReplayPlayer player(file);
    SimSettings s = SettingsOf(file);
    std::vector<std::string> lines;
    s.player = &player;
    s.lines = &lines;
    SimStats st = RunGameSim(s);
    std::printf("%s\n", SimSummary(st, true).c_str());
    std::fflush(stdout);
    if (!SameAsRecorded(file, lines, SimSummary(st, false))) return 1;
    std::fprintf(stderr, "vornak: the replay matches the recording (%ld frames, %zu events)\n", file.frames,
                 lines.size());
    return 0;
}

int Windowed(const ReplayFile& file) {
    const ReplayScreen& first = file.screens.front();
    SdlHost host;
    HostConfig config;
    config.Width = first.width;
    config.Height = first.height;
    if (!host.Start(config)) {
        std::fprintf(stderr,
                     "vornak: could not open a window with OpenGL ES 3.0 (see the log above); "
                     "`vornak replay --headless FILE` needs none\n");
        return 1;
    }
    AudioDevice::Open();
    SimSettings s = SettingsOf(file);
    SimStats stats;
    std::vector<std::string> lines;
    ReplayPlayer player(file);
    EngineContext::Reset(StoreReset::Keep);
    player.BeforeBuild();
    int result = 0;
    bool complete = false;
    {
        Scene scene;
        scene::GameSceneOptions options;
        options.seed = s.seed;
        options.ads = s.ads;
        options.cohort = s.cohort;
        scene::BuildGameScene(scene, options);
        {
            Scene::BuildScope build(scene);
            if (s.placeholderAds) PlaceholderAds::Install(scene);
            auto* reporter = scene.CreateGameObject("Replay Reporter")->AddComponent<RunReporter>();
            reporter->Stats = &stats;
            reporter->Lines = &lines;
        }
        if (s.startLevel > 0 && LevelManager::Instance()) LevelManager::Instance()->GoToLevel(s.startLevel);
        // What comes before the part to watch runs without drawing, as fast as it goes.
        while (Time::frameCount < file.watchFrom) {
            const float dt = player.BeforeFrame(Time::frameCount + 1);
            scene.Step(dt);
            stats.simSeconds += dt;
        }
        MainLoop loop(host, scene);
        LoopOptions loopOptions;
        loopOptions.MaxFrames = file.frames - Time::frameCount;
        loopOptions.BeforeStep = [&](long frame, double& dt) {
            const float recorded = player.BeforeFrame(frame);
            dt = recorded;
            stats.simSeconds += recorded;
        };
        loop.Run(loopOptions);
        complete = Time::frameCount >= file.frames;
        stats.frames = Time::frameCount;
        stats.score = ScoreManager::Instance() ? ScoreManager::Instance()->Score() : 0;
        stats.level = LevelManager::Instance() ? LevelManager::Instance()->Level() : 0;
    }
    AudioDevice::Close();
    host.Shutdown();
    Input::Reset();
    if (!complete) {
        std::fprintf(stderr, "vornak: the window closed before the replay ended (frame %ld of %ld)\n",
                     Time::frameCount.Value(), file.frames);
        return result;
    }
    if (!SameAsRecorded(file, lines, SimSummary(stats, false))) return 1;
    std::fprintf(stderr, "vornak: the replay matches the recording (%ld frames, %zu events)\n", file.frames,
                 lines.size());
    return result;
}

}  // namespace

int RunReplay(const Options& o) {
    ReplayFile file;
    std::string error;
    if (!LoadReplay(o.replayFile, file, error)) {
        std::fprintf(stderr, "vornak: cannot replay %s: %s\n", o.replayFile.c_str(), error.c_str());
        return 2;
    }
    if (!file.language.empty() && !Language::SetOverride(file.language)) {
        std::fprintf(stderr, "vornak: cannot replay %s: it names the unknown language '%s'\n",
                     o.replayFile.c_str(), file.language.c_str());
        return 2;
    }
    // The run's save data, in memory only: a replay leaves the player's own untouched.
    Store::Close();
    ApplyReplayStore(file);
    return o.headless ? Headless(file) : Windowed(file);
}

}  // namespace vornak::app
