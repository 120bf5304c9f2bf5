// The ball controller: the jump rule and its spacing, bounces under gravity and extra gravity,
// the speed rule, the acceleration model and its fade-out, releases during fever, session and
// fever reactions, the jump's squash or spin, tween-driven jumps and pickups.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ball/BallFixture.h"
#include "ball/MovementSettings.h"
#include "ball/SphereBehaviour.h"
#include "core/DiamondsManager.h"

namespace vornak::test {
namespace {

using engine::Time;
using engine::Vector3;

// Walks a table with one row per movement type and compares the six constructor-filled modifiers
// with it. The failure message carries the type number, because the rows share one loop.
TEST(MovementSettingsTest, EachTypeHasItsColumnAndUnknownTypesTheLast) {
    struct Row {
        int type;
        float idle, first, max, starting, increase, jump;
    };
    // Types 0 and 3 differ in one column alone, the increase time (2.0 against 0.3). The cast of
    // -1 must land on the same values as type 3, so a new type added before the fallback needs its
    // own row here.
    const Row rows[] = {
        {0, 0.8f, 2.0f, 1.5f, 0.6f, 2.0f, 0.7f},  {1, 0.55f, 1.0f, 1.5f, 0.5f, 5.0f, 0.5f},
        {2, 0.6f, 1.0f, 1.5f, 0.8f, 5.0f, 0.6f},  {3, 0.8f, 2.0f, 1.5f, 0.6f, 0.3f, 0.7f},
        {-1, 0.8f, 2.0f, 1.5f, 0.6f, 0.3f, 0.7f},
    };
    for (const Row& r : rows) {
        const MovementSettings m(static_cast<MovementType>(r.type));
        EXPECT_FLOAT_EQ(m.IdleModifier, r.idle) << r.type;
        EXPECT_FLOAT_EQ(m.FirstBlockModifier, r.first) << r.type;
        EXPECT_FLOAT_EQ(m.MaxModifier, r.max) << r.type;
        EXPECT_FLOAT_EQ(m.StartingModifier, r.starting) << r.type;
        EXPECT_FLOAT_EQ(m.ModifierIncreaseTime, r.increase) << r.type;
        EXPECT_FLOAT_EQ(m.JumpTime, r.jump) << r.type;
    }
}

using JumpingTest = BallFixture;

// Checks the references and starting state the other tests lean on. The ball carries two colliders
// with different jobs: the box is a trigger that reports contacts, while the sphere is solid.
TEST_F(JumpingTest, TemplateWiresTheBallTogether) {
    EXPECT_TRUE(objects.ball->GetComponent<engine::BoxCollider>()->IsTrigger());
    EXPECT_FALSE(objects.ball->GetComponent<engine::SphereCollider>()->IsTrigger());
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_EQ(ball->moveOnTopOfSegmentbehaviour.Get(), landing);
    EXPECT_EQ(ball->segmentBreaker.Get(), breaker);
    EXPECT_EQ(ball->inputPanel.Get(), panel);
    EXPECT_EQ(ball->sphereTransform.Get(), objects.model);
    EXPECT_EQ(ball->startingPosition, Vector3(0, 10, -2));
    EXPECT_FLOAT_EQ(ball->inertialModifier, 1.0f) << "idle without the acceleration model";
}

// Starts from a state in which a jump is allowed and lets each case change what its name says, so
// a refusal can be traced to that change. Fever refuses the jump when it is also activateable; the
// automatic kind lets the ball go on bouncing.
TEST_F(JumpingTest, JumpRuleRefusesEveryListedCaseAndNeedsMoreThanTheSpacing) {
    struct Case {
        const char* name;
        std::function<void()> set;
        bool jumps;
    };
    // The clock stands at 5.0 when the rule is asked. A last jump at 4.95 leaves a gap of 0.05 and
    // is refused, one at 4.89 leaves 0.11 and is accepted, so the spacing lies between the two.
    const Case cases[] = {
        {"free", [] {}, true},
        {"holding", [&] { ball->hasInputStarted = true; }, false},
        {"delayed death", [&] { breaker->HasDelayedDeath = true; }, false},
        {"delayed break", [&] { breaker->HasDelayedSegmentBreak = true; }, false},
        {"dashing", [&] { ball->isDashing = true; }, false},
        {"button fever",
         [&] {
             fever->isPerformingPerfect = true;
             fever->IsActivateable = true;
         },
         false},
        {"automatic fever", [&] { fever->isPerformingPerfect = true; }, true},
        {"dead", [&] { vm->IsDead = true; }, false},
        {"paused", [&] { gm->State = GameState::Paused; }, false},
        {"not playing", [&] { gm->State = GameState::NotPlaying; }, false},
        {"too soon", [&] { ball->previousJumpTime = 4.95f; }, false},
        {"just long enough", [&] { ball->previousJumpTime = 4.89f; }, true},
    };
    for (const Case& c : cases) {
        // The cases share one ball, so the flags a case may have set must be put back before the
        // next one runs. A flag added to the table needs its reset here as well, or it leaks into
        // the later cases.
        ball->hasInputStarted = ball->isDashing = false;
        breaker->HasDelayedDeath = breaker->HasDelayedSegmentBreak = false;
        fever->isPerformingPerfect = fever->IsActivateable = false;
        vm->IsDead = false;
        gm->State = GameState::Playing;
        ball->previousJumpTime = 0.0f;
        body->SetVelocity(Vector3(0.0f));
        c.set();
        Time::time = 5.0f;
        ball->TryToJump();
        // An accepted jump stamps the current time, so equality with 5.0 tells whether it
        // happened; no case presets that value. The velocity is checked too, since a refused jump
        // must leave the zero set above.
        EXPECT_EQ(ball->previousJumpTime == 5.0f, c.jumps) << c.name;
        EXPECT_FLOAT_EQ(body->Velocity().y, c.jumps ? ball->JumpForce : 0.0f) << c.name;
    }
}

// Simulates two contacts a given time apart and counts the jumps they cause. A jump is recognised
// by a change of previousJumpTime, so the result does not depend on the velocity.
TEST_F(JumpingTest, ContactsCloserThanTheSpacingMakeOneJump) {
    auto contacts = [&](float gap) {
        // Clearing the stamp puts the first contact a full second after the last jump, so it is
        // accepted in both calls and the gap alone decides the second.
        ball->previousJumpTime = 0.0f;
        int jumps = 0;
        for (float t : {1.0f, 1.0f + gap}) {
            Time::time = t;
            const float before = ball->previousJumpTime;
            ball->TryToJump();
            jumps += ball->previousJumpTime != before ? 1 : 0;
        }
        return jumps;
    };
    EXPECT_EQ(contacts(0.05f), 1);
    EXPECT_EQ(contacts(0.11f), 2);
}

// Lets the ball fall and bounce for 300 steps, 6 seconds at 0.02 s each, and compares the height
// of the last bounce with the ballistic formula. The part is a trigger, so nothing solid throws
// the ball back: the upward speed has to come from the jump rule.
TEST_F(JumpingTest, BallBouncesOnATriggerPartAsHighAsGravityAndExtraGravityAllow) {
    // A breakable slab under the ball; the ball falls onto it from 10 units.
    engine::GameObject* part = Make("Part");
    part->Tag = "Jump Platform";
    part->Layer = engine::LayerMask::AddLayer("Jump Platform");
    // The slab is 0.4 high and centred at -0.2, which puts its top surface at height 0. The
    // lowest-point check further down relies on that.
    part->GetTransform()->SetPosition(Vector3(0, -0.2f, -2));
    auto* box = part->AddComponent<engine::BoxCollider>();
    box->SetSize(Vector3(4, 0.4f, 4));
    box->SetIsTrigger(true);

    const float g = 9.81f + ball->ExtraGravity;
    // A body leaving at speed v under a constant pull g rises v * v / (2 * g). With a speed of 10
    // and a pull of 20, for example, that is 2.5 units. Extra gravity adds to the normal 9.81, so
    // it has to be part of g.
    const float expectedRise = ball->JumpForce * ball->JumpForce / (2.0f * g);
    int bounces = 0;
    float lowest = 100.0f, apex = -100.0f, contactHeight = 0.0f;
    bool rising = false;
    for (int i = 0; i < 300; ++i) {
        Step();
        const float y = objects.ball->GetTransform()->Position().y;
        const float vy = body->Velocity().y;
        lowest = std::min(lowest, y);
        // A bounce is counted on the step where the ball changes from not rising to rising. Both
        // heights restart there, so after the loop they describe the last bounce counted and not
        // the initial fall from 10 units.
        if (vy > 0.0f && !rising) {
            ++bounces;
            contactHeight = y;
            apex = y;
        }
        // The flag still holds the previous step's answer here. The step on which the ball stops
        // rising is therefore still measured, and the top of the arc is not lost.
        if (rising) apex = std::max(apex, y);
        rising = vy > 0.0f;
    }
    EXPECT_GE(bounces, 5);
    EXPECT_GT(lowest, 0.2f) << "the trigger box meets the part before the ball sinks into it";
    EXPECT_NEAR(apex - contactHeight, expectedRise, 0.15f);
    EXPECT_TRUE(ball->isJumping);
}

// Sets one combination of flags per case, starts from a velocity with all three components, and
// reads what a single step makes of it. The sideways components must vanish in each case, bouncing
// included.
TEST_F(JumpingTest, SpeedRuleSetsTheVerticalVelocityEveryStep) {
    struct Case {
        const char* name;
        bool holding, rotationModifier, boosting, delayedDeath, paused;
        float modifier, expected;
    };
    // MaxSpeed is 10.
    const Case cases[] = {
        {"bouncing keeps its fall", false, true, false, false, false, 1.0f, -2.0f},
        {"dash", true, true, false, false, false, 1.0f, -10.0f},
        {"dash scaled by the modifier", true, true, false, false, false, 0.5f, -5.0f},
        {"dash without the modifier", true, false, false, false, false, 0.5f, -10.0f},
        {"boost is the dash speed", false, true, true, false, false, 2.0f, -20.0f},
        {"boost without the modifier is twice", false, false, true, false, false, 0.3f, -20.0f},
        {"delayed death stops the dash", true, true, false, true, false, 1.0f, 0.0f},
        {"delayed death stops the boost", true, true, true, true, false, 1.0f, 0.0f},
        {"paused stops everything", true, true, true, false, true, 1.0f, 0.0f},
    };
    // The bouncing case expects exactly -2 after a step, so gravity must not act on the ball here.
    Float();
    for (const Case& c : cases) {
        ball->hasInputStarted = c.holding;
        vm->UseRotationModifier = c.rotationModifier;
        fever->IsBoosting = c.boosting;
        breaker->HasDelayedDeath = c.delayedDeath;
        gm->State = c.paused ? GameState::Paused : GameState::Playing;
        ball->inertialModifier = c.modifier;
        body->SetVelocity(Vector3(3, -2, 4));
        Step();
        const Vector3 v = body->Velocity();
        EXPECT_FLOAT_EQ(v.y, c.expected) << c.name;
        EXPECT_FLOAT_EQ(v.x, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(v.z, 0.0f) << c.name;
    }
}

// One step of 0.02 s under an extra pull of 10 gives a velocity of -0.2.
TEST_F(JumpingTest, ExtraGravityPullsOnlyWhileNotHolding) {
    Float();
    ball->ExtraGravity = 10.0f;
    Step();
    EXPECT_NEAR(body->Velocity().y, -10.0f * STEP, 1e-4f);
    ball->hasInputStarted = true;
    // With a dash speed of 0, a held ball should not move at all. Extra gravity that was still
    // applied during the hold would show up as a velocity below zero.
    ball->MaxSpeed = 0.0f;
    Step();
    EXPECT_FLOAT_EQ(body->Velocity().y, 0.0f);
}

// Follows a plain hold from start to end: the press arms the breaker, the first break turns the
// hold into a dash, and the release undoes both and leaves ball and tower at modifier 1.
TEST_F(JumpingTest, WithoutAccelerationAReleaseGoesBackToBouncing) {
    Press();
    EXPECT_TRUE(ball->hasInputStarted);
    EXPECT_TRUE(breaker->IsBreakingSegments);
    Break();
    EXPECT_TRUE(ball->isDashing);
    EXPECT_TRUE(ball->brokeAtleastOneSegment);
    Release();
    EXPECT_FALSE(ball->hasInputStarted);
    EXPECT_FALSE(breaker->ShouldContinueBreaking);
    EXPECT_FLOAT_EQ(ball->inertialModifier, 1.0f);
    EXPECT_FLOAT_EQ(segments->RotationModifier, 1.0f);

    // A release without a press, and a press while dead, change nothing.
    Release();
    vm->IsDead = true;
    Press();
    EXPECT_FALSE(ball->hasInputStarted);
}

TEST_F(JumpingTest, RealPressesReachTheBallThroughTheInputPanel) {
    Float();
    const int finger = engine::Input::InjectTouchDown(engine::Vector2(100, 100));
    Step();
    EXPECT_TRUE(ball->hasInputStarted);
    // The first step delivers the touch to the ball; the dash speed is asserted after a second
    // one. The release below needs one step in the same way.
    Step();
    EXPECT_FLOAT_EQ(body->Velocity().y, -ball->MaxSpeed);
    engine::Input::InjectTouchUp(finger);
    Step();
    EXPECT_FALSE(ball->hasInputStarted);
}

TEST_F(JumpingTest, PausedSessionHoldsTheBallStillWhateverTheFinger) {
    Float();
    gm->PauseGame();
    ASSERT_EQ(gm->State, GameState::Paused);
    Press();
    for (int i = 0; i < 5; ++i) {
        Step();
        EXPECT_EQ(body->Velocity(), Vector3(0.0f));
    }
    EXPECT_TRUE(landing->MoveY) << "pinned on the segment while paused";
    Release();
    // A boost drives the ball without a finger, so the pause has to stop it separately from a held
    // dash.
    fever->IsBoosting = true;
    Step();
    EXPECT_EQ(body->Velocity(), Vector3(0.0f));
}

TEST_F(JumpingTest, LandingHeightFollowsDelayedDeathDeathAndPause) {
    struct Case {
        const char* name;
        std::function<void()> set;
        bool moveY;
    };
    const Case cases[] = {
        {"bouncing", [] {}, false},
        {"delayed death", [&] { breaker->HasDelayedDeath = true; }, true},
        {"delayed break", [&] { breaker->HasDelayedSegmentBreak = true; }, true},
        {"dead", [&] { vm->IsDead = true; }, true},
    };
    // The ball's Update is called directly instead of through a full step, and it recomputes MoveY
    // each time. The bouncing case comes first and shows that the flag is false when none of the
    // conditions holds.
    for (const Case& c : cases) {
        breaker->HasDelayedDeath = breaker->HasDelayedSegmentBreak = false;
        vm->IsDead = false;
        c.set();
        // The breaker clears its delayed flags on its own; read the flag the ball wrote.
        ball->Update();
        EXPECT_EQ(landing->MoveY, c.moveY) << c.name;
    }
}

// Raises the death and finish events by hand and checks that both end a running hold. Death also
// has to disarm the breaker, or it would go on breaking without a finger.
TEST_F(JumpingTest, DeathAndFinishEndTheHold) {
    Press();
    Break();
    vm->OnDie.Invoke(Vector3(0.0f));
    EXPECT_FALSE(ball->hasInputStarted);
    EXPECT_FALSE(ball->isDashing);
    EXPECT_FALSE(breaker->ShouldContinueBreaking);

    // Puts the session back into play, because a press while dead is ignored and the second half
    // needs a new hold.
    vm->IsDead = false;
    gm->State = GameState::Playing;
    Press();
    // Cleared so that the check below proves the finish handler set it. The clock is moved on as
    // well, so the jump spacing cannot refuse a jump made there.
    ball->isJumping = false;
    Time::time += 1.0f;
    vm->OnFinishReached.Invoke();
    EXPECT_FALSE(ball->hasInputStarted);
    EXPECT_TRUE(ball->isJumping) << "back to bouncing on the finish";
}

TEST_F(JumpingTest, TouchingTheFinishCompletesTheLevelOnceAndStopsTheDash) {
    engine::GameObject* finish = Make("Finish");
    finish->Tag = "finish";
    ball->isDashing = true;
    fever->isPerformingPerfect = true;
    // The touched object is passed in directly, so no collision has to be simulated; its tag makes
    // it the finish.
    ball->TryToStopDashing(finish);
    EXPECT_TRUE(vm->IsCompletingLevel);
    EXPECT_FALSE(ball->isDashing);
    EXPECT_FALSE(fever->isPerformingPerfect);

    engine::GameObject* part = Make("Part");
    part->Tag = "Jump Platform";
    // The finish has just cleared the dash, so it is set up again. The same part is then tried
    // with and without a held finger, and the finger alone makes the difference.
    ball->isDashing = true;
    ball->hasInputStarted = true;
    ball->TryToStopDashing(part);
    EXPECT_TRUE(ball->isDashing) << "a part under a held finger does not end the dash";
    ball->hasInputStarted = false;
    ball->TryToStopDashing(part);
    EXPECT_FALSE(ball->isDashing);
}

TEST_F(JumpingTest, StartJumpingAgainWaitsOnADelayedDeathWithoutAnObstacleContact) {
    breaker->HasDelayedDeath = true;
    ball->hitObstacleAfterBreaking = false;
    ball->isJumping = true;
    ball->StartJumpingAgain();
    EXPECT_FALSE(ball->isJumping);

    breaker->HasDelayedDeath = false;
    // Moves past the jump spacing, because the stalled ball is expected to jump within this very
    // call.
    Time::time += 1.0f;
    body->SetVelocity(Vector3(0.0f));
    ball->StartJumpingAgain();
    EXPECT_TRUE(ball->isJumping);
    EXPECT_FLOAT_EQ(body->Velocity().y, ball->JumpForce) << "a stalled ball jumps at once";

    // Already jumping: the next contact makes the jump.
    Time::time += 1.0f;
    body->SetVelocity(Vector3(0.0f));
    ball->StartJumpingAgain();
    EXPECT_FLOAT_EQ(body->Velocity().y, 0.0f);
}

// Without the acceleration model the modifier is 1 at rest, and fever doubles it for ball and
// tower alike. With the rotation modifier switched off, the fever start must leave it untouched.
TEST_F(JumpingTest, RotationModifierDoublesDuringFeverAndComesBack) {
    fever->OnPerfectStart.Invoke();
    EXPECT_FLOAT_EQ(ball->inertialModifier, 2.0f);
    EXPECT_FLOAT_EQ(segments->RotationModifier, 2.0f);
    fever->OnPerfectEnd.Invoke();
    EXPECT_FLOAT_EQ(ball->inertialModifier, 1.0f);

    // The button fever arms the breaker at its start and disarms it at its end when no finger is down.
    fever->IsActivateable = true;
    fever->OnPerfectStart.Invoke();
    EXPECT_TRUE(breaker->IsBreakingSegments);
    fever->OnPerfectEnd.Invoke();
    EXPECT_FALSE(breaker->ShouldContinueBreaking);

    vm->UseRotationModifier = false;
    ball->inertialModifier = 1.0f;
    fever->OnPerfectStart.Invoke();
    EXPECT_FLOAT_EQ(ball->inertialModifier, 1.0f);
}

TEST_F(JumpingTest, LevelTransitionKeepsThePositionUnlessTheBallDied) {
    struct Case {
        bool newTransition, justDied, reset;
    };
    // The position survives in one of the four combinations: the new transition is on and the ball
    // did not just die. The hold is ended and jumping resumed in all four.
    const Case cases[] = {
        {false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        vm->UseNewLevelTransition = c.newTransition;
        vm->HasJustDied = c.justDied;
        // A height of -30 is far from the start at 10, so a kept position cannot be mistaken for a
        // reset one.
        objects.ball->GetTransform()->SetPosition(Vector3(0, -30, -2));
        ball->hasInputStarted = true;
        ball->isJumping = false;
        ball->OnGameAwake();
        EXPECT_EQ(objects.ball->GetTransform()->Position(),
                  c.reset ? ball->startingPosition : Vector3(0, -30, -2))
            << c.newTransition << c.justDied;
        EXPECT_FALSE(ball->hasInputStarted);
        EXPECT_TRUE(ball->isJumping);
    }
}

TEST_F(JumpingTest, DefaultModelSquashesAndOtherModelsSpin) {
    Time::time = 10.0f;
    ball->Jump(1.0f, true);
    EXPECT_TRUE(ball->punchScaleTween.IsPlaying());
    EXPECT_FALSE(ball->rotationTween.IsPlaying());

    // Ends the squash of the first jump, so that the later IsPlaying check speaks for the second
    // jump alone. That jump runs at the same clock time and must start its spin regardless of the
    // spacing.
    ball->punchScaleTween.Complete(false);
    engine::Store::SetString(JumpingBehaviour::SELECTED_MODEL_KEY, "Ball3");
    ball->Jump(1.0f, true);
    EXPECT_TRUE(ball->rotationTween.IsPlaying());
    EXPECT_FALSE(ball->punchScaleTween.IsPlaying());

    // Turning left and right alternates the end of the turn.
    engine::Store::SetString(JumpingBehaviour::SELECTED_MODEL_KEY, "Ball1");
    ball->RotateLeftRightWhenJumping = true;
    ball->rotationTween.Complete(false);
    const Vector3 start = ball->startSphereRotation;
    ball->Shake();
    // Forty steps are 0.8 s, which gives the turn time to finish before the angle is read.
    Steps(40);
    const Vector3 first = objects.model->EulerAngles();
    ball->Shake();
    Steps(40);
    const Vector3 second = objects.model->EulerAngles();
    // Both ends are measured from the starting rotation and do not add up: 60 degrees to one side,
    // then 60 to the other. DeltaAngle compares across the wrap, so with a start of 0 a reading of
    // 300 still matches -60.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(first.y, start.y + 60.0f), 0.0f, 0.5f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(second.y, start.y - 60.0f), 0.0f, 0.5f);
}

TEST_F(JumpingTest, CollectingACrystalCollectsItsGroupOnce) {
    engine::Transform* group = Make("Pickups")->GetTransform();
    // Builds the hierarchy the pickup code walks: group, then a pivot per item, then the tagged
    // item. Collecting switches off the pivot, so the checks look at the parent and not at the
    // item.
    auto pickup = [&](const char* tag) {
        engine::GameObject* pivot = Make("Pivot", group);
        engine::GameObject* p = Make(tag, pivot->GetTransform());
        p->Tag = tag;
        return p;
    };
    engine::GameObject* d1 = pickup("Diamond");
    engine::GameObject* power = pickup("Powerup");
    engine::GameObject* d2 = pickup("Diamond");
    DiamondsManager* dm = DiamondsManager::Instance();
    const int before = dm->DiamondsToAdd;
    // Starting from the last crystal shows that the walk covers the whole group. Two crystals are
    // counted, and the powerup between them stays because its tag differs.
    ball->PickupDiamond(d2->GetTransform());
    EXPECT_EQ(dm->DiamondsToAdd, before + 2);
    EXPECT_FALSE(d1->GetTransform()->Parent()->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(power->GetTransform()->Parent()->GetGameObject()->ActiveSelf());
    // A second crystal of the group met in the same step finds nothing left to count.
    ball->PickupDiamond(d1->GetTransform());
    EXPECT_EQ(dm->DiamondsToAdd, before + 2);

    // While the level is being completed a powerup must be neither used up nor started. The same
    // call succeeds once the flag is cleared.
    vm->IsCompletingLevel = true;
    ball->PickupPowerup(power->GetTransform());
    EXPECT_TRUE(power->GetTransform()->Parent()->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(fever->IsPerformingPowerup);
    vm->IsCompletingLevel = false;
    ball->PickupPowerup(power->GetTransform());
    EXPECT_FALSE(power->GetTransform()->Parent()->GetGameObject()->ActiveSelf());
}

// With the new jumping a tween moves the ball and the body gets no upward speed, so the height has
// to be read from the transform. A press cancels the tween, and breaking then hands the fall to
// gravity.
TEST_F(JumpingTest, TweenDrivenJumpsCarryTheBallAlongTheJumpObject) {
    vm->UseNewJumping = true;
    Float();
    Time::time += 1.0f;
    ASSERT_TRUE(ball->Jump(1.0f, false) == false);
    EXPECT_TRUE(ball->jumpingTween.IsActive());
    EXPECT_FLOAT_EQ(body->Velocity().y, 0.0f) << "no physics jump";
    const float start = objects.ball->GetTransform()->Position().y;
    float highest = start;
    for (int i = 0; i < 20; ++i) {
        Step();
        // The peak is sampled once per step and may fall between two samples, so the bound of 3
        // stays below the jump power of 4.
        highest = std::max(highest, objects.ball->GetTransform()->Position().y);
    }
    EXPECT_GT(highest, start + 3.0f) << "jump power 4";
    Press();
    EXPECT_FALSE(ball->jumpingTween.IsActive()) << "a touch-down ends the jump";
    Break();
    EXPECT_TRUE(body->UseGravity()) << "dashing falls with gravity";
    Release();
    EXPECT_FALSE(ball->hasInputStarted);
}

// A cohort change marks the ball as just died, which makes the next OnGameAwake return it to its
// start even with the new transition. It also reloads the movement settings and applies their idle
// value to ball and tower at once.
TEST_F(JumpingTest, CohortChangeRebuildsAndPicksTheMovementSettings) {
    vm->UseNewRotation = true;
    vm->UseAcceleration = true;
    vm->HasJustDied = false;
    ball->OnCohortChange();
    EXPECT_TRUE(vm->HasJustDied);
    EXPECT_FLOAT_EQ(ball->movementSettings.IdleModifier, 0.6f);
    EXPECT_FLOAT_EQ(ball->inertialModifier, 0.6f);
    EXPECT_FLOAT_EQ(segments->RotationModifier, 0.6f);
    vm->UseNewRotation = false;
    ball->OnCohortChange();
    EXPECT_FLOAT_EQ(ball->movementSettings.IdleModifier, 0.8f);
}

// ---- the acceleration model ----

using AccelerationTest = AcceleratedBallFixture;

// Traces one hold through the model: 0.8 at idle, 2.0 from the press to the first break, a drop to
// 0.6, a 2 s rise to 1.5, and 0.8 again on release. The tower follows the ball except during the
// first dash and while the value is too low.
TEST_F(AccelerationTest, HoldBreakAndReleaseFollowTheModel) {
    Float();
    EXPECT_FLOAT_EQ(ball->inertialModifier, 0.8f);
    EXPECT_FLOAT_EQ(segments->RotationModifier, 0.8f);

    Press();
    EXPECT_FLOAT_EQ(ball->inertialModifier, 2.0f);
    EXPECT_FLOAT_EQ(segments->RotationModifier, 0.8f) << "the first dash does not speed up the tower";
    Step();
    EXPECT_FLOAT_EQ(body->Velocity().y, -2.0f * ball->MaxSpeed);

    Break();
    EXPECT_FLOAT_EQ(ball->inertialModifier, 0.6f);
    EXPECT_FLOAT_EQ(segments->RotationModifier, 0.8f) << "0.6 is below idle - 0.1";
    EXPECT_TRUE(ball->isTweening);
    Steps(25);  // 0.5 s into the 2 s rise
    // A quarter of the way from 0.6 to 1.5 would be 0.825 on a straight line. The bounds are wide,
    // so the check does not depend on the shape of the curve.
    EXPECT_GT(ball->inertialModifier, 0.7f);
    EXPECT_LT(ball->inertialModifier, 1.5f);
    EXPECT_FLOAT_EQ(segments->RotationModifier, ball->inertialModifier);

    Break();  // later breaks of the same hold do not restart the rise
    EXPECT_GT(ball->inertialModifier, 0.7f);
    // These 80 steps add 1.6 s to the 0.5 s already spent, 2.1 s in all, just past the end of the
    // rise. A rise restarted by the second break would still be running here.
    Steps(80);
    EXPECT_FLOAT_EQ(ball->inertialModifier, 1.5f);
    EXPECT_FALSE(ball->isTweening);

    Release();
    EXPECT_FALSE(ball->hasInputStarted);
    EXPECT_FLOAT_EQ(ball->inertialModifier, 0.8f);
    EXPECT_FLOAT_EQ(segments->RotationModifier, 0.8f);
}

TEST_F(AccelerationTest, InertialBreakingFadesTheDashAfterARelease) {
    vm->UseInertialBreaking = true;
    Float();
    Press();
    Break();
    Steps(30);  // a 0.6 s hold: the fade lasts min(0.6 / 3, 0.3) = 0.2 s
    const float before = ball->inertialModifier;
    Release();
    EXPECT_TRUE(ball->hasInputStarted) << "the ball goes on breaking while it slows";
    EXPECT_FLOAT_EQ(ball->previousRunningModifier, before);
    // Five steps are 0.1 s, half of the 0.2 s fade, so the ball is still breaking but slower. The
    // six that follow bring the total to 0.22 s, just past its end.
    Steps(5);
    EXPECT_TRUE(ball->hasInputStarted);
    EXPECT_LT(ball->inertialModifier, before);
    EXPECT_LT(body->Velocity().y, 0.0f);
    Steps(6);
    EXPECT_FALSE(ball->hasInputStarted) << "back to bouncing once the fade is over";
    EXPECT_FLOAT_EQ(ball->inertialModifier, 0.8f);

    // A hold that broke nothing ends at once.
    Press();
    Release();
    EXPECT_FALSE(ball->hasInputStarted);

    // During fever the release only lifts the finger.
    Press();
    Break();
    fever->isPerformingPerfect = true;
    Release();
    EXPECT_FALSE(ball->hasInputStarted);
    EXPECT_TRUE(breaker->ShouldContinueBreaking);
}

TEST_F(AccelerationTest, ReleasingDuringAButtonFeverKeepsBreakingUntilTheFeverEnds) {
    fever->IsActivateable = true;
    Press();
    Break();
    fever->isPerformingPerfect = true;
    Release();
    EXPECT_FALSE(ball->hasInputStarted);
    EXPECT_TRUE(breaker->ShouldContinueBreaking) << "no return to bouncing yet";
    // The flag is cleared before the event is raised, so the handlers see the fever as over. No
    // finger is down by now, so the end of the fever is what disarms the breaker.
    fever->isPerformingPerfect = false;
    fever->OnPerfectEnd.Invoke();
    EXPECT_FALSE(breaker->ShouldContinueBreaking);
    EXPECT_FLOAT_EQ(ball->inertialModifier, 0.8f);
}

TEST_F(AccelerationTest, FeverStartSavesTheRunningModifierAndStopsItsTween) {
    Press();
    Break();
    Steps(10);
    ASSERT_TRUE(ball->isTweening);
    // Read before the event, because the fever start overwrites the modifier with 2.0. The running
    // value has to survive in previousRunningModifier, and the rise must stop or it would keep
    // changing the fever's value.
    const float running = ball->inertialModifier;
    fever->OnPerfectStart.Invoke();
    EXPECT_FALSE(ball->isTweening);
    EXPECT_FLOAT_EQ(ball->previousRunningModifier, running);
    EXPECT_FLOAT_EQ(ball->inertialModifier, 2.0f);

    // A touch-down during fever (a second finger) keeps the fever's modifier.
    fever->isPerformingPerfect = true;
    Press();
    EXPECT_FLOAT_EQ(ball->inertialModifier, 2.0f);
}

}  // namespace
}  // namespace vornak::test
