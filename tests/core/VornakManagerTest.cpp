// The run controller in a small scene: the session, level and score managers, the panels it
// opens, the camera target standing for the ball, and a central cylinder. No tower is built:
// these tests drive the controller the way the ball's breaker does.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "ball/PerfectManager.h"
#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/InputPanel.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "experiments/AdsManager.h"
#include "platform/core/Engine.h"
#include "platform/haptics/Haptics.h"
#include "platform/panels/PanelManager.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraTargetBehaviour.h"
#include "shop/WinningSpreePanel.h"
#include "skins/SkinsManager.h"
#include "support/SceneHarness.h"
#include "tower/SegmentsManager.h"
#include "ui/DiePanel.h"
#include "ui/LevelCompletePanel.h"
#include "ui/LevelPassedPanel.h"
#include "ui/PerfectPanel.h"
#include "ui/PerfectReadyPanel.h"
#include "ui/ScorePanel.h"
#include "ui/StartPanel.h"

namespace vornak {
namespace {

using namespace vornak::engine;

// Fixture whose tests first call Build or BuildAndStart, which fill the member pointers, then
// drive the controller directly and read the outcome from the managers, the panels and the static
// recorders. Since Haptics keeps its records in static state, SetUp empties it so that each test
// counts vibrations from zero.
class VornakManagerTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        Haptics::ClearRecorded();
        // Four distinct clips are the fewest that show the beep limit: count - 2 gives index 2,
        // while index 3 exists and must stay unused.
        for (int i = 0; i < 4; ++i)
            beeps.push_back(
                AudioClip::Create("beep" + std::to_string(i), 8000, 1, std::vector<float>(80, 0.1f)));
    }
    void TearDown() override { SceneHarness::TearDown(); }

    // Builds the scene; `configure` runs inside the build scope, before anything wakes.
    template <typename F>
    void Build(F configure) {
        Scene::BuildScope build(*scene);
        lm = LevelManager::Instance();
        // Each pair is a level and the progress it requires. A level without its own entry takes
        // the closest lower one: level 14 still spans 180 units, which the new-transition test
        // relies on.
        lm->LevelProgressRequirements = {{1, 90.0f}, {4, 110.0f}, {8, 130.0f}, {13, 180.0f}};
        gm = GameManager::Instance();
        sm = ScoreManager::Instance();
        DiamondsManager::Instance();
        ads = AdsManager::Instance();
        skins = SkinsManager::Instance();
        auto skin = std::make_shared<Skin>("Test");
        skin->Colors.push_back({SkinColorType::Ball, Color(0.8f, 0.4f, 0.2f, 1.0f)});
        // Exactly one skin, with a known ball colour. The switch test counts up from this single
        // entry, and the explosion test expects this colour on the particles.
        skins->MutableSkins() = {skin};
        auto* ui = Make("Canvas");
        input = Make("Input Panel", ui->GetTransform())->AddComponent<InputPanel>();
        start = Make("Start Panel", ui->GetTransform())->AddComponent<StartPanel>();
        start->OpenAtStart = true;
        score = Make("Score Panel", ui->GetTransform())->AddComponent<ScorePanel>();
        score->OpenAtStart = true;
        die = Make("Die Panel", ui->GetTransform())->AddComponent<DiePanel>();
        // The button is a separate object, so a test can read from its active state whether a
        // revive is on offer.
        die->ReviveButton = Make("Revive Button", die->GetTransform());
        complete = Make("Level Complete Panel", ui->GetTransform())->AddComponent<LevelCompletePanel>();
        passed = Make("Level Passed Panel", ui->GetTransform())->AddComponent<LevelPassedPanel>();
        Make("Winning Spree Panel", ui->GetTransform())->AddComponent<WinningSpreePanel>();
        fever = Make("Perfect Panel", ui->GetTransform())->AddComponent<PerfectPanel>();
        feverReady = Make("Perfect Ready Panel", ui->GetTransform())->AddComponent<PerfectReadyPanel>();
        ball = Make("Ball");
        target = Make("Camera Target")->AddComponent<CameraTargetBehaviour>();
        // The target follows a bare object, so a test places the "ball" by moving this transform
        // and then calling UpdatePosition(true).
        target->Target = ball->GetTransform();
        cylinder = Make("Cylinder");
        finishCamera = Make("Finish Camera");
        // Both finish cameras start inactive, so whichever is active after a completion was
        // switched on by the controller.
        finishCamera->SetActive(false);
        newFinishCamera = Make("New Finish Camera");
        newFinishCamera->SetActive(false);
        vm = Make("Vornak Manager")->AddComponent<VornakManager>();
        // The references are wired inside the build scope, so they are already set when the
        // controller wakes.
        vm->CameraTarget = target;
        vm->Cylinder = cylinder->GetTransform();
        vm->FinishCamera = finishCamera;
        vm->NewFinishCamera = newFinishCamera;
        vm->Beeps = AudioPack(beeps);
        // Runs last, so the callback can use every pointer filled above and override any setting
        // made here.
        configure();
    }
    void Build() {
        Build([] {});
    }
    // Builds and runs the first frame, at whose end the first session starts.
    // The level manager reads the stored progress when it wakes, so the level is chosen after.
    void BuildAndStart() {
        BuildAndStart([] {});
    }
    template <typename F>
    void BuildAndStart(F configure) {
        Build(configure);
        // Read only after Build returns, so a configure callback may still set startLevel. No
        // session is running before the first frame, so this level change does not restart one and
        // the first session opens on the chosen level.
        if (startLevel > 0) lm->GoToLevel(startLevel);
        StepFrames(1);
    }

