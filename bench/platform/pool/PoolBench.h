#pragma once
// Cost of recycling through the object pool: the time of one spawn/despawn cycle of a warm pool
// (median and 99th percentile) and the allocations those cycles made (there should be none).

#include <cstdint>

namespace vornak::engine {

struct PoolBenchResult {
    int Cycles = 0;
    double MedianMicroseconds = 0;
    double P99Microseconds = 0;
    // Heap allocations during the measured cycles; not counted in sanitizer builds.
    uint64_t Allocations = 0;
    bool AllocationsCounted = false;
};

// Runs the benchmark in a scene of its own and prints one line of results.
PoolBenchResult RunPoolBench(int cycles = 1000);

}  // namespace vornak::engine
