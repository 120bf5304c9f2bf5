#pragma once
// Benchmark of the tower: the cost of spawning one ring from a warm pool (segment, its tower
// part, good and bad, scale, pickups) and its allocations, and the first-frame cost of a level start.

namespace vornak {

// Prints the figures to stdout; returns 0.
int RunTowerBench();

}  // namespace vornak
