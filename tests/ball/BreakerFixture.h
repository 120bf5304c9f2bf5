#pragma once
// A small run for the breaker, fever and progress tests: the session, level, score, difficulty
// and fever managers, the run controller, the panels they open, a physics world, and a ball
// that stays where it is put while parts are placed under it. The ball controller is played by
// the test: Press and Release do what it does at touch-down and release.
//
// Frames last 0.02 s at time scale 1, so every frame runs exactly one physics step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ball/PerfectManager.h"
#include "ball/SegmentBreakerBehaviour.h"
#include "core/DifficultyManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/haptics/Haptics.h"
#include "platform/panels/PanelManager.h"
#include "platform/physics/Physics.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/store/Store.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/SceneHarness.h"
#include "tower/TowerPartBehaviour.h"
#include "ui/DiePanel.h"
#include "ui/LevelCompletePanel.h"
#include "ui/LevelPassedPanel.h"
#include "ui/PerfectNotReadyPanel.h"
#include "ui/PerfectPanel.h"
#include "ui/PerfectReadyPanel.h"
#include "ui/ScorePanel.h"
#include "ui/StartPanel.h"

namespace vornak::balltest {

using namespace vornak::engine;

class BreakerFixture : public test::SceneHarness {
protected:
    static constexpr float STEP = 0.02f;
    // The ball hovers here; the probe reaches from 3.6 to 4.8.
    static constexpr float BALL_Y = 5.0f;
    static constexpr float PART_Y = 4.0f;

    void SetUp() override {
        SceneHarness::SetUp();
        Haptics::ClearRecorded();
        jumpLayer = LayerMask::NameToLayer("Jump Platform");
        if (jumpLayer < 0) jumpLayer = LayerMask::AddLayer("Jump Platform");
    }
    void TearDown() override { SceneHarness::TearDown(); }

    // Builds the scene; `configure` runs inside the build scope, before anything wakes.
    template <typename F>
    void Build(F configure) {
        {
            Scene::BuildScope build(*scene);
            scene->GetSystem<PhysicsWorld>();
            lm = LevelManager::Instance();
            lm->LevelProgressRequirements = {{1, 150.0f}};
            gm = GameManager::Instance();
            ScoreManager::Instance();
            dm = DifficultyManager::Instance();
            auto* ui = Make("Canvas");
            start = Make("Start Panel", ui->GetTransform())->AddComponent<StartPanel>();
            start->OpenAtStart = true;
            score = Make("Score Panel", ui->GetTransform())->AddComponent<ScorePanel>();
            die = Make("Die Panel", ui->GetTransform())->AddComponent<DiePanel>();
            Make("Level Complete Panel", ui->GetTransform())->AddComponent<LevelCompletePanel>();
            passed = Make("Level Passed Panel", ui->GetTransform())->AddComponent<LevelPassedPanel>();
            panel = Make("Perfect Panel", ui->GetTransform())->AddComponent<PerfectPanel>();
            panel->RegularPerfect = Make("Regular", panel->GetTransform());
            panel->ActivateablePerfect = Make("Activateable", panel->GetTransform());
            panel->FeverOnStart = Make("Fever On Start", panel->GetTransform());
            panel->FillImage = Make("Fill", panel->GetTransform())->AddComponent<engine::Image>();
            panel->FillImageActivateable =
                Make("Fill Activateable", panel->GetTransform())->AddComponent<engine::Image>();
            panel->PerfectText = Make("Perfect Text", panel->GetTransform())->AddComponent<engine::Text>();
            panel->HitCountText = Make("Hit Count", panel->GetTransform())->AddComponent<engine::Text>();
            ready = Make("Perfect Ready Panel", ui->GetTransform())->AddComponent<PerfectReadyPanel>();
            notReady =
                Make("Perfect Not Ready Panel", ui->GetTransform())->AddComponent<PerfectNotReadyPanel>();
            vm = Make("Vornak Manager")->AddComponent<VornakManager>();
            pm = Make("Perfect Manager")->AddComponent<PerfectManager>();
            ball = Make("Ball");
            ball->GetTransform()->SetPosition(Vector3(0.0f, BALL_Y, 0.0f));
            breaker = ball->AddComponent<SegmentBreakerBehaviour>();
            configure();
        }
    }
    void Build() {
        Build([] {});
    }
    // Builds, runs the first frame (whose end starts the session) and sets the world to full
    // speed, which the run controller slows for low levels.
    template <typename F>
    void BuildAndStart(F configure) {
        Build(configure);
        Frame();
        Time::timeScale = 1.0f;
    }
    void BuildAndStart() {
        BuildAndStart([] {});
    }

    void Frame(int n = 1) { scene->StepFrames(n, STEP); }

    // A ring part: a flat box under the ball, tagged, on the layer of the tower, the child of a
    // tower part.
    struct Part {
        GameObject* go = nullptr;
        TowerPartBehaviour* towerPart = nullptr;
    };
    Part MakePart(const char* tag, float y = PART_Y, bool active = true) {
        Part p;
        GameObject* root = Make(std::string("Tower Part ") + tag);
        p.towerPart = root->AddComponent<TowerPartBehaviour>();
        p.go = Make(tag, root->GetTransform());
        p.go->Tag = tag;
        p.go->Layer = jumpLayer;
        p.go->GetTransform()->SetPosition(Vector3(0.0f, y, 0.0f));
        p.go->AddComponent<BoxCollider>()->SetSize(Vector3(2.0f, 0.2f, 2.0f));
        p.go->SetActive(active);
        return p;
    }
    static bool FellApart(const Part& p) { return static_cast<bool>(p.towerPart->destroyCoroutine); }

    // What the ball controller does with the breaker at touch-down and release.
    void Press() {
        vm->OnInputStart(Vector2(0.0f));
        breaker->StartProcessingCollisions();
        breaker->OnInputStart(Vector2(0.0f));
    }
    void Release() {
        vm->OnInputEnd(Vector2(0.0f));
        breaker->OnInputEnd(Vector2(0.0f));
        breaker->StopProcessingCollisions();
        breaker->ResetDelayedDeath();
    }

    int jumpLayer = -1;
    LevelManager* lm = nullptr;
    GameManager* gm = nullptr;
    DifficultyManager* dm = nullptr;
    StartPanel* start = nullptr;
    ScorePanel* score = nullptr;
    DiePanel* die = nullptr;
    LevelPassedPanel* passed = nullptr;
    PerfectPanel* panel = nullptr;
    PerfectReadyPanel* ready = nullptr;
    PerfectNotReadyPanel* notReady = nullptr;
    VornakManager* vm = nullptr;
    PerfectManager* pm = nullptr;
    GameObject* ball = nullptr;
    SegmentBreakerBehaviour* breaker = nullptr;
};

}  // namespace vornak::balltest