    // A break one frame after the previous one, as breaks come in play.
    void BreakAndStep() {
        // The frame comes after the break, so the next break is at least 1/60 s later. Even at the
        // level 1 time scale that is about 13.4 ms of game time (16.7 x 0.807), above the 10 ms
        // under which a break gets no feedback.
        vm->BreakSegment(ball);
        StepFrames(1);
    }

    // Counts the session events from now on.
    struct SessionLog {
        int awake = 0, start = 0, pause = 0, resume = 0, end = 0;
    };
    // The handlers hold the log by reference, so it must stay in scope while events fire. Called
    // after BuildAndStart, the log misses the first session; to count that one, call Listen
    // between Build and the first StepFrames.
    void Listen(SessionLog& log) {
        gm->OnGameAwake.Add([&log] { ++log.awake; });
        gm->OnGameStart.Add([&log] { ++log.start; });
        gm->OnGamePause.Add([&log] { ++log.pause; });
        gm->OnGameResume.Add([&log] { ++log.resume; });
        gm->OnGameEnd.Add([&log] { ++log.end; });
    }

    // The calls the SDKs received, as "sdk/call" (availability queries left out).
    static std::vector<std::string> SdkCalls() {
        std::vector<std::string> out;
        for (const auto& r : SdkRecorder::Records()) {
            std::string call = r["call"];
            // rfind with position 0 can match only at the very start, so this drops calls
            // beginning with "Is" but keeps names that merely contain it. Banner and cross-promo
            // calls are dropped too, which keeps the expected list down to the run's own events.
            if (call.rfind("Is", 0) == 0 || call == "ShowBanner" ||
                call.find("CrossPromo") != std::string::npos)
                continue;
            out.push_back(r["sdk"].get<std::string>() + "/" + call);
        }
        return out;
    }

    // 0 keeps the level that the level manager loaded by itself; a positive value is applied by
    // BuildAndStart.
    int startLevel = 0;
    std::vector<AudioClipPtr> beeps;
    // These pointers are null until Build runs, and the fixture never deletes what they point to.
    LevelManager* lm = nullptr;
    GameManager* gm = nullptr;
    ScoreManager* sm = nullptr;
    AdsManager* ads = nullptr;
    SkinsManager* skins = nullptr;
    InputPanel* input = nullptr;
    StartPanel* start = nullptr;
    ScorePanel* score = nullptr;
    DiePanel* die = nullptr;
    LevelCompletePanel* complete = nullptr;
    LevelPassedPanel* passed = nullptr;
    PerfectPanel* fever = nullptr;
    PerfectReadyPanel* feverReady = nullptr;
    GameObject* ball = nullptr;
    CameraTargetBehaviour* target = nullptr;
    GameObject* cylinder = nullptr;
    GameObject* finishCamera = nullptr;
    GameObject* newFinishCamera = nullptr;
    VornakManager* vm = nullptr;
};

TEST_F(VornakManagerTest, FirstSessionStartsAtTheEndOfTheFirstFrame) {
    SessionLog log;
    Build();
    // Listening starts between Build and the first frame, the only moment that catches the first
    // session's awake and start events.
    Listen(log);
    EXPECT_EQ(gm->State, GameState::NotPlaying);
    StepFrames(1);
    EXPECT_EQ(gm->State, GameState::Playing);
    EXPECT_EQ(log.awake, 1);
    EXPECT_EQ(log.start, 1);
    EXPECT_TRUE(start->IsOpened());
    // Further frames must not open a second session: the start count stays at 1.
    StepFrames(5);
    EXPECT_EQ(log.start, 1);
}

// The two values quoted below fit a = 1 + m / 20, cut down to a whole number: m = 1 gives 1.05 and
// so 1 point, m = 80 gives 5. Level 5 leaves the combo room to climb that far before the level
// limits it.
TEST_F(VornakManagerTest, ClassicScoringGrowsWithTheComboUpToTheLevel) {
    startLevel = 5;
    BuildAndStart();
    vm->StartFalling();
    // First break: a = 1.05 -> 1 point, the multiplier becomes 2, so the pop-up shows.
    BreakAndStep();
    EXPECT_EQ(sm->Score(), 1);
    EXPECT_EQ(score->LastPopUpText(), "+1");
    EXPECT_EQ(score->PopUpCount(), 1);
    // Second: 1 point, multiplier 3 (odd): no pop-up.
    BreakAndStep();
    EXPECT_EQ(sm->Score(), 2);
    EXPECT_EQ(score->PopUpCount(), 1);
    // Up to multiplier 80, where a = 5 and every break scores the level.
    while (vm->GetScoreMultiplier() < 80) BreakAndStep();
    const int before = sm->Score();
    BreakAndStep();
    EXPECT_EQ(sm->Score() - before, 5);
    // This break raises the multiplier from 81 to 82. The one before ended on 81, which is odd and
    // shows nothing, so the "+5" pop-up can be checked only after this second break.
    BreakAndStep();
    EXPECT_EQ(sm->Score() - before, 10);
    EXPECT_EQ(score->LastPopUpText(), "+5");
    // A new touch starts a new combo.
    vm->StartFalling();
    EXPECT_EQ(vm->GetScoreMultiplier(), 1);
    // The score carries on across touches and only the combo restarts, so the gain is measured
    // from here.
    const int again = sm->Score();
    BreakAndStep();
    EXPECT_EQ(sm->Score() - again, 1);
}

