/*
 * Times taking a ring from a warm pool and giving it straight back. A prefab builds rings with
 * eight slices, the pool is filled ahead, and eight rings stay out while another is cycled among
 * them. Unmeasured cycles run first; then each cycle is timed and its allocations counted, with
 * scene frames stepped only between measurements. The sorted samples give the median and the 99th
 * percentile.
 */
#include "platform/pool/PoolBench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/AllocCounter.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/pool/ObjectPool.h"

namespace vornak::engine {
namespace {

// Stands for a pooled ring: a root that resets itself and ticks every frame, with a few slices.
class BenchRing final : public Behaviour, public ISpawnable {
public:
    void Update() override { turned += Time::deltaTime; }
    // Runs on each spawn, so waking the slices is part of the measured cost. It undoes any slice
    // switched off during the ring's previous use.
    void OnSpawn() override {
        ++spawns;
        for (Transform* c : GetTransform()->Children()) c->GetGameObject()->SetActive(true);
    }
    // Clears the running time so that the next use of this ring starts from zero.
    void OnDespawn() override { turned = 0; }
    int spawns = 0;
    float turned = 0;
};

// The factory captures nothing and builds a complete ring on each call: a root with the ticking
// component and eight slices 45 degrees apart, from 0 to 315.
Prefab BenchRingPrefab() {
    return Prefab{"Bench Ring", [](Scene& s, Transform* parent) {
                      GameObject* root = s.CreateGameObject("Bench Ring", parent);
                      root->AddComponent<BenchRing>();
                      for (int i = 0; i < 8; ++i) {
                          GameObject* slice = s.CreateGameObject("Slice", root->GetTransform());
                          slice->GetTransform()->SetLocalEulerAngles({0, 45.0f * static_cast<float>(i), 0});
                      }
                      return root;
                  }};
}

}  // namespace

PoolBenchResult RunPoolBench(int cycles) {
    // The median and percentile below index into the samples, so at least one is needed.
    if (cycles < 1) cycles = 1;
    PoolBenchResult r;
    r.Cycles = cycles;
#if !defined(__SANITIZE_ADDRESS__)
    r.AllocationsCounted = true;
#endif
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(cycles));
    {
        Scene scene;
        ObjectPool& pool = ObjectPool::Of(scene);
        const Prefab ring = BenchRingPrefab();
        GameObject* tower = scene.CreateGameObject("Tower");
        // At most nine rings are out at once, eight standing and one cycled, so 40 leaves plenty
        // idle and no cycle should have to build one.
        pool.Preload(ring, 40);
        // A level runs with a few rings out at all times; the measured one comes and goes among them.
        std::vector<GameObject*> out;
        out.reserve(8);
        for (int i = 0; i < 8; ++i)
            out.push_back(pool.Spawn(ring, {0, -2.0f * i, 0}, Quat::Identity(), tower->GetTransform()));
        scene.StepFrames(2);
        // The height repeats every 64 cycles, from 0 down to -31.5, so successive spawns get
        // different positions.
        auto cycle = [&](int i) {
            GameObject* go = pool.Spawn(ring, {0, -0.5f * static_cast<float>(i % 64), 0}, Quat::Identity(),
                                        tower->GetTransform());
            pool.Despawn(go);
        };
        for (int i = 0; i < 200; ++i) {
            cycle(i);
            // Frames pass now and then, as in play, so the update lists are compacted.
            if (i % 50 == 49) scene.Step(1.0f / 60.0f);
        }
        scene.Step(1.0f / 60.0f);

        uint64_t allocs = 0;
        for (int i = 0; i < cycles; ++i) {
            // The counter is read outside the clock readings, so its cost stays out of the sample.
            const uint64_t before = AllocCounter::Count();
            const auto t0 = std::chrono::steady_clock::now();
            cycle(i);
            const auto t1 = std::chrono::steady_clock::now();
            allocs += AllocCounter::Count() - before;
            samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            // Stepped after the sample is stored, so neither the frame's time nor its allocations
            // are charged to a cycle.
            if (i % 50 == 49) scene.Step(1.0f / 60.0f);
        }
        r.Allocations = r.AllocationsCounted ? allocs : 0;
        // The standing rings go back while the scene still exists.
        for (GameObject* go : out) pool.Despawn(go);
    }
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    // An even count averages the two middle samples: for 1000 these are indices 499 and 500.
    r.MedianMicroseconds = n % 2 ? samples[n / 2] : 0.5 * (samples[n / 2 - 1] + samples[n / 2]);
    // Nearest rank.
    const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n)));
    // 1000 samples give rank 990 and index 989; with only 10, the rank is 10 and the result is the
    // slowest cycle.
    r.P99Microseconds = samples[std::min(n, std::max<size_t>(rank, 1)) - 1];
    if (r.AllocationsCounted)
        std::printf(
            "pool spawn/despawn cycle: median %.3f us, p99 %.3f us, %llu allocations over %d warm cycles\n",
            r.MedianMicroseconds, r.P99Microseconds, static_cast<unsigned long long>(r.Allocations),
            r.Cycles);
    else
        std::printf(
            "pool spawn/despawn cycle: median %.3f us, p99 %.3f us over %d warm cycles "
            "(allocations not counted in this build)\n",
            r.MedianMicroseconds, r.P99Microseconds, r.Cycles);
    return r;
}

}  // namespace vornak::engine
