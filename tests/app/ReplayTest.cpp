#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Bot.h"
#include "app/Options.h"
#include "app/PlayRecording.h"
#include "app/Replay.h"
#include "app/ScreenTaps.h"
#include "app/SimRun.h"
#include "core/DiamondsManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/store/Store.h"
#include "scene/GameScene.h"
#include "support/SceneHarness.h"
#include "ui/DiePanel.h"
#include "ui/RevivePanel.h"

namespace vornak::app {
namespace {

namespace fs = std::filesystem;

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Store::Close();
        vornak::test::ResetEngine();
        dir = fs::temp_directory_path() / ("vornak-replay-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        vornak::test::ResetEngine();
        fs::remove_all(dir);
    }

    // A sim run of the clumsy bot, recorded the way `vornak sim --record` does.
    ReplayFile Record(uint64_t seed, float skill, int levels, SimStats& stats) {
        ReplayRecorder recorder;
        SimSettings s;
        s.seed = seed;
        s.skill = skill;
        s.levels = levels;
        s.print = false;
        s.recorder = &recorder;
        std::vector<std::string> lines;
        s.lines = &lines;
        stats = RunGameSim(s);
        ReplayFile file = recorder.File();
        file.seed = seed;
        file.skill = skill;
        file.lines = lines;
        file.summary = SimSummary(stats, false);
        return file;
    }

    // Plays a file back as `vornak replay --headless` does.
    SimStats Replay(const ReplayFile& file, std::vector<std::string>& lines) {
        ApplyReplayStore(file);
        ReplayPlayer player(file);
        SimSettings s;
        s.seed = file.seed;
        s.frames = file.frames;
        s.levels = 0;
        s.print = false;
        s.startLevel = file.startLevel;
        s.player = &player;
        s.lines = &lines;
        return RunGameSim(s);
    }