TEST_F(VornakManagerTest, ClassicBeepsRiseWithTheMultiplierAndStopAtTheSecondToLastClip) {
    BuildAndStart();
    auto* audio = AudioManager::Instance();
    vm->StartFalling();
    // m = 1,2 -> beep 0; 3,4 -> 1; 5.. -> clamped to count - 2 = 2.
    const int expected[] = {0, 0, 1, 1, 2, 2, 2, 2};
    for (int want : expected) {
        vm->BreakSegment(ball);
        // Stops the test here if nothing was played, because back() on an empty list is undefined.
        ASSERT_FALSE(audio->RecentlyPlayedAudioClips().empty());
        EXPECT_EQ(audio->RecentlyPlayedAudioClips().back(), beeps[static_cast<size_t>(want)]);
        StepFrames(1);
    }
}

TEST_F(VornakManagerTest, BreaksCloserThanTenMillisecondsScoreWithoutFeedback) {
    startLevel = 5;
    BuildAndStart();
    vm->StartFalling();
    Haptics::ClearRecorded();
    // Calls BreakSegment without stepping a frame, so game time stands still and the second break
    // below lands at the same moment.
    vm->BreakSegment(ball);
    EXPECT_EQ(vm->GetScoreMultiplier(), 2);
    const size_t vibrations = Haptics::RecordedCount();
    EXPECT_EQ(vibrations, 1u);
    EXPECT_EQ(Haptics::Recorded().back().Pattern, HapticPattern::LightImpact);
    const size_t played = AudioManager::Instance()->RecentlyPlayedAudioClips().size();
    // Same moment of game time: scores, but no beep, no vibration, no multiplier growth.
    vm->BreakSegment(ball);
    EXPECT_EQ(sm->Score(), 2);
    EXPECT_EQ(vm->GetScoreMultiplier(), 2);
    EXPECT_EQ(Haptics::RecordedCount(), vibrations);
    EXPECT_EQ(AudioManager::Instance()->RecentlyPlayedAudioClips().size(), played);
    // The pop-up rule still runs: multiplier 2 is even.
    EXPECT_EQ(score->PopUpCount(), 2);
}

// Right after the 0.5 s delay is set, a break stays silent. The 40 frames last 0.67 s of real
// time, or 0.54 s of game time at the level 1 scale of 0.807, so the delay is over by either clock
// before the second break.
TEST_F(VornakManagerTest, PerBreakVibrationWaitsForEnableHapticAfterSec) {
    BuildAndStart();
    vm->StartFalling();
    vm->EnableHapticAfterSec(0.5f);
    Haptics::ClearRecorded();
    BreakAndStep();
    EXPECT_EQ(Haptics::RecordedCount(), 0u);
    StepFrames(40);
    BreakAndStep();
    EXPECT_EQ(Haptics::RecordedCount(), 1u);
}

// Breaks 1, 6 and 11 pay, and the four between them pay nothing. At level 3 the gains 3, 6 and 9
// are the level times 1, 2 and 3. Only paying breaks show a pop-up, hence three pop-ups for eleven
// broken segments.
TEST_F(VornakManagerTest, NewScoringPaysEveryFifthBreakAndBeepsOnEvery) {
    BuildAndStart([this] {
        // Setting the level in here still works, because BuildAndStart reads startLevel only after
        // this callback has run.
        startLevel = 3;
        vm->UseNewScoreSystem = true;
    });
    vm->StartFalling();
    std::vector<int> gains;
    int last = sm->Score();
    for (int i = 1; i <= 11; ++i) {
        vm->BreakSegment(ball);
        EXPECT_FALSE(AudioManager::Instance()->RecentlyPlayedAudioClips().empty()) << "break " << i;
        StepFrames(1);
        // The gain of a single break is the difference to the score after the previous one, so the
        // zeros in the list are visible as well.
        gains.push_back(sm->Score() - last);
        last = sm->Score();
    }
    const std::vector<int> expected = {3, 0, 0, 0, 0, 6, 0, 0, 0, 0, 9};
    EXPECT_EQ(gains, expected);
    EXPECT_EQ(score->LastPopUpText(), "+9");
    EXPECT_EQ(score->PopUpCount(), 3);
    EXPECT_EQ(vm->NumberOfBrokenSegments(), 11);
}

