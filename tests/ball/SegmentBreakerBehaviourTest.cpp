// The breaker on a ball that hovers over parts placed under it: what breaks, what kills at once,
// what starts the grace period and how long it lasts, fever, the finish, and the marks it leaves.

#include "ball/SegmentBreakerBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BreakerFixture.h"
#include "ball/JumpingBehaviour.h"
#include "ball/UpdatePerfectBehaviour.h"
#include "core/InputPanel.h"
#include "platform/core/AllocCounter.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tweens.h"
#include "scene/SceneLook.h"
#include "skins/SkinsManager.h"
#include "tower/DecalBehaviour.h"
#include "tower/PartCutterBehaviour.h"
#include "tower/SimpleDecal.h"

namespace vornak::balltest {
namespace {

// Sets tagged parts under a ball that stays in place, presses or releases, runs frames and checks
// what the breaker did to the part, the level and its own flags. Whether a hold has already broken
// something decides much of the outcome, so HoldAndBreakOne brings a test to that state.
// BuildAndStart has to come before CountBreaks, Press and MakePart, since they act on the built
// scene. The derived marks fixture adds decals and counts them through the object pool, for the
// tests of decals, splashes, cutter, crash particles and allocations.
class SegmentBreakerTest : public BreakerFixture {
protected:
    int Breaks() const { return breaks; }
    // Call it once for each built scene, since a second listener would count a break twice. It
    // also counts the part that HoldAndBreakOne breaks, so tests set the counter back after that
    // helper.
    void CountBreaks() {
        vm->OnSegmentBroke.Add([this](Vector3) { ++breaks; });
    }
    // A hold that has broken one part already: the part is under the ball at touch-down.
    void HoldAndBreakOne() {
        Part first = MakePart("Jump Platform");
        Press();
        Frame();
        // A failed ASSERT leaves only this helper; the calling test runs on. On success the finger
        // is still down, so the next obstacle is met by a hold that has broken a part.
        ASSERT_FALSE(first.go->ActiveSelf());
        ASSERT_TRUE(breaker->hasTouchedTheTower);
    }

