// Fever: the meter's distance, its feed and drain, the three variants with their timelines, the
// powerup, and what the session and the finish do to it.

#include "ball/PerfectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BreakerFixture.h"
#include "ball/UpdatePerfectBehaviour.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"

namespace vornak::balltest {
namespace {

// Moves a feeder object by hand and checks the fever meter, its flags, and the order and time of
// the events the manager raises. A test calls Start, which wires the scene and begins listening,
// and most then use Touch and MoveFeeder; a move reaches the meter when the next frame runs.
// Frames are 0.02 s long, so waits are given as frame counts and compared with the game clock.
// Loops over several cases rebuild the scene with TearDown and SetUp, which leaves members
// declared here, such as the log, as they were.
class PerfectManagerTest : public BreakerFixture {
protected:
    // Records the fever events with the game time they came at.
    struct Log {
        std::vector<std::string> events;
        std::vector<float> times;
    };
    // Call it once for each built scene; a second call on the same manager would log its events
    // twice.
    void Listen() {
        pm->OnPerfectStartPreparing.Add([this] { Note("preparing"); });
        pm->OnPerfectStart.Add([this] { Note("start"); });
        pm->OnPerfectEnd.Add([this] { Note("end"); });
    }
    void Note(const char* what) {
        log.events.push_back(what);
        log.times.push_back(Time::time);
    }
    // The wiring is done before configure runs, so a test can still change it. Listening begins
    // last, so events raised while the scene starts up are not in the log.
    template <typename F>
    void Start(F configure) {
        BuildAndStart([&] {
            feeder = Make("Feeder")->AddComponent<UpdatePerfectBehaviour>();
            vignette = Make("Vignette")->AddComponent<SpriteRenderer>();
            vignette->GetGameObject()->SetActive(false);
            pm->Vignette = vignette;
            target = Make("Perfect Target");
            pm->PerfectTarget = target->GetTransform();
            configure();
        });
        Listen();
    }
    void Start() {
        Start([] {});
    }
    // A first touch of the session, without moving the feeder.
    void Touch() {
        // The feeder's input alone is not enough:
        // MeterStandsStillBeforeTheFirstTouchAndOnRewardLevels raises hasInputStarted without
        // StartFalling, and the meter does not move.
        vm->StartFalling();
        feeder->OnInputStart(Vector2(0.0f));
    }
    void MoveFeeder(float dy) {
        Transform* t = feeder->GetTransform();
        t->SetPosition(t->Position() + Vector3(0.0f, dy, 0.0f));
    }

