#pragma once
// A tower in a small scene: the session, level and skin managers, the run controller, and the
// tower as the game builds it (generator, segments and difficulty managers, cylinder), with a
// plain object standing for the ball at the top. Tests pick the switches before the first
// session starts, then step frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/DifficultyManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/pool/ObjectPool.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/store/Store.h"
#include "scene/TowerTemplates.h"
#include "skins/SkinsManager.h"
#include "support/SceneHarness.h"
#include "tower/PercussionBehaviour.h"
#include "tower/PlatformBehaviour.h"
#include "tower/SegmentBehaviour.h"
#include "tower/SegmentsManager.h"
#include "tower/generation/GenerationManager.h"

namespace vornak::towertest {

using namespace vornak::engine;

inline const Color TOWER_TOP{1.0f, 0.0f, 0.0f, 1.0f};
inline const Color TOWER_BOTTOM{0.0f, 0.0f, 1.0f, 1.0f};
inline const Color OBSTACLE_COLOR{0.1f, 0.1f, 0.1f, 1.0f};

class TowerFixture : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        Random::InitState(7);
    }
    void TearDown() override { SceneHarness::TearDown(); }

    static SkinPtr MakeSkin(const char* name, const Color& top, const Color& bottom, const Color& obstacle) {
        auto skin = std::make_shared<Skin>(name);
        skin->Colors.push_back({SkinColorType::Obstacle, obstacle});
        Gradient g({{top, 0.0f}, {bottom, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
        skin->Gradients.push_back({SkinColorType::Tower, g});
        skin->Gradients.push_back({SkinColorType::NewTower, g});
        return skin;
    }

    // Builds the scene; `configure` runs inside the build scope, before anything wakes.
    template <typename F>
    void Build(F configure, bool loadData = false) {
        Scene::BuildScope build(*scene);
        lm = LevelManager::Instance();
        lm->LevelProgressRequirements = {{1, 90.0f}, {4, 110.0f}, {8, 130.0f}};
        gm = GameManager::Instance();
        skins = SkinsManager::Instance();
        skins->MutableSkins() = {
            MakeSkin("A", TOWER_TOP, TOWER_BOTTOM, OBSTACLE_COLOR),
            MakeSkin("B", Color(0, 1, 0, 1), Color(1, 1, 0, 1), Color(0.3f, 0, 0.3f, 1))};
        ball = Make("Ball")->GetTransform();
        ball->SetPosition(Vector3(0.0f, 0.5f, -scene::TowerGeometry::BALL_LANE_RADIUS));
        scene::TowerBuildOptions options;
        options.loadData = loadData;
        options.target = ball;
        tower = scene::BuildTower(*scene, options);
        vm = VornakManager::Instance();
        vm->GenerationManager = tower.generation;
        vm->Cylinder = tower.cylinder;
        difficulty = tower.difficulty;
        segments = tower.segments;
        configure();
    }
    void Build() {
        Build([] {});
    }

    // A platform taken from the pool and placed at a height, as the generator places one.
    SegmentBehaviour* SpawnRing(float y) {
        GameObject* go = ObjectPool::Of(*scene).Spawn(scene::PlatformTemplate(), Vector3(0.0f, y, 0.0f),
                                                      Quat::Identity(), tower.generationRoot);
        go->GetComponent<PlatformBehaviour>()->OnGenerate();
        return go->GetComponent<PlatformBehaviour>()->Segment.Get();
    }
    void DespawnRing(SegmentBehaviour* s) {
        ObjectPool::Of(*scene).Despawn(s->GetTransform()->Parent()->GetGameObject());
    }
    // One ring template only, so that every ring has `slices` parts.
    void OnlyTemplate(int slices) {
        scene::RingShape shape;
        shape.Name = "Test Ring " + std::to_string(slices);
        shape.Slices = slices;
        segments->Segments = scene::SettingsFor({shape}, {0}, {0.0f});
        segments->NewSegments = segments->Segments;
        segments->ManualSegments = segments->Segments;
    }
    // Rings are placed by hand: the session starts without building a tower.
    void BuildWithoutTower() {
        Build([this] { vm->GenerationManager = nullptr; });
        StepFrames(1);
        // Level 1 runs slowed down; timings read more plainly at full speed.
        Time::timeScale = 1.0f;
    }
    static bool Shown(const Ref<Transform>& pickup) {
        return pickup && pickup->GetGameObject()->ActiveInHierarchy();
    }

    // The rings the generator has placed, top first.
    std::vector<SegmentBehaviour*> Rings() const {
        std::vector<SegmentBehaviour*> out;
        for (GenerationBlock& block : tower.generation->generationBlocks)
            for (const GenerationObject& o : block.GeneratedObjects)
                if (Transform* t = o.transform.Get())
                    if (auto* p = t->GetGameObject()->GetComponent<PlatformBehaviour>())
                        if (SegmentBehaviour* s = p->Segment.Get()) out.push_back(s);
        return out;
    }
    static std::string Parts(const SegmentBehaviour* s) {
        std::string r;
        for (const PercussionBehaviour* p : s->ChildPercussions) r += p->IsObstacle() ? 'X' : 'G';
        return r;
    }

    LevelManager* lm = nullptr;
    GameManager* gm = nullptr;
    SkinsManager* skins = nullptr;
    VornakManager* vm = nullptr;
    DifficultyManager* difficulty = nullptr;
    SegmentsManager* segments = nullptr;
    Transform* ball = nullptr;
    scene::TowerScene tower;
};

}  // namespace vornak::towertest