// The pattern depends on whether the finger is down at the moment of the break, so each break
// follows the input call that sets that state. OnInputStart alone is enough to begin; no separate
// StartFalling is needed.
TEST_F(VornakManagerTest, NewScoringVibratesLightWhileHeldAndHeavyAfterRelease) {
    BuildAndStart([this] { vm->UseNewScoreSystem = true; });
    vm->OnInputStart({0, 0});
    Haptics::ClearRecorded();
    BreakAndStep();
    ASSERT_EQ(Haptics::RecordedCount(), 1u);
    EXPECT_EQ(Haptics::Recorded().back().Pattern, HapticPattern::LightImpact);
    vm->OnInputEnd({0, 0});
    BreakAndStep();
    ASSERT_EQ(Haptics::RecordedCount(), 2u);
    EXPECT_EQ(Haptics::Recorded().back().Pattern, HapticPattern::HeavyImpact);
    // While fever boosts the ball, released or not, breaks stay light.
    PerfectManager::Instance()->IsBoosting = true;
    BreakAndStep();
    EXPECT_EQ(Haptics::Recorded().back().Pattern, HapticPattern::LightImpact);
}

TEST_F(VornakManagerTest, WinningSpreeSetsTheBonusAtSessionAwake) {
    // Only a positive multiple of 3 gives a bonus, namely 1 + upgrade / 3: 6 gives 3 and 9 gives
    // 4. Values between, such as 5 and 8, fall back to 1 instead of keeping the last step.
    const std::pair<int, int> table[] = {{0, 1}, {2, 1}, {3, 2}, {5, 1}, {6, 3}, {8, 1}, {9, 4}};
    BuildAndStart([this] { vm->UseWinningSpree = true; });
    for (auto [upgrade, bonus] : table) {
        Store::SetInt(WinningSpreePanel::UPGRADE_LEVEL, upgrade);
        // With a delay of 0 the new session awakes inside this call, so the bonus can be read on
        // the next line without stepping a frame.
        gm->RestartGame(0.0f);
        EXPECT_EQ(vm->BonusScoreMultiplier, bonus) << "UpgradeLevel " << upgrade;
    }
    // The bonus multiplies the points of a break.
    Store::SetInt(WinningSpreePanel::UPGRADE_LEVEL, 6);
    gm->RestartGame(0.0f);
    vm->StartFalling();
    const int before = sm->Score();
    BreakAndStep();
    // The first break of a combo is worth 1 point at this level, and upgrade level 6 triples it.
    EXPECT_EQ(sm->Score() - before, 3);
    // Without the switch the multiplier keeps its last value.
    vm->UseWinningSpree = false;
    // Level 9 would give a bonus of 4 if it were read, so the 3 found below can only be left over
    // from the earlier session.
    Store::SetInt(WinningSpreePanel::UPGRADE_LEVEL, 9);
    gm->RestartGame(0.0f);
    EXPECT_EQ(vm->BonusScoreMultiplier, 3);
}

TEST_F(VornakManagerTest, WinningSpreeIsUpgradedByCompletionAndResetByRestart) {
    BuildAndStart([this] { vm->UseWinningSpree = true; });
    vm->CompleteLevel();
    EXPECT_EQ(Store::GetInt(WinningSpreePanel::UPGRADE_LEVEL), 1);
    EXPECT_GT(Store::GetInt64(WinningSpreePanel::UPGRADE_TIME), 0);
    vm->UseWinningSpree = false;
    // A completion counts once per session, so a new session is needed before the next
    // CompleteLevel. Restarting through the game manager leaves the stored spree alone; the
    // controller's own RestartGame below is what clears it, even with the switch off.
    gm->RestartGame(0.0f);
    vm->CompleteLevel();
    EXPECT_EQ(Store::GetInt(WinningSpreePanel::UPGRADE_LEVEL), 1);
    vm->Die({0, 0, 0});
    vm->RestartGame();
    EXPECT_EQ(Store::GetInt(WinningSpreePanel::UPGRADE_LEVEL), 0);
    EXPECT_EQ(Store::GetInt(WinningSpreePanel::UPGRADE_TIME), 0);
}

TEST_F(VornakManagerTest, TimeScaleFollowsTheLevelUnlessAccelerating) {
    BuildAndStart();
    // The values fit 0.8 + level / 150, limited to 1: level 15 gives 0.9, level 30 gives 1.0, and
    // level 45 would give 1.1 but stays at 1.
    const std::pair<int, float> table[] = {{1, 0.8066667f}, {15, 0.9f}, {30, 1.0f}, {45, 1.0f}};
    for (auto [level, scale] : table) {
        vm->UseAcceleration = false;
        lm->GoToLevel(level);  // a level change restarts the session
        gm->RestartGame(0.0f);
        EXPECT_NEAR(Time::timeScale, scale, 1e-5f) << "level " << level;
        vm->UseAcceleration = true;
        // The scale is chosen when a session begins, so the changed switch shows only after
        // another restart.
        gm->RestartGame(0.0f);
        EXPECT_EQ(Time::timeScale, 1.0f) << "level " << level;
    }
}

