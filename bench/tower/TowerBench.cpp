#include "tower/TowerBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/DifficultyManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/pool/ObjectPool.h"
#include "scene/LevelData.h"
#include "scene/TowerTemplates.h"
#include "skins/SkinsManager.h"
#include "tower/PlatformBehaviour.h"
#include "tower/SegmentsManager.h"
#include "tower/generation/GenerationManager.h"

namespace vornak {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Stats {
    double median = 0, p99 = 0, max = 0;
};

Stats Summarise(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    s.max = v.back();
    return s;
}

struct BenchTower {
    engine::Transform* ball = nullptr;
    scene::TowerScene tower;
    GameManager* gm = nullptr;
};

BenchTower BuildBenchScene(engine::Scene& s) {
    BenchTower b;
    engine::Scene::BuildScope build(s);
    LevelManager* lm = LevelManager::Instance();
    scene::ConfigureLevels(*lm);
    b.gm = GameManager::Instance();
    SkinsManager* skins = SkinsManager::Instance();
    auto skin = std::make_shared<Skin>("Bench");
    skin->Colors.push_back({SkinColorType::Obstacle, engine::Color(0.1f, 0.1f, 0.1f, 1.0f)});
    skin->Gradients.push_back({SkinColorType::Tower, engine::Gradient()});
    skins->MutableSkins() = {skin};
    // Skin blends are the skins' own cost; the tower's figures are taken without one running.
    skins->_lerpTime = 0.0f;
    b.ball = s.CreateGameObject("Ball")->GetTransform();
    b.ball->SetPosition(engine::Vector3(0.0f, 0.5f, -scene::TowerGeometry::BALL_LANE_RADIUS));
    scene::TowerBuildOptions options;
    options.target = b.ball;
    b.tower = scene::BuildTower(s, options);
    VornakManager* vm = VornakManager::Instance();
    vm->GenerationManager = b.tower.generation;
    vm->Cylinder = b.tower.cylinder;
    return b;
}

}  // namespace

int RunTowerBench() {
    constexpr float FRAME = 1.0f / 60.0f;
    engine::Time::Reset();
    engine::Random::InitState(1);
    engine::Scene s;
    BenchTower b = BuildBenchScene(s);
    // Let the first session start and the level be built.
    s.StepFrames(3, FRAME);

    // --- A ring spawned from a warm pool, as the generator places it ---------------------------
    DifficultyManager* dm = b.tower.difficulty;
    dm->PowerupEnabled = true;
    dm->PowerupChance = 1.0f;   // the costlier path: every ring places its powerup
    dm->RewardLevelPeriod = 1;  // and its two diamonds at the end of the frame
    engine::ObjectPool& pool = engine::ObjectPool::Of(s);
    const engine::Prefab& platform = scene::PlatformTemplate();
    pool.Preload(platform, 48);
    engine::Transform* root = b.tower.generationRoot;

    // Below the built level, so the measured ring touches no other ring.
    auto spawnRing = [&](int i) {
        const float y = -400.0f - 3.6f * static_cast<float>(i % 20);
        engine::GameObject* go =
            pool.Spawn(platform, engine::Vector3(0.0f, y, 0.0f), engine::Quat::Identity(), root);
        go->GetComponent<PlatformBehaviour>()->OnGenerate();
        return go;
    };
    // Warm-up: every ring template and pool group reaches its working size.
    for (int i = 0; i < 200; ++i) {
        engine::GameObject* go = spawnRing(i);
        s.Step(FRAME);
        pool.Despawn(go);
    }
    s.Step(FRAME);

    constexpr int N = 2000;
    std::vector<double> spawnMs, placeMs, frameMs;
    spawnMs.reserve(N);
    placeMs.reserve(N);
    frameMs.reserve(N);
    uint64_t spawnAllocs = 0, placeAllocs = 0;
    for (int i = 0; i < N; ++i) {
        // The frame without a new ring, for the difference that the end-of-frame placement makes.
        auto f0 = Clock::now();
        s.Step(FRAME);
        frameMs.push_back(Ms(Clock::now() - f0));

        uint64_t a0 = engine::AllocCounter::Count();
        auto t0 = Clock::now();
        engine::GameObject* go = spawnRing(i);
        auto t1 = Clock::now();
        spawnAllocs += engine::AllocCounter::Count() - a0;
        spawnMs.push_back(Ms(t1 - t0));

        a0 = engine::AllocCounter::Count();
        t0 = Clock::now();
        s.Step(FRAME);
        t1 = Clock::now();
        placeAllocs += engine::AllocCounter::Count() - a0;
        placeMs.push_back(Ms(t1 - t0));
        pool.Despawn(go);
    }
    const Stats spawn = Summarise(spawnMs);
    const Stats place = Summarise(placeMs);
    const Stats frame = Summarise(frameMs);
    std::printf(
        "tower: ring spawn from a warm pool (segment, tower part, good/bad, scale, powerup): "
        "median %.4f ms, p99 %.4f ms, allocations %llu over %d spawns\n",
        spawn.median, spawn.p99, static_cast<unsigned long long>(spawnAllocs), N);
    // On reward levels the diamonds are pulled onto the ring at the end of the spawn's frame: two
    // sphere sweeps against the ring's slices, reported apart from the spawn itself.
    std::printf(
        "tower: frame that places the ring's two diamonds (reward levels): median %.4f ms against %.4f ms "
        "for a frame without a new ring (placement about %.4f ms), p99 %.4f ms, allocations %llu over %d "
        "frames\n",
        place.median, frame.median, place.median - frame.median, place.p99,
        static_cast<unsigned long long>(placeAllocs), N);

    // --- Level start: the rebuild and the frames that follow ---------------------------------
    dm->PowerupChance = 0.04f;
    dm->RewardLevelPeriod = 5;
    std::vector<double> startMs, firstFrameMs, worstFollowMs;
    for (int run = 0; run < 20; ++run) {
        auto t0 = Clock::now();
        b.gm->RestartGame(0.0f);
        auto t1 = Clock::now();
        s.Step(FRAME);
        auto t2 = Clock::now();
        double worst = 0;
        for (int f = 0; f < 30; ++f) {
            b.ball->SetPosition(b.ball->Position() + engine::Vector3(0.0f, -0.4f, 0.0f));
            auto f0 = Clock::now();
            s.Step(FRAME);
            worst = std::max(worst, Ms(Clock::now() - f0));
        }
        b.ball->SetPosition(engine::Vector3(0.0f, 0.5f, -scene::TowerGeometry::BALL_LANE_RADIUS));
        startMs.push_back(Ms(t1 - t0));
        firstFrameMs.push_back(Ms(t2 - t1));
        worstFollowMs.push_back(worst);
    }
    const Stats start = Summarise(startMs);
    const Stats first = Summarise(firstFrameMs);
    const Stats follow = Summarise(worstFollowMs);
    std::printf(
        "tower: level start (session restart with rebuild, spawn distance %.0f): median %.3f ms, "
        "max %.3f ms; first frame after it median %.3f ms; worst of the next 30 frames median %.3f ms\n",
        b.tower.generation->spawnDistance, start.median, start.max, first.median, follow.median);
    std::fflush(stdout);
    return 0;
}

}  // namespace vornak