    // TearDown and SetUp called by hand do not make a new test object, so loops over cases must
    // set this to zero themselves.
    int breaks = 0;
};

TEST_F(SegmentBreakerTest, FollowsTheInputPanelWhileEnabled) {
    InputPanel* input = nullptr;
    UpdatePerfectBehaviour* feeder = nullptr;
    BuildAndStart([&] {
        input = Make("Input Panel")->AddComponent<InputPanel>();
        feeder = ball->AddComponent<UpdatePerfectBehaviour>();
    });
    // Moves the clock on from its start, so that the touch time compared below is not simply zero.
    Frame(3);
    input->OnInputStart.Invoke(Vector2(0.0f));
    EXPECT_TRUE(breaker->hasInputStarted);
    EXPECT_TRUE(feeder->hasInputStarted);
    EXPECT_FLOAT_EQ(breaker->timeInputStarted, Time::time);
    input->OnInputEnd.Invoke(Vector2(0.0f));
    EXPECT_FALSE(breaker->hasInputStarted);
    EXPECT_FALSE(feeder->hasInputStarted);

    breaker->SetEnabled(false);
    feeder->SetEnabled(false);
    // The panel's events must no longer reach a disabled behaviour, so the flags stay down
    // although the same event is raised again.
    input->OnInputStart.Invoke(Vector2(0.0f));
    EXPECT_FALSE(breaker->hasInputStarted);
    EXPECT_FALSE(feeder->hasInputStarted);
}

// ---- the outcome table --------------------------------------------------------------------------

enum class Outcome { Breaks, ImmediateDeath, DelayedDeath, Completes, Nothing };

// One situation under the ball and the single outcome expected of it. The settings go in before
// the scene starts, the touch comes next and the part last.
struct OutcomeRow {
    const char* name;
    // The tag handed to MakePart, which tells the breaker what kind of part it meets.
    const char* under;
    bool holding;
    // Takes precedence over holding in the test, because HoldAndBreakOne presses by itself.
    bool brokeBefore;
    bool firstBlockDelayDeath;
    bool dieOneHit;
    Outcome outcome;
};

// The finish completes the level whether the ball holds or bounces. An obstacle kills at once on
// the first contact of a hold, but gives a grace after a break or with the first-block setting.
// One-hit death cancels that grace and kills even a bouncing ball.
const OutcomeRow OUTCOMES[] = {
    {"part, first of the hold", "Jump Platform", true, false, false, false, Outcome::Breaks},
    {"part, after a break", "Jump Platform", true, true, false, false, Outcome::Breaks},
    {"obstacle, first of the hold", "Obstacle", true, false, false, false, Outcome::ImmediateDeath},
    {"obstacle, after a break", "Obstacle", true, true, false, false, Outcome::DelayedDeath},
    {"obstacle, first, first-block grace", "Obstacle", true, false, true, false, Outcome::DelayedDeath},
    {"obstacle, first, one-hit death", "Obstacle", true, false, false, true, Outcome::ImmediateDeath},
    {"obstacle, after a break, one-hit death", "Obstacle", true, true, false, true, Outcome::ImmediateDeath},
    {"finish, first of the hold", "finish", true, false, false, false, Outcome::Completes},
    {"finish, after a break", "finish", true, true, false, false, Outcome::Completes},
    {"finish, bouncing", "finish", false, false, false, false, Outcome::Completes},
    {"part, bouncing", "Jump Platform", false, false, false, false, Outcome::Nothing},
    {"obstacle, bouncing", "Obstacle", false, false, false, false, Outcome::Nothing},
    {"obstacle, bouncing, one-hit death", "Obstacle", false, false, false, true, Outcome::ImmediateDeath},
};

TEST_F(SegmentBreakerTest, OutcomeOfWhatLiesUnderTheBall) {
    for (const OutcomeRow& row : OUTCOMES) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        breaks = 0;
        BuildAndStart([&] {
            vm->UseFirstBlockDelayDeath = row.firstBlockDelayDeath;
            breaker->DieOneHit = row.dieOneHit;
        });
        CountBreaks();
        if (row.brokeBefore) {
            HoldAndBreakOne();
            // The listener has already counted the part broken by the helper; only the part of
            // this row is to count.
            breaks = 0;
        } else if (row.holding) {
            Press();
        }
        Part part = MakePart(row.under);
        Frame();

        // All effects are checked in each row, so an outcome that brings a second one with it
        // fails too, such as a death that also breaks the part.
        EXPECT_EQ(Breaks(), row.outcome == Outcome::Breaks ? 1 : 0);
        EXPECT_EQ(part.go->ActiveSelf(), row.outcome != Outcome::Breaks);
        EXPECT_EQ(FellApart(part), row.outcome == Outcome::Breaks);
        EXPECT_EQ(vm->IsDead, row.outcome == Outcome::ImmediateDeath);
        // Only an immediate death pauses the game; during a grace or while the level completes,
        // the state is still Playing.
        EXPECT_EQ(gm->State, row.outcome == Outcome::ImmediateDeath ? GameState::Paused : GameState::Playing);
        EXPECT_EQ(breaker->HasDelayedDeath, row.outcome == Outcome::DelayedDeath);
        EXPECT_EQ(vm->IsCompletingLevel, row.outcome == Outcome::Completes);
    }
}

TEST_F(SegmentBreakerTest, FinishCompletesTheLevelOnce) {
    BuildAndStart();
    int finishes = 0;
    vm->OnFinishReached.Add([&] { ++finishes; });
    GameObject* finish = MakePart("finish").go;
    // A child of the finish, stopped beforehand, so that if it plays later, reaching the finish
    // has started it.
    auto* sparkle = Make("Sparkle", finish->GetTransform())->AddComponent<ParticleSystem>();
    sparkle->PlayOnAwake = false;
    sparkle->Stop();
    // The ball rests on the finish for five steps, yet the event may come only once; the direct
    // call further down must not raise it again either.
    Frame(5);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(sparkle->IsPlaying());
    breaker->PerformFinish(finish);
    EXPECT_EQ(finishes, 1);
}

// A released finger leaves the breaker armed until the next break, so a short tap still breaks
// (or dies on) the part the ball reaches next; after that one break it disarms.
TEST_F(SegmentBreakerTest, TapBeforeReachingTheTowerBreaksExactlyOnePart) {
    BuildAndStart();
    CountBreaks();
    Press();
    // Nothing lies under the ball yet, so the press passes without a break and the breaker stays
    // armed after the release.
    Frame();
    Release();
    EXPECT_TRUE(breaker->IsBreakingSegments);
    MakePart("Jump Platform");
    Frame();
    EXPECT_EQ(Breaks(), 1);
    EXPECT_FALSE(breaker->IsBreakingSegments);
    MakePart("Jump Platform");
    Frame();
    EXPECT_EQ(Breaks(), 1);
}

TEST_F(SegmentBreakerTest, ReleaseAfterABreakDisarmsAtOnce) {
    BuildAndStart();
    HoldAndBreakOne();
    Release();
    EXPECT_FALSE(breaker->IsBreakingSegments);
    Part obstacle = MakePart("Obstacle");
    // These 0.4 s outlast the classic graces of 0.1 and 0.2 s, so a grace begun unnoticed would
    // have killed by now.
    Frame(20);
    EXPECT_FALSE(vm->IsDead);
    EXPECT_FALSE(breaker->HasDelayedDeath);
    EXPECT_TRUE(obstacle.go->ActiveSelf());
}

// The probe returns colliders oldest first; an obstacle stops every break after it in the step.
TEST_F(SegmentBreakerTest, TwoPartsInOneStepObstacleFirst) {
    struct Case {
        const char* name;
        bool brokeBefore;
        bool dead;
    };
    for (const Case& c : {Case{"first of the hold", false, true}, Case{"after a break", true, false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        breaks = 0;
        BuildAndStart();
        CountBreaks();
        if (c.brokeBefore) {
            HoldAndBreakOne();
            breaks = 0;
        } else {
            Press();
        }
        // Order of creation decides, not height: the platform lies 0.3 higher and is still met
        // second. Swapping these two lines would turn this into the case of the next test.
        Part obstacle = MakePart("Obstacle", PART_Y);
        Part part = MakePart("Jump Platform", PART_Y + 0.3f);
        Frame();
        EXPECT_EQ(Breaks(), 0);
        EXPECT_TRUE(part.go->ActiveSelf());
        EXPECT_TRUE(obstacle.go->ActiveSelf());
        EXPECT_EQ(vm->IsDead, c.dead);
        EXPECT_EQ(breaker->HasDelayedDeath, !c.dead);
    }
}

TEST_F(SegmentBreakerTest, TwoPartsInOneStepPartFirstBreaksItThenGraceOnTheObstacle) {
    BuildAndStart();
    CountBreaks();
    Press();
    // Made first, so it is met first. Its break turns the hold into one that has broken a part,
    // and the obstacle in the same step then gives a grace and not the immediate death of a first
    // contact.
    Part part = MakePart("Jump Platform", PART_Y + 0.3f);
    Part obstacle = MakePart("Obstacle", PART_Y);
    Frame();
    EXPECT_EQ(Breaks(), 1);
    EXPECT_FALSE(part.go->ActiveSelf());
    EXPECT_TRUE(obstacle.go->ActiveSelf());
    EXPECT_FALSE(vm->IsDead);
    EXPECT_TRUE(breaker->HasDelayedDeath);
}

// ---- delayed death timings ---------------------------------------------------------------------

struct GraceCase {
    const char* name;
    // Chooses between two rules: the classic one shortens the grace from 0.2 to 0.1 s for a longer
    // hold, the new one lengthens it from 0.2 to 0.4 s.
    bool newCoyote;
    int stepsHeldBeforeTheTower;  // physics steps between touch-down and the first break
    float grace;
};

// Steps of 0.02 s: the break comes one step after touch-down plus the wait, the obstacle one
// step later.
const GraceCase GRACES[] = {
    {"classic, short hold", false, 0, 0.2f},
    {"classic, hold past 0.2 s", false, 10, 0.1f},
    {"new rule, at once", true, 0, 0.2f + 0.2f * 0.04f / 3.0f},
    {"new rule, 1.5 s into the hold", true, 73, 0.3f},
    {"new rule, past the increase time", true, 200, 0.4f},
};

// The new rule adds 0.2 s evenly over 3 s of hold. With 73 steps of waiting the obstacle is met at
// 1.46 + 0.04 = 1.5 s, giving 0.2 + 0.2 * 1.5 / 3 = 0.3. With 200 steps the hold is 4.04 s, past
// the 3 s, and the grace stays at 0.4.
TEST_F(SegmentBreakerTest, DelayedDeathGraceAndTheStrictlyLongerHoldThatKills) {
    for (const GraceCase& g : GRACES) {
        SCOPED_TRACE(g.name);
        TearDown();
        SetUp();
        BuildAndStart([&] { dm->UseNewCoyoteTime = g.newCoyote; });
        Press();
        // With zero steps the first part is there on the very first step after the touch, so the
        // obstacle is met 0.04 s into the hold.
        Frame(g.stepsHeldBeforeTheTower);
        Part first = MakePart("Jump Platform");
        Frame();
        ASSERT_FALSE(first.go->ActiveSelf());
        MakePart("Obstacle");
        Frame();
        ASSERT_TRUE(breaker->HasDelayedDeath);
        EXPECT_NEAR(breaker->DeathDelay, g.grace, 1e-4f);

        // Holding for exactly the grace does not kill; the step after it does.
        const int steps = static_cast<int>(breaker->DeathDelay / STEP + 1e-3f);
        // A grace of 0.2 s is exactly 10 steps, so one more must kill. The 0.2027 s of the second
        // new-rule value's neighbour, the hold at once, lies between steps 10 and 11, and there
        // two more steps are allowed.
        const bool whole = std::abs(steps * STEP - breaker->DeathDelay) < 1e-4f;
        Frame(steps);
        EXPECT_FALSE(vm->IsDead);
        Frame(whole ? 1 : 2);
        EXPECT_TRUE(vm->IsDead);
        EXPECT_FALSE(breaker->HasDelayedDeath);
        EXPECT_FALSE(breaker->IsBreakingSegments);
    }
}

TEST_F(SegmentBreakerTest, ReleaseWithinTheGraceSavesTheBall) {
    BuildAndStart();
    HoldAndBreakOne();
    Part obstacle = MakePart("Obstacle");
    Frame();
    ASSERT_TRUE(breaker->HasDelayedDeath);
    Frame(5);
    Release();
    EXPECT_FALSE(breaker->HasDelayedDeath);
    // Runs 0.6 s, well past the grace, so a death that was only put off by the release would show.
    Frame(30);
    EXPECT_FALSE(vm->IsDead);
    EXPECT_TRUE(obstacle.go->ActiveSelf());
}

// The probe is off while the grace runs: a part slid under the ball meanwhile is not broken.
TEST_F(SegmentBreakerTest, ProbeIsOffDuringTheGrace) {
    BuildAndStart();
    HoldAndBreakOne();
    Part obstacle = MakePart("Obstacle");
    Frame();
    ASSERT_TRUE(breaker->HasDelayedDeath);
    // Taking the obstacle away does not end the grace either; it runs on without the part that
    // began it.
    obstacle.go->SetActive(false);
    Part part = MakePart("Jump Platform");
    Frame(3);
    EXPECT_TRUE(part.go->ActiveSelf());
    EXPECT_TRUE(breaker->HasDelayedDeath);
}

TEST_F(SegmentBreakerTest, ResetWithAccelerationPunchesTheTouchedPart) {
    BuildAndStart([&] { vm->UseAcceleration = true; });
    // Pins the pace, so that the steps of this test do not depend on what the acceleration setting
    // does to it.
    Time::timeScale = 1.0f;
    HoldAndBreakOne();
    Part obstacle = MakePart("Obstacle");
    Frame();
    ASSERT_TRUE(breaker->HasDelayedDeath);
    EXPECT_EQ(breaker->previousPartToBreak.Get(), obstacle.go);
    // Drops the feedback of the break and of the contact, so the record read below belongs to the
    // reset.
    Haptics::ClearRecorded();
    breaker->ResetDelayedDeath();
    EXPECT_FALSE(breaker->HasDelayedDeath);
    EXPECT_EQ(Tweens::CountTweensOf(obstacle.go->GetTransform()), 1);
    ASSERT_FALSE(Haptics::Recorded().empty());
    EXPECT_EQ(Haptics::Recorded().back().Pattern, HapticPattern::MediumImpact);

    // Without a running delayed death nothing is punched.
    Tweens::Kill(obstacle.go->GetTransform());
    // The earlier punch has to be gone first, or its tween would still be counted here and look
    // like a new one.
    breaker->ResetDelayedDeath();
    EXPECT_EQ(Tweens::CountTweensOf(obstacle.go->GetTransform()), 0);
}

// The road of a hold with the real ball controller on the ball (no rigid body, so the ball stays
// over the parts): the finger goes down on the input panel, a part breaks, an obstacle starts the
// grace; with the acceleration model the modifier drops to idle while the ball stands on it.
TEST_F(SegmentBreakerTest, GraceWithTheBallControllerAndTheAccelerationModel) {
    for (bool acceleration : {false, true}) {
        SCOPED_TRACE(acceleration);
        TearDown();
        SetUp();
        InputPanel* input = nullptr;
        JumpingBehaviour* jb = nullptr;
        BuildAndStart([&] {
            vm->UseAcceleration = acceleration;
            input = Make("Input Panel")->AddComponent<InputPanel>();
            jb = ball->AddComponent<JumpingBehaviour>();
        });
        Time::timeScale = 1.0f;
        // The test does not set this reference; the breaker has it once the scene has started,
        // with the controller sitting on the same ball.
        EXPECT_EQ(breaker->jumpingBehaviour.Get(), jb);
        Part first = MakePart("Jump Platform");
        input->OnInputStart.Invoke(Vector2(0.0f));
        Frame();
        ASSERT_FALSE(first.go->ActiveSelf());
        Part obstacle = MakePart("Obstacle");
        Frame();
        ASSERT_TRUE(breaker->HasDelayedDeath);
        if (acceleration) {
            EXPECT_FLOAT_EQ(jb->InertialModifier(), jb->movementSettings.IdleModifier);
        }
        Frame(3);
        input->OnInputEnd.Invoke(Vector2(0.0f));
        EXPECT_FALSE(breaker->HasDelayedDeath);
        // The release ends the grace in both runs, but the touched obstacle is punched only with
        // the acceleration model.
        EXPECT_EQ(Tweens::CountTweensOf(obstacle.go->GetTransform()) > 0, acceleration);
        Frame(30);
        EXPECT_FALSE(vm->IsDead);
    }
}

// ---- fever --------------------------------------------------------------------------------------

TEST_F(SegmentBreakerTest, FeverSuspendsDeathAndTheButtonFeverBreaksObstacles) {
    // In all three kinds of fever an obstacle neither kills nor starts a grace; only the button
    // variant also breaks it.
    struct Case {
        const char* name;
        bool activateable;
        bool powerup;
        bool obstacleBreaks;
    };
    const Case cases[] = {
        {"automatic fever", false, false, false},
        {"button fever", true, false, true},
        {"powerup", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        breaks = 0;
        BuildAndStart([&] { pm->IsActivateable = c.activateable; });
        CountBreaks();
        // The flags are set directly, without PerformPerfect, so no sequence runs that would lower
        // them before the 30 frames below are over.
        pm->isPerformingPerfect = true;
        pm->IsPerformingPowerup = c.powerup;
        Press();
        Part obstacle = MakePart("Obstacle");
        Frame();
        EXPECT_FALSE(vm->IsDead);
        EXPECT_FALSE(breaker->HasDelayedDeath);
        EXPECT_EQ(obstacle.go->ActiveSelf(), !c.obstacleBreaks);
        EXPECT_EQ(Breaks(), c.obstacleBreaks ? 1 : 0);
        Frame(30);
        EXPECT_FALSE(vm->IsDead);
    }
}

TEST_F(SegmentBreakerTest, FeverCancelsARunningDelayedDeath) {
    BuildAndStart();
    HoldAndBreakOne();
    MakePart("Obstacle");
    Frame();
    ASSERT_TRUE(breaker->HasDelayedDeath);
    // The preparing flag alone is enough: the charge before a fever already cancels a death that
    // is under way.
    pm->IsPreparingPerfect = true;
    Frame();
    EXPECT_FALSE(breaker->HasDelayedDeath);
    Frame(30);
    EXPECT_FALSE(vm->IsDead);
}

// ---- destruction ---------------------------------------------------------------------------------

TEST_F(SegmentBreakerTest, NewDestructionLetsThePartFallAfterAFifthOfASecond) {
    BuildAndStart([&] { vm->UseNewDesctruction = true; });
    Press();
    Part part = MakePart("Jump Platform");
    Frame();
    ASSERT_FALSE(part.go->ActiveSelf());
    EXPECT_TRUE(part.towerPart->PreparedToBeDestroyed);
    EXPECT_FALSE(FellApart(part));
    // The part is hidden at once but stays whole for 0.2 s: nine frames are 0.18 s, the tenth lets
    // it fall.
    Frame(9);
    EXPECT_FALSE(FellApart(part));
    Frame(1);
    EXPECT_TRUE(FellApart(part));

    // A part recycled meanwhile (its flag cleared) does not fall.
    Part second = MakePart("Jump Platform");
    Frame();
    ASSERT_FALSE(second.go->ActiveSelf());
    second.towerPart->OnDespawn();
    // At 0.3 s the fall would be overdue. The cleared flag is what stops it, since a recycled part
    // may already serve elsewhere in the tower.
    Frame(15);
    EXPECT_FALSE(FellApart(second));
}

TEST_F(SegmentBreakerTest, ReleaseWithNewDestructionDropsTheQueuedPartsOneByOne) {
    BuildAndStart([&] { vm->UseNewDesctruction = true; });
    std::vector<Part> parts;
    for (int i = 0; i < 3; ++i) {
        // Far below the ball, so it is the queue and not a contact that makes these parts fall.
        parts.push_back(MakePart("Jump Platform", -20.0f - i, false));
        parts.back().towerPart->PreparedToBeDestroyed = i != 1;
        breaker->TowerPartsToDestroy.push_back(parts.back().towerPart);
    }
    Press();
    Release();
    // The first prepared part falls at once, in queue order; the unprepared one is skipped.
    EXPECT_TRUE(FellApart(parts[0]));
    EXPECT_FALSE(FellApart(parts[2]));
    // One frame is enough to pass over the unprepared part and drop the third, so skipping costs
    // no frame of its own.
    Frame();
    EXPECT_TRUE(FellApart(parts[2]));
    EXPECT_FALSE(FellApart(parts[1]));
    EXPECT_TRUE(breaker->TowerPartsToDestroy.empty());
}

TEST_F(SegmentBreakerTest, APartWithoutATowerPartIsStillScoredAndRemoved) {
    BuildAndStart();
    CountBreaks();
    GameObject* loose = Make("Loose");
    // Tag, layer and collider are all this object is given, and they are enough for a break; code
    // that handles a broken part must not count on a tower part being there.
    loose->Tag = "Jump Platform";
    loose->Layer = jumpLayer;
    loose->GetTransform()->SetPosition(Vector3(0.0f, PART_Y, 0.0f));
    loose->AddComponent<BoxCollider>()->SetSize(Vector3(2.0f, 0.2f, 2.0f));
    Press();
    Frame();
    EXPECT_EQ(Breaks(), 1);
    EXPECT_FALSE(loose->ActiveSelf());
}

// ---- marks and effects --------------------------------------------------------------------------

class SegmentBreakerMarksTest : public SegmentBreakerTest {
protected:
    // Different from 1, so a mark that loses the template's own scale is noticed: on a segment it
    // should be 2 * 0.7 = 1.4.
    static constexpr float TEMPLATE_SCALE = 2.0f;

    void BuildWithDecals() {
        BuildAndStart([&] {
            breaker->ShouldLeaveSpashes = false;
            // This template has no behaviour that fades or returns it, so marks stay out of the
            // pool once laid and the count shows how many were made.
            breaker->Decal = Prefab{"Test Decal", [](Scene& s, Transform* parent) {
                                        GameObject* d = s.CreateGameObject("Decal", parent);
                                        d->Tag = "Decal";
                                        d->GetTransform()->SetLocalScale(Vector3(TEMPLATE_SCALE));
                                        return d;
                                    }};
        });
        // Marks need more than the cooldown since the last one, counted from the start.
        Frame(10);
    }
    // Everything the pool has made less what lies idle in it: the marks now in the scene.
    int SpawnedDecals() const {
        ObjectPool* pool = ObjectPool::Current();
        return pool->TotalCount(breaker->Decal) - pool->IdleCount(breaker->Decal);
    }
};

TEST_F(SegmentBreakerMarksTest, DecalsWaitMoreThanTheCooldownAndAreSmallerOnSegments) {
    BuildWithDecals();
    // The pool is filled at the start with as many marks as can lie at once, before the first
    // contact.
    EXPECT_EQ(ObjectPool::Current()->TotalCount(breaker->Decal), breaker->DecalsAtOnce());
    Part part = MakePart("Jump Platform");
    Frame();
    ASSERT_EQ(SpawnedDecals(), 1);
    // Five more steps make exactly 0.1 s: not enough; the sixth is.
    Frame(5);
    EXPECT_EQ(SpawnedDecals(), 1);
    Frame();
    EXPECT_EQ(SpawnedDecals(), 2);

    std::vector<Transform*> marks;
    // Marks hang on the part they were laid on, so they move and vanish with it.
    for (Transform* t : part.go->GetTransform()->Children()) marks.push_back(t);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NEAR(marks[0]->LossyScale().x, TEMPLATE_SCALE * 0.7f, 1e-4f);
    // On the top face of the part, lifted a little.
    EXPECT_NEAR(marks[0]->Position().y, PART_Y + 0.1f + 0.05f, 1e-3f);
}

TEST_F(SegmentBreakerMarksTest, DecalsOnTheFinishAreFullSize) {
    BuildWithDecals();
    GameObject* finish = MakePart("finish").go;
    Frame();
    ASSERT_EQ(finish->GetTransform()->ChildCount(), 1);
    EXPECT_NEAR(finish->GetTransform()->GetChild(0)->LossyScale().x, TEMPLATE_SCALE, 1e-4f);
}

// The ball resting on a part paints it at the cooldown's pace; the marks go back to the pool only
// when they have faded. Over a whole lifetime of marks the pool made at the start is enough.
TEST_F(SegmentBreakerMarksTest, MarksLaidAtTheCooldownsPaceForAWholeLifetimeAllComeFromThePool) {
    BuildAndStart([&] {
        breaker->ShouldLeaveSpashes = false;
        breaker->Decal = scene::DecalTemplate();
    });
    Frame(10);
    const int made = ObjectPool::Current()->TotalCount(breaker->Decal);
    EXPECT_EQ(made, breaker->DecalsAtOnce());
    MakePart("Jump Platform");
    int most = 0;
    const float lifetime = SimpleDecal::SHOWN_TIME + SimpleDecal::FADE_TIME;
    // Two lifetimes: during the first the marks pile up, during the second the early ones fade and
    // go back while new ones are laid.
    for (float t = 0.0f; t < 2.0f * lifetime; t += STEP) {
        Frame();
        most = std::max(most, SpawnedDecals());
    }
    // One mark per step past the cooldown.
    EXPECT_GE(most, static_cast<int>(lifetime / (breaker->DecalCooldown + STEP)))
        << "marks lay at the cooldown's pace";
    EXPECT_LT(SpawnedDecals(), made) << "faded marks went back";
    // The total is the same as before play, so the pool never had to grow; a size below the peak
    // would show here.
    EXPECT_EQ(ObjectPool::Current()->TotalCount(breaker->Decal), made) << "no mark was built in play";
}

TEST_F(SegmentBreakerMarksTest, NoDecalsCohortAndDisabledDecals) {
    PublisherSdk::SetPlayerCohort("NoDecals");
    BuildWithDecals();
    MakePart("Jump Platform");
    Frame(20);
    EXPECT_EQ(SpawnedDecals(), 0);

    // The cohort is asked again during play: after the change the next frame lays a mark, without
    // a new start.
    PublisherSdk::SetPlayerCohort("");
    Frame();
    EXPECT_EQ(SpawnedDecals(), 1);
    breaker->SetDecalsEnabled(false);
    Frame(20);
    // Switching off stops new marks, but the one already laid stays, as this plain template has no
    // DecalBehaviour to take it away.
    EXPECT_EQ(SpawnedDecals(), 1);
}

TEST_F(SegmentBreakerMarksTest, SwitchingDecalsOffRemovesTheMarksLeft) {
    BuildAndStart([&] {
        breaker->ShouldLeaveSpashes = false;
        breaker->Decal = Prefab{"Fading Decal", [](Scene& s, Transform* parent) {
                                    GameObject* d = s.CreateGameObject("Decal", parent);
                                    d->AddComponent<DecalBehaviour>();
                                    return d;
                                }};
    });
    Frame(10);
    Part part = MakePart("Jump Platform");
    // With a step of 0.02 s and more than 0.1 s between marks, they come at frames 1, 7 and 13,
    // which makes three.
    Frame(13);
    ASSERT_EQ(part.go->GetTransform()->ChildCount(), 3);
    breaker->SetDecalsEnabled(false);
    Frame();
    EXPECT_EQ(part.go->GetTransform()->ChildCount(), 0);
    EXPECT_FALSE(breaker->ShouldLeaveDecals);
}

TEST_F(SegmentBreakerMarksTest, SplashTakesTheSkinsBallColourAndScale) {
    ParticleSystem* splash = nullptr;
    const Color ballColour(0.8f, 0.4f, 0.2f, 1.0f);
    BuildAndStart([&] {
        // The only skin in the list, so the colour found on the splash can come from nowhere else.
        auto skin = std::make_shared<Skin>("Test");
        skin->Colors.push_back({SkinColorType::Ball, ballColour});
        SkinsManager::Instance()->MutableSkins() = {skin};
        breaker->ShouldLeaveDecals = false;
        splash = Make("Splash")->AddComponent<ParticleSystem>();
        splash->PlayOnAwake = false;
        breaker->LittleSplash = splash;
        breaker->SpashScale = 1.5f;
    });
    Frame(10);
    // The finger is up, so the obstacle neither breaks nor kills; a plain contact is enough for a
    // splash.
    MakePart("Obstacle");
    Frame();
    EXPECT_TRUE(splash->IsPlaying());
    auto material = splash->GetComponent<Renderer>()->SharedMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->GetColor("_BaseColor"), ballColour);
    // The glow is a quarter of the ball colour; the red of 0.8, for instance, becomes 0.2.
    EXPECT_EQ(material->GetColor("_EmissionColor"), ballColour / 4.0f);
    // The splash sits right on the top face, whereas a decal is lifted another 0.05 above it.
    EXPECT_NEAR(splash->GetTransform()->Position().y, PART_Y + 0.1f, 1e-3f);
    EXPECT_EQ(splash->GetTransform()->LocalScale(), Vector3(1.5f));
}

// The cutter cuts (and so marks its press as cut) and the crash burst shows, except in the
// cohorts without breaking and with the new destruction.
TEST_F(SegmentBreakerMarksTest, CutAndCrashParticlesUnlessTheCohortOrNewDestructionForbidsThem) {
    struct Case {
        const char* cohort;
        bool newDestruction;
        bool cuts;
    };
    const Case cases[] = {
        {"", false, true},
        {"NoBreaking", false, false},
        {"NoBreakingNoFallingApart", false, false},
        {"", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cohort) + (c.newDestruction ? " new destruction" : ""));
        TearDown();
        SetUp();
        PublisherSdk::SetPlayerCohort(c.cohort);
        ParticleSystem* crash = nullptr;
        PartCutterBehaviour* cutter = nullptr;
        BuildAndStart([&] {
            vm->UseNewDesctruction = c.newDestruction;
            breaker->UseCrashParticles = true;
            crash = Make("Crash")->AddComponent<ParticleSystem>();
            crash->PlayOnAwake = false;
            // Well above the 14 particles a burst may have, so the cap does not hide a burst that
            // is too large.
            crash->SetMaxParticles(32);
            breaker->CrashParticles = crash;
            cutter = Make("Cutter", ball->GetTransform())->AddComponent<PartCutterBehaviour>();
            breaker->Cutter = cutter;
        });
        Press();
        MakePart("Jump Platform");
        Frame();
        // The cutter's flag stands for the cut itself here, as no cut geometry is looked at.
        EXPECT_EQ(cutter->Press, c.cuts);
        if (c.cuts) {
            EXPECT_GE(crash->ParticleCount(), 5);
            EXPECT_LE(crash->ParticleCount(), 14);
            EXPECT_EQ(crash->GetTransform()->Position(), ball->GetTransform()->Position());
        } else {
            EXPECT_EQ(crash->ParticleCount(), 0);
        }
        // Every touch-down and release starts the cutter's next press afresh.
        Release();
        EXPECT_FALSE(cutter->Press);
    }
}

TEST_F(SegmentBreakerMarksTest, RayBelowMissingTheTowerGivesTheOrigin) {
    BuildAndStart();
    // Zero is the answer to a miss, so a caller cannot tell it from a hit at the origin by the
    // value alone.
    EXPECT_EQ(breaker->GetRaycastPositionBelow(), Vector3(0.0f));
    MakePart("Jump Platform");
    EXPECT_NEAR(breaker->GetRaycastPositionBelow().y, PART_Y + 0.1f, 1e-3f);
}

TEST_F(SegmentBreakerTest, NearMissFillsTheMeterAndGivesHeavyFeedback) {
    BuildAndStart();
    vm->StartFalling();
    pm->currentPerfectTime = 0.2f;
    Haptics::ClearRecorded();
    breaker->PerformNearMiss();
    // A near miss is worth 0.15 of the meter, added to what is there: 0.2 becomes 0.35.
    EXPECT_NEAR(pm->currentPerfectTime, 0.35f, 1e-5f);
    ASSERT_FALSE(Haptics::Recorded().empty());
    EXPECT_EQ(Haptics::Recorded().back().Pattern, HapticPattern::HeavyImpact);
}

TEST_F(SegmentBreakerTest, SegmentBreakDelayBlocksNormalBreaksUntilItClears) {
    BuildAndStart();
    CountBreaks();
    Press();
    breaker->StartSegmentBreakDelayIfNotDelaying();
    ASSERT_TRUE(breaker->HasDelayedSegmentBreak);
    Part part = MakePart("Jump Platform");
    // The finger stays down and the part waits under the ball for 0.2 s. Once the delay clears,
    // the hold breaks it without a new press.
    Frame(10);
    EXPECT_EQ(Breaks(), 0);
    Frame(2);
    EXPECT_FALSE(breaker->HasDelayedSegmentBreak);
    EXPECT_EQ(Breaks(), 1);
    EXPECT_FALSE(part.go->ActiveSelf());
}

}  // namespace
}  // namespace vornak::balltest