TEST_F(VornakManagerTest, DeathHappensOnce) {
    BuildAndStart();
    // While ad immunity lasts, deaths are not counted, and the deathsCount check below would find
    // 0.
    ads->adImmunity = false;
    SessionLog log;
    Listen(log);
    std::vector<Vector3> deaths;
    vm->OnDie.Add([&](Vector3 p) { deaths.push_back(p); });
    // Opened by hand so that the check after the deaths proves Die closes it.
    feverReady->Open();
    vm->Die({1, 2, 3});
    // A second death in the same run is ignored entirely: one event with the first position, one
    // pause and one counted death.
    vm->Die({4, 5, 6});
    EXPECT_TRUE(feverReady->IsClosed());
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0], Vector3(1, 2, 3));
    EXPECT_TRUE(vm->IsDead);
    EXPECT_TRUE(vm->HasJustDied);
    EXPECT_EQ(gm->State, GameState::Paused);
    EXPECT_EQ(log.pause, 1);
    EXPECT_EQ(ads->deathsCount, 1);
    EXPECT_TRUE(die->IsOpened());
    EXPECT_FALSE(score->IsVisible());
    ASSERT_GE(Haptics::RecordedCount(), 1u);
    EXPECT_EQ(Haptics::Recorded().back().Pattern, HapticPattern::HeavyImpact);
}

TEST_F(VornakManagerTest, WatchedVideoRevivesTheSameRun) {
    BuildAndStart();
    vm->StartFalling();
    BreakAndStep();
    const int kept = sm->Score();
    SessionLog log;
    Listen(log);
    int revived = 0;
    vm->OnRevive.Add([&] { ++revived; });
    vm->Die({0, 0, 0});
    EXPECT_TRUE(die->ReviveButton->ActiveSelf());
    // No outcome was set, so the video counts as watched. The answer arrives inside the click, and
    // the revived state can be checked at once.
    die->OnReviceButtonClick();
    EXPECT_EQ(revived, 1);
    EXPECT_TRUE(fever->IsOpened());
    EXPECT_FALSE(vm->IsDead);
    EXPECT_FALSE(vm->HasJustDied);
    EXPECT_EQ(gm->State, GameState::Playing);
    EXPECT_EQ(log.resume, 1);
    EXPECT_EQ(log.awake, 0);  // no new session
    EXPECT_EQ(sm->Score(), kept);
    EXPECT_TRUE(die->IsClosed());
    EXPECT_TRUE(score->IsOpened());
    // A revive continues the run, so no finished game may be reported to the publisher.
    EXPECT_EQ(SdkRecorder::Count("GameFinished"), 0u);
}

TEST_F(VornakManagerTest, SkippedVideoRestartsTheLevelWithScoreZero) {
    startLevel = 2;
    BuildAndStart();
    // The video now ends without a reward, so the same button that revives in the previous test
    // leads to a restart here.
    PublisherSdk::SetRewardedOutcome(false);
    vm->StartFalling();
    BreakAndStep();
    // Progress and, below, fever time are made non-zero first; otherwise their return to zero
    // would prove nothing.
    lm->AddProgress(30.0f);
    ASSERT_GT(lm->GetCurrentProgress(), 0.0f);
    PerfectManager::Instance()->SetPerfect(3.0f);
    vm->Die({0, 0, 0});
    // Listening begins after the death, so the log holds only the restart: one end, one awake and
    // one start.
    SessionLog log;
    Listen(log);
    die->OnReviceButtonClick();
    EXPECT_EQ(PerfectManager::Instance()->currentPerfectTime, 0.0f);
    EXPECT_EQ(log.end, 1);
    EXPECT_EQ(log.awake, 1);
    EXPECT_EQ(log.start, 1);
    EXPECT_EQ(gm->State, GameState::Playing);
    EXPECT_EQ(sm->Score(), 0);
    EXPECT_EQ(lm->Level(), 2);
    EXPECT_EQ(lm->GetCurrentProgress(), 0.0f);
    EXPECT_FALSE(vm->IsDead);
    EXPECT_TRUE(vm->HasJustDied);  // the next tower is rebuilt
    EXPECT_FALSE(vm->StartedFalling);
    EXPECT_TRUE(start->IsOpened());
    EXPECT_TRUE(die->IsClosed());
}

TEST_F(VornakManagerTest, ReviveCountdownRunsFourSecondsOfGameTime) {
    startLevel = 30;
    BuildAndStart();  // time scale 1
    vm->Die({0, 0, 0});
    ASSERT_TRUE(die->ReviveButton->ActiveSelf());
    // 180 frames are 3 s, and 1 - 3/4 leaves the timer a quarter full. The 62 frames that follow
    // bring the total to 242, or 4.03 s, just past the end of the countdown.
    StepFrames(60 * 3);
    EXPECT_NEAR(die->TimerFill(), 0.25f, 0.01f);
    EXPECT_TRUE(die->ReviveButton->ActiveSelf());
    StepFrames(62);
    EXPECT_FALSE(die->ReviveButton->ActiveSelf());
    // Without a video to offer the button stays hidden, and closing restarts the level.
    vm->Revive();
    die->Close();
    PublisherSdk::SetAdAvailability(AdAvailability::Never);
    vm->Die({0, 0, 0});
    EXPECT_FALSE(die->ReviveButton->ActiveSelf());
    die->Close();
    EXPECT_EQ(gm->State, GameState::Playing);
    EXPECT_TRUE(start->IsOpened());
}

