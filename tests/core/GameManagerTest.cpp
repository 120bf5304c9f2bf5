/*
 * Drives the session manager through start, pause, resume, end and restart, and checks the state
 * it lands in together with the exact order of events it raises. The fixture hooks a recorder to
 * the five session events, so a test compares one list of words, and tests whose setup raises
 * events clear that list before the step under test. Immediate operations finish inside the call,
 * while a delayed restart needs frames to be stepped before anything happens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/GameManager.h"

namespace vornak {
namespace {

using engine::Application;
using engine::Time;

class GameManagerTest : public coretest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        gm->OnGameAwake.Add([this] { events.push_back("awake"); });
        gm->OnGameStart.Add([this] { events.push_back("start"); });
        gm->OnGamePause.Add([this] { events.push_back("pause"); });
        gm->OnGameResume.Add([this] { events.push_back("resume"); });
        gm->OnGameEnd.Add([this] { events.push_back("end"); });
    }

    GameManager* gm = nullptr;
    std::vector<std::string> events;
};

// Restart0 stands for RestartGame(0.0f), which does its work within the call, so the table needs
// no frames.
enum class Op { Start, Pause, Resume, End, Restart0 };

struct TransitionCase {
    GameState from;
    Op op;
    GameState to;
    std::vector<std::string> events;
};

TEST_F(GameManagerTest, EveryOperationFromEveryState) {
    using S = GameState;
    // An empty event list marks a refused operation: the state stays and nothing is raised.
    // Starting from Paused is a full start with awake and start, not a resume. A restart raises
    // end first only if a session exists, so from NotPlaying it is just awake and start.
    const std::vector<TransitionCase> cases = {
        {S::NotPlaying, Op::Start, S::Playing, {"awake", "start"}},
        {S::Paused, Op::Start, S::Playing, {"awake", "start"}},
        {S::Playing, Op::Start, S::Playing, {}},
        {S::Playing, Op::Pause, S::Paused, {"pause"}},
        {S::NotPlaying, Op::Pause, S::NotPlaying, {}},
        {S::Paused, Op::Pause, S::Paused, {}},
        {S::Paused, Op::Resume, S::Playing, {"resume"}},
        {S::Playing, Op::Resume, S::Playing, {}},
        {S::NotPlaying, Op::Resume, S::NotPlaying, {}},
        {S::Playing, Op::End, S::NotPlaying, {"end"}},
        {S::Paused, Op::End, S::NotPlaying, {"end"}},
        {S::NotPlaying, Op::End, S::NotPlaying, {}},
        {S::Playing, Op::Restart0, S::Playing, {"end", "awake", "start"}},
        {S::Paused, Op::Restart0, S::Playing, {"end", "awake", "start"}},
        {S::NotPlaying, Op::Restart0, S::Playing, {"awake", "start"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        // Writing State directly sets up the row without running an operation. The list is cleared
        // afterwards so that the comparison covers this row alone.
        gm->State = c.from;
        events.clear();
        switch (c.op) {
            case Op::Start:
                gm->StartGame();
                break;
            case Op::Pause:
                gm->PauseGame();
                break;
            case Op::Resume:
                gm->ResumeGame();
                break;
            case Op::End:
                gm->EndGame();
                break;
            case Op::Restart0:
                gm->RestartGame(0.0f);
                break;
        }
        EXPECT_EQ(gm->State, c.to);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(GameManagerTest, ListenersSeeOldStateOnAwakeAndNewStateAfterwards) {
    // Awake is raised before State changes and the other events after it. The second StartGame
    // comes from Paused, so its awake sees Paused and its start sees Playing.
    std::vector<GameState> seen;
    gm->OnGameAwake.Add([&] { seen.push_back(gm->State); });
    gm->OnGameStart.Add([&] { seen.push_back(gm->State); });
    gm->OnGamePause.Add([&] { seen.push_back(gm->State); });
    gm->OnGameEnd.Add([&] { seen.push_back(gm->State); });
    gm->StartGame();
    gm->PauseGame();
    gm->StartGame();
    gm->EndGame();
    using S = GameState;
    EXPECT_EQ(seen,
              (std::vector<S>{S::NotPlaying, S::Playing, S::Paused, S::Paused, S::Playing, S::NotPlaying}));
}

TEST_F(GameManagerTest, RestartFromInsideAListenerCompletesBeforeTheOuterCallReturns) {
    // A level change restarting the session while the session is being paused by a death.
    gm->StartGame();
    events.clear();
    // The fixture's own pause listener was added first, so "pause" is logged before this one
    // restarts. The final Playing state also shows that PauseGame does not write Paused again once
    // its listeners return.
    gm->OnGamePause.Add([this] {
        gm->RestartGame(0.0f);
        events.push_back("listener done");
    });
    gm->PauseGame();
    EXPECT_EQ(events, (std::vector<std::string>{"pause", "end", "awake", "start", "listener done"}));
    EXPECT_EQ(gm->State, GameState::Playing);
}

TEST_F(GameManagerTest, DelayedRestartWaitsScaledTimeToTheFrame) {
    gm->StartGame();
    events.clear();
    Time::timeScale = 0.8f;
    gm->RestartGame(0.5f);
    // 0.5 s of game time at scale 0.8 is 0.625 s of real time: frame 38 at 60 frames a second.
    StepFrames(37);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(gm->State, GameState::Playing);
    EXPECT_LT(Time::unscaledTime, 0.625f);
    // 37 frames are about 0.617 s and 38 are about 0.633 s, so this single step crosses the 0.625
    // s mark.
    StepFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"end", "awake", "start"}));
    EXPECT_GE(Time::unscaledTime, 0.625f);
    // Another second of frames proves that the restart fires once and does not repeat.
    StepFrames(60);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(GameManagerTest, EachDelayedRestartRunsOnItsOwn) {
    gm->RestartGame(0.1f);
    gm->RestartGame(0.2f);
    StepFrames(60);
    // The first starts from NotPlaying; the second ends that session and starts another.
    EXPECT_EQ(events, (std::vector<std::string>{"awake", "start", "end", "awake", "start"}));
}

TEST_F(GameManagerTest, CreationPacesTheGameAtSixtyFramesWithoutVSync) {
    // The manager applies its pacing when it is created, so the scene is replaced to force a new
    // one. Both settings first get other values, or leftovers from SetUp could satisfy the checks.
    scene.reset();
    Application::targetFrameRate = -1;
    Application::vSyncCount = 1;
    scene = std::make_unique<engine::Scene>();
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(Application::targetFrameRate, 60);
    EXPECT_EQ(Application::vSyncCount, 0);
}

}  // namespace
}  // namespace vornak
