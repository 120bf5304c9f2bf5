#pragma once
// A ball from the scene's template with the managers it talks to (session, run controller,
// fever, segments) and the input panel, in a fresh scene. The first frame lets the run
// controller start the session; after it the clocks run at full speed and the session plays.

#include <gtest/gtest.h>

#include "ball/JumpingBehaviour.h"
#include "ball/MoveOnTopOfSegmentBehaviour.h"
#include "ball/PerfectManager.h"
#include "ball/SegmentBreakerBehaviour.h"
#include "core/GameManager.h"
#include "core/InputPanel.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"
#include "platform/tween/TweenManager.h"
#include "scene/BallTemplate.h"
#include "support/SceneHarness.h"
#include "tower/SegmentsManager.h"

namespace vornak::test {

class BallFixture : public SceneHarness {
protected:
    static constexpr float STEP = 0.02f;

    void SetUp() override {
        SceneHarness::SetUp();
        {
            engine::Scene::BuildScope build(*scene);
            gm = GameManager::Instance();
            vm = VornakManager::Instance();
            fever = PerfectManager::Instance();
            segments = SegmentsManager::Instance();
            panel = Make("Input Panel")->AddComponent<InputPanel>();
            ConfigureRun(*vm);
            scene::BallSettings s;
            s.StartPosition = engine::Vector3(0.0f, 10.0f, -2.0f);
            s.MaxSpeed = 10.0f;
            s.ExtraGravity = 20.0f;
            s.JumpForce = 8.0f;
            objects = scene::BuildBall(*scene, s);
            vm->JumpingObject = objects.jumpingObject;
            ball = objects.jumping;
            landing = objects.landing;
            breaker = objects.breaker;
            body = objects.ball->GetComponent<engine::Rigidbody>();
            // Marks need their scene templates; these tests are about motion.
            breaker->ShouldLeaveDecals = breaker->ShouldLeaveSpashes = false;
        }
        // The run controller starts the session at the end of the first frame and sets the pace
        // of level 1; the tests run at full speed.
        StepFrames(1);
        engine::Time::timeScale = 1.0f;
        ASSERT_EQ(gm->State, GameState::Playing);
    }
    void TearDown() override { SceneHarness::TearDown(); }
    // Switches to set before anything wakes.
    virtual void ConfigureRun(VornakManager&) {}

    // One frame of exactly one physics step.
    void Step() { scene->Step(STEP); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    // A ball floating in place: no gravity, no extra force, nothing under it.
    void Float() {
        body->SetUseGravity(false);
        ball->ExtraGravity = 0.0f;
        landing->MoveY = landing->MoveZ = false;
        body->SetVelocity(engine::Vector3(0.0f));
    }
    void Press() { panel->OnInputStart.Invoke(engine::Vector2(0.0f)); }
    void Release() { panel->OnInputEnd.Invoke(engine::Vector2(0.0f)); }
    void Break() { vm->OnSegmentBroke.Invoke(engine::Vector3(0.0f)); }

    GameManager* gm = nullptr;
    VornakManager* vm = nullptr;
    PerfectManager* fever = nullptr;
    SegmentsManager* segments = nullptr;
    InputPanel* panel = nullptr;
    scene::BallObjects objects;
    JumpingBehaviour* ball = nullptr;
    MoveOnTopOfSegmentBehaviour* landing = nullptr;
    SegmentBreakerBehaviour* breaker = nullptr;
    engine::Rigidbody* body = nullptr;
};

// The same with the acceleration model on (Regular settings).
class AcceleratedBallFixture : public BallFixture {
protected:
    void ConfigureRun(VornakManager& run) override { run.UseAcceleration = true; }
};

}  // namespace vornak::test
