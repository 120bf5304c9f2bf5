// Physics benchmarks on the tower scene (40 rings x 10 mesh slices, all turning each step):
// one step, one capsule probe, the eight landing rays, and a whole physics frame. Each reports
// the heap allocations it made per iteration (counted by the engine's allocation counter).

#include <benchmark/benchmark.h>

#include "platform/core/AllocCounter.h"
#include "platform/physics/PhysicsBench.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using vornak::engine::AllocCounter;
using vornak::engine::PhysicsBenchTower;

void Warm(PhysicsBenchTower& tower) {
    for (int i = 0; i < 200; ++i) {
        tower.TurnRings();
        tower.Probe();
        tower.LandingRays();
        tower.Step();
    }
}

void ReportAllocations(benchmark::State& state, uint64_t allocations) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// Sync of the turned rings plus the simulation and its contacts.
void BM_PhysicsStep(benchmark::State& state) {
    PhysicsBenchTower tower;
    Warm(tower);
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tower.TurnRings();
        state.ResumeTiming();
        const uint64_t a0 = AllocCounter::Count();
        tower.World().SyncTransforms();
        tower.Step();
        allocations += AllocCounter::Count() - a0;
    }
    ReportAllocations(state, allocations);
}
BENCHMARK(BM_PhysicsStep);

void BM_CapsuleProbe(benchmark::State& state) {
    PhysicsBenchTower tower;
    Warm(tower);
    uint64_t allocations = 0;
    int step = 0;
    for (auto _ : state) {
        // A new pose every so often, so the probe does not see one lucky angle only.
        if (++step % 64 == 0) {
            state.PauseTiming();
            tower.TurnRings();
            tower.Step();
            state.ResumeTiming();
        }
        const uint64_t a0 = AllocCounter::Count();
        benchmark::DoNotOptimize(tower.Probe());
        allocations += AllocCounter::Count() - a0;
    }
    ReportAllocations(state, allocations);
}
BENCHMARK(BM_CapsuleProbe);

void BM_LandingRays(benchmark::State& state) {
    PhysicsBenchTower tower;
    Warm(tower);
    uint64_t allocations = 0;
    int step = 0;
    for (auto _ : state) {
        if (++step % 64 == 0) {
            state.PauseTiming();
            tower.TurnRings();
            tower.Step();
            state.ResumeTiming();
        }
        const uint64_t a0 = AllocCounter::Count();
        benchmark::DoNotOptimize(tower.LandingRays());
        allocations += AllocCounter::Count() - a0;
    }
    ReportAllocations(state, allocations);
    state.counters["rays/iter"] = 8;
}
BENCHMARK(BM_LandingRays);

// What one fixed step of a level costs the physics: turn, probe, land, step.
void BM_PhysicsFrame(benchmark::State& state) {
    PhysicsBenchTower tower;
    Warm(tower);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t a0 = AllocCounter::Count();
        tower.TurnRings();
        benchmark::DoNotOptimize(tower.Probe());
        benchmark::DoNotOptimize(tower.LandingRays());
        tower.Step();
        allocations += AllocCounter::Count() - a0;
    }
    ReportAllocations(state, allocations);
}
BENCHMARK(BM_PhysicsFrame);

}  // namespace

BENCHMARK_MAIN();