TEST_F(VornakManagerTest, NewEndLevelInterfaceHidesTheClassicContent) {
    GameObject* dieContent = nullptr;
    GameObject* passedContent = nullptr;
    BuildAndStart([&] {
        dieContent = Make("Content", die->GetTransform());
        die->Content = dieContent;
        passedContent = Make("Content", passed->GetTransform());
        passed->Content = passedContent;
    });
    for (bool newUI : {false, true}) {
        // Set before the panels open, since they decide on opening whether to show their content.
        vm->UseNewEndLevelUI = newUI;
        vm->Die({0, 0, 0});
        EXPECT_EQ(dieContent->ActiveSelf(), !newUI);
        // The video succeeds by default, so this click revives the run and the Die of the second
        // round takes effect.
        die->OnReviceButtonClick();
        passed->Open();
        EXPECT_EQ(passedContent->ActiveSelf(), !newUI);
        passed->Close();
    }
}

TEST_F(VornakManagerTest, CompletionOpensTheFlashOnceAndTheLevelPassedPanelOneSecondLater) {
    startLevel = 30;
    BuildAndStart();  // time scale 1
    ads->adImmunity = false;
    int opens = 0, finishes = 0;
    // The openings are counted through the event because the flash is already closed again when
    // CompleteLevel returns, so its state alone could not show that it opened.
    complete->OnPanelOpen.Add([&] { ++opens; });
    vm->OnFinishReached.Add([&] { ++finishes; });
    fever->Open();
    // Two finish colliders report in the same frame.
    vm->CompleteLevel();
    vm->CompleteLevel();
    EXPECT_TRUE(fever->IsClosed());
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(vm->IsCompletingLevel);
    EXPECT_TRUE(complete->IsClosed());  // the flash closes itself when its opening ends
    EXPECT_TRUE(finishCamera->ActiveSelf());
    EXPECT_FALSE(newFinishCamera->ActiveSelf());
    EXPECT_EQ(ads->winsCount, 1);
    EXPECT_EQ(gm->State, GameState::Playing);
    // 57 frames are 0.95 s, just short of the one-second wait, and 4 more make 61 frames, or 1.02
    // s. Testing both sides pins the delay to within a few frames.
    StepFrames(57);
    EXPECT_TRUE(passed->IsClosed());
    StepFrames(4);
    EXPECT_TRUE(passed->IsOpened());
    EXPECT_EQ(SdkRecorder::Count("GameFinished"), 1u);
}

TEST_F(VornakManagerTest, CompletionWaitStretchesWithTheTimeScale) {
    BuildAndStart();  // level 1: time scale 0.80667, so 1 s of game time is 1.24 s of real time
    vm->UseNewLevelTransition = true;
    vm->CompleteLevel();
    EXPECT_TRUE(newFinishCamera->ActiveSelf());
    EXPECT_FALSE(finishCamera->ActiveSelf());
    // 72 frames are 1.2 s of real time but only 0.97 s of game time (1.2 x 0.807), so the panel is
    // still closed. With 4 more frames game time reaches 1.02 s and it opens.
    StepFrames(72);
    EXPECT_TRUE(passed->IsClosed());
    StepFrames(4);
    EXPECT_TRUE(passed->IsOpened());
}

TEST_F(VornakManagerTest, LeavingTheLevelPassedPanelGoesToTheNextLevelOnce) {
    startLevel = 30;
    BuildAndStart();
    DiamondsManager::Instance()->DiamondsToAdd = 7;
    vm->CompleteLevel();
    StepFrames(61);
    ASSERT_TRUE(passed->IsOpened());
    // The pending diamonds are already stored while the panel is open, before anyone closes it.
    // Closing then only has to leave the pending count at 0.
    EXPECT_EQ(Store::GetInt(DiamondsManager::CRYSTALS_KEY), 7);
    SessionLog log;
    Listen(log);
    passed->OnCloseClick();
    // The second click must do nothing; otherwise the level would be 32 and the session log would
    // show two awakes.
    passed->OnCloseClick();
    EXPECT_EQ(lm->Level(), 31);
    EXPECT_EQ(log.awake, 1);
    EXPECT_EQ(DiamondsManager::Instance()->DiamondsToAdd, 0);
    EXPECT_FALSE(finishCamera->ActiveSelf());
    EXPECT_TRUE(start->IsOpened());
    EXPECT_FALSE(vm->IsCompletingLevel);
    // The classic transition rebuilds the tower from the top.
    EXPECT_EQ(vm->GetStartPosition(), Vector3(0.0f));
}

TEST_F(VornakManagerTest, NextLevelWithTheNewTransitionMovesTheStartOneLevelDown) {
    startLevel = 13;  // requirement 180
    BuildAndStart([this] { vm->UseNewLevelTransition = true; });
    vm->GoToNextLevel();
    EXPECT_EQ(lm->Level(), 14);
    EXPECT_FLOAT_EQ(vm->GetStartPosition().y, -180.0f);
    // Level 14 starts at -180 and is 180 long, so it ends at -360. The offsets below give -359,
    // still level 14, then -361, already level 15, and -170, back in level 13.
    EXPECT_EQ(vm->GetLevelOnPosition(vm->GetStartPosition()), 14);
    EXPECT_EQ(vm->GetLevelOnPosition(vm->GetStartPosition() + Vector3(0, -179.0f, 0)), 14);
    EXPECT_EQ(vm->GetLevelOnPosition(vm->GetStartPosition() + Vector3(0, -181.0f, 0)), 15);
    EXPECT_EQ(vm->GetLevelOnPosition(vm->GetStartPosition() + Vector3(0, 10.0f, 0)), 13);
    ball->GetTransform()->SetPosition({0, -200.0f, 0});
    // Makes the target take the ball's new position at once, without a frame. The position read
    // next is relative to the level's start: -200 - (-180) = -20.
    target->UpdatePosition(true);
    EXPECT_FLOAT_EQ(vm->GetBallPosition().y, -20.0f);
}