#if !defined(__SANITIZE_ADDRESS__)
namespace vornak::balltest {
namespace {

// A long hold down a column of parts, with splashes, crash particles and the fever meter filling
// from the descent: once warm (longer than a broken ring takes to vanish), breaking frames
// allocate nothing.
TEST_F(SegmentBreakerMarksTest, WarmHoldDownAColumnAllocatesNothing) {
    UpdatePerfectBehaviour* feeder = nullptr;
    BuildAndStart([&] {
        feeder = ball->AddComponent<UpdatePerfectBehaviour>();
        breaker->UseCrashParticles = true;
        auto* crash = Make("Crash")->AddComponent<ParticleSystem>();
        crash->PlayOnAwake = false;
        crash->SetMaxParticles(64);
        breaker->CrashParticles = crash;
        auto* splash = Make("Splash")->AddComponent<ParticleSystem>();
        splash->PlayOnAwake = false;
        splash->SetMaxParticles(64);
        breaker->LittleSplash = splash;
        // Decals recycle themselves through the pool; without them here the pool would only grow.
        breaker->ShouldLeaveDecals = false;
    });
    std::vector<Part> column;
    // The parts are 0.5 apart, as far as the ball drops in a frame, so about one breaks per frame.
    // The 140 frames of descent end before the 160 parts do.
    for (int i = 0; i < 160; ++i) column.push_back(MakePart("Jump Platform", PART_Y - 0.5f * i));
    vm->StartFalling();
    feeder->OnInputStart(Vector2(0.0f));
    Press();
    auto descend = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            ball->GetTransform()->SetPosition(ball->GetTransform()->Position() - Vector3(0.0f, 0.5f, 0.0f));
            Frame();
        }
    };
    // Half charged, so that fever starts (and restarts) within the warm-up.
    pm->currentPerfectTime = 0.5f;
    // With a fill distance of 60 units the missing half takes 30 units, or 60 frames, so fever
    // begins well inside these 100 and its first-time allocations are over.
    descend(100);
    ASSERT_FALSE(column[90].go->ActiveSelf());
    ASSERT_TRUE(pm->isPerformingPerfect);
    // Only the descent may stand between here and the reading of the count; any other allocating
    // call would be charged to the game.
    AllocScope scope;
    descend(40);
    EXPECT_EQ(scope.Allocations(), 0u);
    // Shows that parts really broke in the measured stretch, as a descent that breaks nothing
    // could pass with zero allocations too.
    EXPECT_FALSE(column[135].go->ActiveSelf());
    EXPECT_FALSE(vm->IsDead);
    EXPECT_TRUE(pm->isPerformingPerfect);
}

}  // namespace
}  // namespace vornak::balltest
#endif