    fs::path dir;
};

// The heart of replays: the touches alone, without the bot, give the same run, through a file.
TEST_F(ReplayTest, RecordedSimRunWithDeathsAndRevivalsReplaysIdentically) {
    // Crystals the player had before the run must be there in the replay too.
    engine::Store::SetInt(DiamondsManager::CRYSTALS_KEY, 37);
    SimStats recorded;
    // Skill 0.3: a weaker bot does not get through two levels of the baseline in the frame budget.
    ReplayFile file = Record(4, 0.3f, 2, recorded);
    ASSERT_GT(recorded.deaths, 0);
    ASSERT_GT(recorded.revivals, 0);
    ASSERT_EQ(recorded.levelsCompleted, 2);
    ASSERT_FALSE(file.inputs.empty());

    const std::string path = (dir / "run.replay").string();
    std::string error;
    ASSERT_TRUE(SaveReplay(file, path, error)) << error;
    EXPECT_LT(fs::file_size(path), 200u * 1024u) << "a replay is a small file";
    ReplayFile loaded;
    ASSERT_TRUE(LoadReplay(path, loaded, error)) << error;

    // The run changed the store; the replay starts from what the run started from.
    engine::Store::SetInt(DiamondsManager::CRYSTALS_KEY, 999);
    std::vector<std::string> lines;
    SimStats replayed = Replay(loaded, lines);
    EXPECT_EQ(lines, file.lines);
    EXPECT_EQ(SimSummary(replayed, false), file.summary);
    EXPECT_EQ(replayed.frames, recorded.frames);
}

// A replay whose touches were changed comes out differently, and the comparison sees it.
TEST_F(ReplayTest, ChangedTouchesGiveADifferentRun) {
    SimStats recorded;
    ReplayFile file = Record(4, 0.2f, 1, recorded);
    ASSERT_GT(recorded.deaths, 0);
    // Every press comes 20 frames late.
    for (ReplayInput& in : file.inputs) in.frame = std::min(in.frame + 20, file.frames);
    std::vector<std::string> lines;
    SimStats replayed = Replay(file, lines);
    EXPECT_TRUE(lines != file.lines || SimSummary(replayed, false) != file.summary);
}

// Replay files are outside input: every kind of damage is a message, never a crash.
TEST_F(ReplayTest, DamagedOrForeignFilesAreRefusedWithAReason) {
    ReplayFile good;
    good.frames = 10;
    good.frameTimes.push_back({1, 1.0f / 60.0f});
    good.screens.push_back({0, 540, 960, 160.0f});
    good.inputs.push_back({3, {engine::Input::Queued::Kind::TouchDown, 0, {270.0f, 400.0f}}});
    good.store.push_back({"Crystals", ReplayStoreValue::Type::Int, 5, 0.0f, ""});
    good.lines = {"frame 1: level 1 start"};
    const std::string path = (dir / "good.replay").string();
    std::string error;
    ASSERT_TRUE(SaveReplay(good, path, error)) << error;
    std::ifstream in(path);
    const nlohmann::json base = nlohmann::json::parse(in);

    ReplayFile r;
    ASSERT_TRUE(ParseReplay(base.dump(), r, error)) << error;
    EXPECT_EQ(r.inputs.size(), 1u);
    EXPECT_EQ(r.store.size(), 1u);

    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> damage;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"other game version", [](nlohmann::json& j) { j["game_version"] = "0.0.1"; },
         "recorded by vornak 0.0.1"},
        {"other format", [](nlohmann::json& j) { j["format"] = 99; }, "replay format 99"},
        {"no frames", [](nlohmann::json& j) { j.erase("frames"); }, "'frames' is missing"},
        {"frames as text", [](nlohmann::json& j) { j["frames"] = "ten"; }, "frames is not a whole number"},
        {"negative frames", [](nlohmann::json& j) { j["frames"] = -5; }, "frames is -5"},
        {"unknown touch", [](nlohmann::json& j) { j["inputs"][0][1] = "pinch"; }, "unknown kind 'pinch'"},
        {"finger out of range", [](nlohmann::json& j) { j["inputs"][0][2] = 99; },
         "the finger of an input event"},
        {"touch after the end", [](nlohmann::json& j) { j["inputs"][0][0] = 11; },
         "an input event frame is 11"},
        {"position not finite", [](nlohmann::json& j) { j["inputs"][0][3] = 1e300; }, "an input position"},
        {"time going back",
         [](nlohmann::json& j) {
             j["inputs"].push_back({2, "up", 0, 1.0, 1.0});
         },
         "goes back in time"},
        {"short entry",
         [](nlohmann::json& j) {
             j["inputs"][0] = {3, "down"};
         },
         "has 2 items instead of 5"},
        {"store type", [](nlohmann::json& j) { j["store"][0][1] = "blob"; }, "unknown type 'blob'"},
        {"store value", [](nlohmann::json& j) { j["store"][0][2] = "five"; }, "store value 'Crystals'"},
        {"bad frame time", [](nlohmann::json& j) { j["frame_times"][0][1] = -1.0; }, "a frame time is -1"},
        {"huge screen", [](nlohmann::json& j) { j["screens"][0][1] = 1000000; }, "a screen width"},
        {"unknown mode", [](nlohmann::json& j) { j["mode"] = "watch"; }, "mode 'watch'"},
        {"not an object",
         [](nlohmann::json& j) {
             j = nlohmann::json::array({1, 2});
         },
         "no JSON object"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = base;
        c.damage(j);
        error.clear();
        EXPECT_FALSE(ParseReplay(j.dump(), r, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    for (const char* text : {"", "{", "not json at all", "\x01\x02\xff"}) {
        EXPECT_FALSE(ParseReplay(text, r, error));
        EXPECT_NE(error.find("not a replay"), std::string::npos) << error;
    }
    EXPECT_FALSE(LoadReplay((dir / "missing.replay").string(), r, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

}  // namespace
}  // namespace vornak::app

namespace vornak::app {
namespace {

// With --dev the death panel's button saves the game so far; the file replays to the same end and
// shows the last 30 s before the death.
TEST_F(ReplayTest, DeathPanelDeveloperButtonSavesAReplayOfTheGameSoFar) {
    using namespace vornak::engine;
    const std::string dataPathBefore = Application::PersistentDataPath();
    Application::SetPersistentDataPath(dir.string().c_str());
    Options o;
    o.dev = true;
    PlayRecording recording(o);
    Time::Reset();
    Input::Reset();
    // A player who has answered the consent question: the sheet does not cover the death panel.
    PublisherSdk::SetPersonalisedAdsConsent(false);
    {
        Scene scene;
        scene::GameSceneOptions options;
        options.seed = 5;
        recording.Begin(options.seed);
        scene::GameSceneObjects objects = scene::BuildGameScene(scene, options);
        Bot* bot = nullptr;
        {
            Scene::BuildScope build(scene);
            PlaceholderAds::Install(scene);
            bot = scene.CreateGameObject("Bot")->AddComponent<Bot>();
            bot->Ball = objects.ball ? objects.ball->GetTransform() : nullptr;
            bot->SeekDeath = true;
            bot->AnswersScreens = false;
        }
        recording.Attach(scene, objects);
        Tapper tapper;
        bool tapped = false;
        for (int i = 0; i < 3000 && !tapped; ++i) {
            double dt = 1.0 / 60.0;
            recording.BeforeStep(Time::frameCount + 1, dt);
            scene.Step(static_cast<float>(dt));
            tapper.Update();
            // The newer end of a run (the baseline's) has the revive panel over the death panel.
            if (objects.revivePanel && objects.revivePanel->IsOpened() && !tapper.Busy())
                tapped =
                    tapper.Tap(FindNamed(objects.revivePanel->GetGameObject(), "Dev Save Replay Button"));
        }
        ASSERT_TRUE(tapped) << "the death panel with its developer button never showed";
        // The tap lands in a later frame and the save waits for the end of that one.
        for (int i = 0; i < 20; ++i) {
            double dt = 1.0 / 60.0;
            recording.BeforeStep(Time::frameCount + 1, dt);
            scene.Step(static_cast<float>(dt));
            tapper.Update();
        }
    }
    Input::Reset();
    Application::SetPersistentDataPath(dataPathBefore.c_str());
    std::vector<fs::path> saved;
    for (const auto& e : fs::directory_iterator(dir / "replays")) saved.push_back(e.path());
    ASSERT_EQ(saved.size(), 1u);
    ReplayFile file;
    std::string error;
    ASSERT_TRUE(LoadReplay(saved[0].string(), file, error)) << error;
    EXPECT_EQ(file.mode, "play");
    EXPECT_EQ(file.watchFrom, std::max(0L, file.frames - REPLAY_TAIL_FRAMES));
    ASSERT_FALSE(file.lines.empty());
    EXPECT_NE(file.lines.back().find("death"), std::string::npos) << file.lines.back();

    ApplyReplayStore(file);
    ReplayPlayer player(file);
    SimSettings s;
    s.seed = file.seed;
    s.frames = file.frames;
    s.levels = 0;
    s.print = false;
    s.placeholderAds = true;
    s.player = &player;
    std::vector<std::string> lines;
    s.lines = &lines;
    SimStats st = RunGameSim(s);
    EXPECT_EQ(lines, file.lines);
    EXPECT_EQ(SimSummary(st, false), file.summary);
}

}  // namespace
}  // namespace vornak::app