TEST_F(VornakManagerTest, LevelChangeRestartsOnlyARunningSession) {
    SessionLog log;
    Build();
    Listen(log);
    lm->GoToLevel(3);  // not playing yet: no session
    EXPECT_EQ(log.awake, 0);
    StepFrames(1);
    EXPECT_EQ(log.awake, 1);
    lm->GoToLevel(4);
    // During play a level change ends the current session before awakening the next, so both
    // counts rise.
    EXPECT_EQ(log.end, 1);
    EXPECT_EQ(log.awake, 2);
    vm->Die({0, 0, 0});
    lm->GoToLevel(5);  // paused counts as running
    EXPECT_EQ(log.awake, 3);
    // After EndGame no session is running, so the change to level 6 moves the level but the awake
    // count stays at 3.
    gm->EndGame();
    lm->GoToLevel(6);
    EXPECT_EQ(log.awake, 3);
}

TEST_F(VornakManagerTest, TouchStartsAComboAndClosesTheStartPanel) {
    BuildAndStart();
    // Taken before the controller is switched off and on, as the baseline that shows whether
    // enabling it again adds a second listener.
    const size_t awakeListeners = gm->OnGameAwake.Count();
    ASSERT_TRUE(start->IsOpened());
    // Goes through the panel's event instead of calling the controller, so this also proves that
    // the controller is subscribed.
    input->OnInputStart.Invoke({1, 1});
    EXPECT_TRUE(vm->HasInputStarted());
    EXPECT_TRUE(vm->StartedFalling);
    EXPECT_TRUE(start->IsClosed());
    input->OnInputEnd.Invoke({1, 1});
    EXPECT_FALSE(vm->HasInputStarted());
    // A disabled controller stops listening to the finger.
    vm->SetEnabled(false);
    input->OnInputStart.Invoke({1, 1});
    EXPECT_FALSE(vm->HasInputStarted());
    // Enabled again it listens once more, and prepares each session once, not twice.
    vm->SetEnabled(true);
    input->OnInputStart.Invoke({1, 1});
    EXPECT_TRUE(vm->HasInputStarted());
    EXPECT_EQ(gm->OnGameAwake.Count(), awakeListeners);
    // Session end clears StartedFalling and the shared materials.
    skins->SharedMaterialsDictionary["x"] = nullptr;
    gm->EndGame();
    EXPECT_FALSE(vm->StartedFalling);
    EXPECT_TRUE(skins->SharedMaterialsDictionary.empty());
}

TEST_F(VornakManagerTest, SwitchPropertiesCarryTheirSideEffects) {
    auto extra = std::make_shared<Skin>("Extra");
    GameObject* gradient = nullptr;
    BuildAndStart([&] {
        vm->NewSkins = {extra};
        gradient = Make("Gradient");
        vm->Gradient = gradient;
    });
    // Switched off first and then on, so both directions are seen whatever the default is.
    vm->SetUseGradient(false);
    EXPECT_FALSE(gradient->ActiveSelf());
    vm->SetUseGradient(true);
    EXPECT_TRUE(gradient->ActiveSelf());
    EXPECT_TRUE(vm->UseGradient());
    // The new skins are appended after the existing "Test" skin, giving 1 + 1 = 2, and switching
    // off removes them again.
    vm->SetUseNewTowerColors(true);
    ASSERT_EQ(skins->Skins().size(), 2u);
    EXPECT_EQ(skins->Skins()[1], extra);
    vm->SetUseNewTowerColors(false);
    EXPECT_EQ(skins->Skins().size(), 1u);
}

TEST_F(VornakManagerTest, DeathExplosionTakesTheSkinsBallColour) {
    ParticleSystem* particles = nullptr;
    BuildAndStart([&] {
        auto* go = Make("Die Particles");
        particles = go->AddComponent<ParticleSystem>();
        // Particles that played by themselves on waking would make the final IsPlaying check pass
        // without the explosion.
        particles->PlayOnAwake = false;
        auto* renderer = go->AddComponent<ParticleSystemRenderer>();
        // The renderer gets its own copy, so colouring it in this test leaves the shared default
        // material unchanged.
        renderer->SetSharedMaterial(Material::Copy(*ParticleSystemRenderer::DefaultMaterial()));
        vm->DieParticles = particles;
    });
    vm->Die({2, -5, 1});
    auto m = particles->GetComponent<ParticleSystemRenderer>()->SharedMaterial();
    const Color ball(0.8f, 0.4f, 0.2f, 1.0f);
    EXPECT_EQ(m->GetColor("_BaseColor"), ball);
    // The glow is a quarter of the ball colour, so the red channel 0.8 becomes 0.2.
    EXPECT_EQ(m->GetColor("_EmissionColor"), ball / 4.0f);
    EXPECT_EQ(particles->GetTransform()->Position(), Vector3(2, -5, 1));
    EXPECT_TRUE(particles->IsPlaying());
}