    Log log;
    UpdatePerfectBehaviour* feeder = nullptr;
    SpriteRenderer* vignette = nullptr;
    GameObject* target = nullptr;
};

// The distance does not keep a fixed share of the height: 60 of 150 is 0.4, 99 of 300 is 0.33 and
// 120 of 500 is 0.24.
TEST_F(PerfectManagerTest, DistanceFollowsTheLevelHeightWithinItsBounds) {
    struct Case {
        float required, distance;
    };
    for (const Case& c : {Case{150.0f, 60.0f}, Case{300.0f, 99.0f}, Case{500.0f, 120.0f}}) {
        SCOPED_TRACE(c.required);
        TearDown();
        SetUp();
        Build();
        lm->LevelProgressRequirements = {{1, c.required}};
        Frame();
        EXPECT_NEAR(pm->GetPerfectDistance(), c.distance, 1e-4f);
    }
}

TEST_F(PerfectManagerTest, DescentWhileHoldingFillsTheMeterAndARiseEmptiesIt) {
    Start();
    Touch();
    Frame();
    // 60 units fill the meter at level height 150.
    MoveFeeder(-15.0f);
    Frame();
    EXPECT_NEAR(pm->currentPerfectTime, 0.25f, 1e-5f);
    // A rise costs at the rate a descent pays: 6 / 60 = 0.1, so 0.25 falls to 0.15.
    MoveFeeder(6.0f);
    Frame();
    EXPECT_NEAR(pm->currentPerfectTime, 0.15f, 1e-5f);
    // Never below zero: the manager clears what a rise took too much before the next feed.
    MoveFeeder(30.0f);
    // The first frame takes 30 / 60 = 0.5 from 0.15, the second clears the -0.35 left. Without
    // that, the 6 units below would end at -0.25 and not at 0.1.
    Frame(2);
    EXPECT_EQ(pm->currentPerfectTime, 0.0f);
    MoveFeeder(-6.0f);
    Frame();
    EXPECT_NEAR(pm->currentPerfectTime, 0.1f, 1e-5f);
}

TEST_F(PerfectManagerTest, ReleasedHalfMeterDrainsInThreeSeconds) {
    Start();
    Touch();
    MoveFeeder(-30.0f);
    Frame();
    ASSERT_NEAR(pm->currentPerfectTime, 0.5f, 1e-5f);
    feeder->OnInputEnd(Vector2(0.0f));
    // Half a meter in 3 s is a drain of 1/6 per second, so 1.5 s take 0.25.
    Frame(75);  // 1.5 s
    EXPECT_NEAR(pm->currentPerfectTime, 0.25f, 1e-4f);
    Frame(75);
    EXPECT_NEAR(pm->currentPerfectTime, 0.0f, 1e-4f);
}

TEST_F(PerfectManagerTest, MeterStandsStillBeforeTheFirstTouchAndOnRewardLevels) {
    struct Case {
        const char* name;
        bool touched;
        int rewardPeriod;
    };
    for (const Case& c : {Case{"no touch yet", false, -1}, Case{"reward level", true, 1}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        log = {};
        Start([&] { dm->RewardLevelPeriod = c.rewardPeriod; });
        // A value in the middle shows both faults: a feed would raise it, a drain would lower it.
        pm->currentPerfectTime = 0.5f;
        if (c.touched) Touch();
        // Raised by hand, so that in the untouched case too a finger is down and only the session
        // that has not begun holds the meter back.
        feeder->hasInputStarted = true;
        MoveFeeder(-100.0f);
        Frame();
        feeder->hasInputStarted = false;
        // Released for 1.2 s, a draining meter would lose 1.2 / 6 = 0.2.
        Frame(60);
        EXPECT_EQ(pm->currentPerfectTime, 0.5f);
        EXPECT_FALSE(pm->isPerformingPerfect);
        EXPECT_TRUE(log.events.empty());
    }
}

TEST_F(PerfectManagerTest, PerfectOffFreezesTheMeter) {
    Start([&] { pm->PerfectOff = true; });
    Touch();
    MoveFeeder(-100.0f);
    Frame(10);
    EXPECT_EQ(pm->currentPerfectTime, 0.0f);
}

// ---- the variants -------------------------------------------------------------------------------

TEST_F(PerfectManagerTest, AutomaticFeverLastsAFifthOfASecondAndRestartsWhileFull) {
    Start();
    Touch();
    MoveFeeder(-60.0f);
    // One frame both fills the meter and starts the fever: this variant raises preparing and start
    // together, with no slow-down and no boost.
    Frame();
    ASSERT_EQ(log.events, (std::vector<std::string>{"preparing", "start"}));
    const float started = log.times.back();
    EXPECT_TRUE(pm->isPerformingPerfect);
    EXPECT_FALSE(pm->IsBoosting);
    EXPECT_FALSE(pm->IsPreparingPerfect);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(score->LastPopUpType(), TextPopUpType::Perfect);
    EXPECT_EQ(score->LastPopUpText(), "PERFECT!");
    EXPECT_TRUE(notReady->IsOpened());

    // Nine frames are 0.18 s; the tenth reaches 0.2 s and ends the fever.
    Frame(9);
    EXPECT_TRUE(pm->isPerformingPerfect);
    Frame();
    ASSERT_GE(log.events.size(), 3u);
    EXPECT_EQ(log.events[2], "end");
    EXPECT_NEAR(log.times[2] - started, 0.2f, 1e-4f);

    // The full meter does not drain, so fever starts again at once.
    feeder->OnInputEnd(Vector2(0.0f));
    Frame();
    EXPECT_TRUE(pm->isPerformingPerfect);
    EXPECT_EQ(log.events.back(), "start");
    EXPECT_GE(pm->currentPerfectTime, 1.0f);
    // One fever to the player: the restart throws no second pop-up and plays no second sound.
    EXPECT_EQ(pm->FeverAnnouncements, 1);
    const int popUps = score->PopUpCount();
    // These 0.6 s leave room for several fevers of 0.2 s, and still neither count may grow.
    Frame(30);
    EXPECT_EQ(pm->FeverAnnouncements, 1);
    EXPECT_EQ(score->PopUpCount(), popUps);
    // Once the meter is empty again, the next fever is a new one.
    pm->ResetPerfectMeter();
    // Gives the fever still running when the meter was emptied 0.4 s to end, before a new charge
    // is set.
    Frame(20);
    pm->SetPerfect(1.0f);
    MoveFeeder(-1.0f);
    Frame(2);
    EXPECT_EQ(pm->FeverAnnouncements, 2);
}

TEST_F(PerfectManagerTest, ButtonFeverWaitsForThePressThenFreezesChargesAndBoosts) {
    Start([&] { pm->IsActivateable = true; });
    Time::timeScale = 0.8f;  // a slowed level
    Touch();
    MoveFeeder(-60.0f);
    Frame();
    EXPECT_TRUE(ready->IsOpened());
    EXPECT_FALSE(pm->IsPreparingPerfect);
    EXPECT_TRUE(log.events.empty());
    start->Open();

    panel->ActivatePerfect();
    EXPECT_TRUE(pm->IsPreparingPerfect);
    EXPECT_EQ(log.events, (std::vector<std::string>{"preparing"}));
    // The charge is spent at once.
    EXPECT_EQ(pm->currentPerfectTime, 0.0f);
    EXPECT_TRUE(notReady->IsOpened());
    EXPECT_TRUE(start->IsClosed());
    EXPECT_TRUE(vignette->GetGameObject()->ActiveSelf());

    // 0.2 s of real time to a standstill, with the physics step shrinking alike.
    const float targetY = target->GetTransform()->Position().y;
    // Five frames are half of the slow-down, so the pace is 0.8 * 0.5 = 0.4 and the physics step
    // 0.02 * 0.4 = 0.008.
    Frame(5);
    EXPECT_NEAR(Time::timeScale, 0.8f * 0.5f, 0.02f);
    EXPECT_NEAR(Time::fixedDeltaTime, 0.02f * Time::timeScale, 1e-5f);
    Frame(5);
    EXPECT_NEAR(Time::timeScale, 0.0f, 1e-5f);
    const float frozenAt = Time::time;
    // 1 s of charge: the world stands still and the ball rises two units.
    Frame(49);
    // At 49 frames 0.98 s of the charge have passed; the next frame completes it. The charge has
    // to count real time, because the game clock stands still.
    EXPECT_TRUE(pm->IsPreparingPerfect);
    EXPECT_NEAR(Time::time, frozenAt, 1e-5f);
    EXPECT_NEAR(target->GetTransform()->Position().y, targetY + 2.0f, 1e-3f);
    Frame();
    EXPECT_EQ(log.events, (std::vector<std::string>{"preparing", "start"}));
    EXPECT_FLOAT_EQ(Time::timeScale, 0.8f);
    // The physics step is what it was, not shrunk by the level's pace.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.02f);
    EXPECT_TRUE(pm->isPerformingPerfect);
    EXPECT_TRUE(pm->IsBoosting);
    EXPECT_TRUE(pm->IsPerformingActivateablePerfect());

    // 1.5 s of scaled boost, then 0.2 s of fever without it.
    const float boostStart = Time::time;
    while (pm->IsBoosting) Frame();
    // The flag is read between frames, so the end may be seen a little late; the tolerance allows
    // for that.
    EXPECT_NEAR(Time::time - boostStart, 1.5f, 0.02f);
    EXPECT_TRUE(pm->isPerformingPerfect);
    while (pm->isPerformingPerfect) Frame();
    EXPECT_NEAR(Time::time - boostStart, 1.7f, 0.02f);
    EXPECT_EQ(log.events.back(), "end");
    // The vignette faded out and went away.
    EXPECT_FALSE(vignette->GetGameObject()->ActiveSelf());
    EXPECT_NEAR(vignette->Color.a, 0.0f, 1e-5f);
}

TEST_F(PerfectManagerTest, AutoStartedButtonFeverSpendsTheChargeAfterTheCharge) {
    Start([&] {
        pm->IsActivateable = true;
        vm->UseAutoFever = true;
    });
    Touch();
    MoveFeeder(-60.0f);
    Frame();
    EXPECT_FALSE(ready->IsOpened());
    ASSERT_TRUE(pm->IsPreparingPerfect);
    // A press spends the charge at once, but the automatic start keeps the meter full until the
    // charging phase is over.
    EXPECT_GE(pm->currentPerfectTime, 1.0f);
    feeder->OnInputEnd(Vector2(0.0f));
    Frame(60);
    EXPECT_TRUE(pm->isPerformingPerfect);
    EXPECT_TRUE(pm->IsBoosting);
    EXPECT_EQ(pm->currentPerfectTime, 0.0f);
}

TEST_F(PerfectManagerTest, FeverOnStartButtonStartsFeverWithAnEmptyMeterAndLeavesItAlone) {
    Start([&] { pm->IsActivateable = true; });
    panel->ShowFeverOnStartButton();
    pm->currentPerfectTime = 0.5f;
    panel->OnFeverOnStartClick();
    EXPECT_TRUE(vm->StartedFalling);
    EXPECT_TRUE(pm->IsPreparingPerfect);
    EXPECT_FALSE(panel->FeverOnStart->ActiveSelf());
    // The pace falls from 1 to 0 in 0.2 s, about 0.1 s of game time, which at 1/6 per second
    // drains some 0.017. The standstill drains nothing.
    Frame(60);
    EXPECT_TRUE(pm->isPerformingPerfect);
    // Only the slow-down's few scaled moments drained it; the press did not spend it.
    EXPECT_GT(pm->currentPerfectTime, 0.45f);
}

TEST_F(PerfectManagerTest, ActivateNeedsAFullMeter) {
    Start([&] { pm->IsActivateable = true; });
    Touch();
    pm->currentPerfectTime = 0.9f;
    panel->ActivatePerfect();
    EXPECT_FALSE(pm->IsPreparingPerfect);
    EXPECT_TRUE(log.events.empty());
}

// ---- powerup ------------------------------------------------------------------------------------

TEST_F(PerfectManagerTest, PowerupBoostsHalfASecondAndEndsAfterSevenTenths) {
    Start();
    pm->PerformPowerup();
    // A powerup has no charging phase, so start comes without preparing.
    EXPECT_EQ(log.events, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(pm->isPerformingPerfect);
    EXPECT_TRUE(pm->IsPerformingPowerup);
    EXPECT_TRUE(pm->IsBoosting);
    EXPECT_TRUE(vignette->GetGameObject()->ActiveSelf());
    const float began = Time::time;

    // A fever cannot start and a second powerup does nothing while it runs.
    Touch();
    // Enough descent to fill the meter, so a fever would begin here if the powerup did not hold it
    // back.
    MoveFeeder(-60.0f);
    pm->PerformPowerup();
    Frame(24);
    EXPECT_TRUE(pm->IsBoosting);
    Frame();
    EXPECT_FALSE(pm->IsBoosting);
    EXPECT_EQ(log.events, (std::vector<std::string>{"start", "end"}));
    EXPECT_NEAR(log.times[1] - began, 0.5f, 1e-4f);
    // The end event marks the end of the boost at 0.5 s, while this flag stays up for ten more
    // frames. A listener must not take the event to mean that the flag is down.
    EXPECT_TRUE(pm->isPerformingPerfect);
    Frame(10);
    EXPECT_FALSE(pm->isPerformingPerfect);
    EXPECT_FALSE(pm->IsPerformingPowerup);
    EXPECT_NEAR(Time::time - began, 0.7f, 1e-4f);

    // The vignette stays 0.2 s, then fades over 1 s (real time) and goes away.
    Frame(40);
    // Counted from the end of the boost, the vignette goes at 0.5 + 0.2 + 1 = 1.7 s, which is
    // frame 85. Here 25 + 10 + 40 = 75 have passed.
    EXPECT_TRUE(vignette->GetGameObject()->ActiveSelf());
    Frame(10);
    EXPECT_FALSE(vignette->GetGameObject()->ActiveSelf());
}

TEST_F(PerfectManagerTest, PowerupDuringFeverDoesNothing) {
    Start();
    pm->PerformPerfect();
    ASSERT_TRUE(pm->isPerformingPerfect);
    log = {};
    pm->PerformPowerup();
    EXPECT_FALSE(pm->IsPerformingPowerup);
    EXPECT_TRUE(log.events.empty());
}

// ---- session, finish, flags --------------------------------------------------------------------

TEST_F(PerfectManagerTest, SessionAwakeKeepsTheChargeOnlyForTheButtonVariant) {
    // The charge survives when the button variant is on and both the automatic start and the reset
    // on level end are off; each other row changes one of these three.
    struct Case {
        const char* name;
        bool activateable, autoFever, resetOnLevelEnd;
        float after;
    };
    const Case cases[] = {
        {"automatic", false, false, false, 0.0f},
        {"button", true, false, false, 0.7f},
        {"auto-started button", true, true, false, 0.0f},
        {"button, reset on level end", true, false, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Start([&] {
            pm->IsActivateable = c.activateable;
            vm->UseAutoFever = c.autoFever;
            vm->ResetPerfectOnLevelEnd = c.resetOnLevelEnd;
        });
        pm->currentPerfectTime = 0.7f;
        gm->RestartGame(0.0f);
        EXPECT_FLOAT_EQ(pm->currentPerfectTime, c.after);
    }
}

TEST_F(PerfectManagerTest, FinishEndsAButtonFeverButNotItsSequence) {
    Start([&] { pm->IsActivateable = true; });
    pm->PerformPerfect();
    Frame(60);
    ASSERT_TRUE(pm->isPerformingPerfect);
    vm->CompleteLevel();
    EXPECT_FALSE(pm->isPerformingPerfect);
    EXPECT_EQ(log.events.back(), "end");
    // The sequence runs on and raises the end once more.
    const size_t ends = std::count(log.events.begin(), log.events.end(), "end");
    // The rest of the sequence takes at most 1.5 + 0.2 s, or 85 frames, so 120 see it out.
    // Listeners must bear two end events for one button fever.
    Frame(120);
    EXPECT_EQ(static_cast<size_t>(std::count(log.events.begin(), log.events.end(), "end")), ends + 1);
}

TEST_F(PerfectManagerTest, StopPerfectClearsTheFlagsOnly) {
    Start();
    pm->PerformPowerup();
    pm->StopPerfect();
    EXPECT_FALSE(pm->isPerformingPerfect);
    EXPECT_FALSE(pm->IsBoosting);
    EXPECT_TRUE(pm->IsPerformingPowerup);
    // The powerup's own sequence lowers IsPerformingPowerup at 0.7 s, after 35 frames; StopPerfect
    // leaves that sequence running.
    Frame(40);
    EXPECT_FALSE(pm->IsPerformingPowerup);
}

TEST_F(PerfectManagerTest, ASecondStartDuringTheChargeIsIgnored) {
    Start([&] { pm->IsActivateable = true; });
    pm->PerformPerfect();
    Frame(20);
    ASSERT_NEAR(Time::timeScale, 0.0f, 1e-5f);
    // The pace is 0 at this moment, so a second sequence that took it as the pace to give back
    // would leave the world frozen. The checks below would show that.
    panel->OnFeverOnStartClick();
    Frame(60);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "preparing"), 1);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.02f);
}

TEST_F(PerfectManagerTest, DisablingDuringTheChargeGivesTheWorldItsPaceBack) {
    Start([&] { pm->IsActivateable = true; });
    pm->PerformPerfect();
    Frame(20);
    ASSERT_NEAR(Time::timeScale, 0.0f, 1e-5f);
    pm->SetEnabled(false);
    // No frame runs in between, so disabling itself gives both values back, not a later step of
    // the sequence.
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.02f);
}

// ---- the meter on screen -----------------------------------------------------------------------

TEST_F(PerfectManagerTest, PanelShowsTheMeterOnlyDuringPlay) {
    Start();
    Frame();
    EXPECT_TRUE(panel->IsClosed());  // not fallen yet
    Touch();
    MoveFeeder(-30.0f);
    Frame(2);
    EXPECT_TRUE(panel->IsOpened());
    EXPECT_NEAR(panel->FillAmount(), 0.5f, 0.01f);
    // Both gauges receive the value whatever the variant is; only the variant's own one is active.
    EXPECT_NEAR(panel->FillAmountActivateable(), 0.5f, 0.01f);
    EXPECT_TRUE(panel->RegularPerfect->ActiveSelf());
    EXPECT_FALSE(panel->ActivateablePerfect->ActiveSelf());

    vm->Die(Vector3(0.0f));
    Frame();
    EXPECT_TRUE(panel->IsClosed());
}

TEST_F(PerfectManagerTest, PanelWithoutItsImagesStaysAsItIs) {
    Start();
    panel->HitCountText = nullptr;
    Touch();
    MoveFeeder(-30.0f);
    Frame(2);
    EXPECT_TRUE(panel->IsClosed());
    EXPECT_EQ(panel->FillAmount(), 0.0f);
}

TEST_F(PerfectManagerTest, FeverFadesThePerfectTextAndResetsTheHitCount) {
    Start();
    panel->HitCount = 4;
    pm->PerformPerfect();
    EXPECT_EQ(panel->HitCount, 0);
    Frame(15);
    EXPECT_NEAR(panel->PerfectTextAlpha(), 0.0f, 1e-5f);
    panel->ShowText();
    Frame(15);
    EXPECT_NEAR(panel->PerfectTextAlpha(), 1.0f, 1e-5f);
}

TEST_F(PerfectManagerTest, NearMissPunchesTheMeterOfTheVariant) {
    for (bool activateable : {false, true}) {
        SCOPED_TRACE(activateable);
        TearDown();
        SetUp();
        Start([&] { pm->IsActivateable = activateable; });
        panel->NearMiss();
        // The regular meter is punched in both variants, the activateable one only in its own.
        EXPECT_EQ(Tweens::CountTweensOf(panel->RegularPerfect->GetTransform()), 1);
        EXPECT_EQ(Tweens::CountTweensOf(panel->ActivateablePerfect->GetTransform()), activateable ? 1 : 0);
        Frame(3);  // early in the first swing
        const float reach = std::abs(panel->RegularPerfect->GetTransform()->LocalScale().x - 1.0f);
        EXPECT_GT(reach, 0.0f);
        // The button variant swings far less: at most 0.1 away from a scale of 1, against 1.2 in
        // the automatic one.
        EXPECT_LE(reach, activateable ? 0.1f + 1e-4f : 1.2f + 1e-4f);
    }
}

}  // namespace
}  // namespace vornak::balltest