TEST_F(VornakManagerTest, SdkCallsOfARunAreRecordedInOrder) {
    startLevel = 7;
    BuildAndStart();
    vm->StartFalling();
    BreakAndStep();  // 1 point each at the start of a combo
    BreakAndStep();
    vm->Die({0, 0, 0});
    // This call is itself recorded by the SDK recorder, which is why it is erased from the list
    // before the comparison.
    PublisherSdk::SetAdAvailability(AdAvailability::Never);
    die->Close();  // gives up: restart
    vm->StartFalling();
    BreakAndStep();
    vm->CompleteLevel();

    // The order within each group matters too. A completion sends a progression event before the
    // custom event and GameFinished, while a failure sends no progression event.
    const std::vector<std::string> expected = {
        "publisher/GameStarted",      "analytics/ProgressionEvent",  // first session
        "publisher/CustomEvent",      "publisher/GameFinished",      // Level Fail
        "publisher/GameStarted",      "analytics/ProgressionEvent",  // restarted session
        "analytics/ProgressionEvent", "publisher/CustomEvent",      "publisher/GameFinished",  // completion
    };
    std::vector<std::string> calls = SdkCalls();
    std::erase(calls, "publisher/SetAdAvailability");
    EXPECT_EQ(calls, expected);

    std::vector<nlohmann::json> rs;
    // Of the nine calls above this drops the two GameStarted, leaving seven. Indices 0 to 2 are
    // the first run, 3 is the restarted session's start and 4 to 6 are its completion.
    for (const auto& r : SdkRecorder::Records())
        if (r["call"] == "ProgressionEvent" || r["call"] == "CustomEvent" || r["call"] == "GameFinished")
            rs.push_back(r);
    // Must stop the test on a mismatch, because the checks below index up to rs[6].
    ASSERT_EQ(rs.size(), 7u);
    const std::string version = Application::version;
    EXPECT_EQ(rs[0]["status"], "Start");
    EXPECT_EQ(rs[0]["progression01"], version);
    // The level is padded with zeros to five digits, so 7 is sent as "00007".
    EXPECT_EQ(rs[0]["progression02"], "00007");
    EXPECT_FALSE(rs[0].contains("score"));
    EXPECT_EQ(rs[1]["eventName"], "Level Fail");
    EXPECT_EQ(rs[1]["properties"], (nlohmann::json{{"Level", 7}, {"Score", 2}}));
    // Arguments that were not given are absent from the record altogether, so the test looks for
    // the key and not for a null value.
    EXPECT_FALSE(rs[1].contains("eventType"));
    EXPECT_FALSE(rs[1].contains("providers"));
    EXPECT_EQ(rs[2]["levelComplete"], false);
    EXPECT_EQ(rs[2]["score"], 2);
    EXPECT_EQ(rs[4]["status"], "Complete");
    EXPECT_EQ(rs[4]["progression02"], "00007");
    // Only the restarted run counts: the 2 points from before the death are gone, and one break
    // has scored 1.
    EXPECT_EQ(rs[4]["score"], 1);
    EXPECT_EQ(rs[5]["eventName"], "Level Complete");
    EXPECT_EQ(rs[5]["properties"], (nlohmann::json{{"Level", 7}, {"Score", 1}}));
    EXPECT_EQ(rs[6]["levelComplete"], true);
    EXPECT_EQ(rs[6]["score"], 1);
}

TEST_F(VornakManagerTest, CylinderFollowsTheTemplateRadiusAndBreathesWithTheScaleCurve) {
    BuildAndStart([this] {
        // Set before the controller wakes, so 2 is the base width to which the ring radius and the
        // breathing are added.
        cylinder->GetTransform()->SetLocalScale({2, 10, 2});
        auto* segments = Make("Segments Manager")->AddComponent<SegmentsManager>();
        SegmentsSettings ring;
        ring.CylinderRadius = 0.5f;
        segments->Segments = {ring};
        segments->ScaleCurvces = {AnimationCurve::Linear(0, 0, 1, 1)};
    });
    // 75 units down is half-way through the 150-unit period.
    ball->GetTransform()->SetPosition({0, -75.0f, 0});
    target->UpdatePosition(true);
    // The break itself refreshes the scale, so no frame is stepped before reading it.
    vm->BreakSegment(ball);
    const Vector3 s = cylinder->GetTransform()->LocalScale();
    // Base 2 plus ring radius 0.5 plus 0.25 of breathing, at a point where the linear curve reads
    // 0.5. The height does not take part and stays at 10.
    EXPECT_NEAR(s.x, 2.0f + 0.5f + 0.25f, 1e-4f);
    EXPECT_NEAR(s.y, 10.0f, 1e-6f);
    EXPECT_NEAR(s.z, 2.0f + 0.5f + 0.25f, 1e-4f);
    // One period further down it breathes the same.
    ball->GetTransform()->SetPosition({0, -225.0f, 0});
    target->UpdatePosition(true);
    vm->BreakSegment(ball);
    EXPECT_NEAR(cylinder->GetTransform()->LocalScale().x, 2.75f, 1e-4f);
}

}  // namespace
}  // namespace vornak
