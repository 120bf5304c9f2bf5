#pragma once
// A synthetic frame of the game drawn offscreen at 540x960: a tower of 40 rings of 10 slices,
// a ball with a trail, a particle effect and the gradient background.

#include <string>

namespace vornak::engine {

struct RenderBenchResult {
    bool ran = false;      // false when no GL context could be made
    std::string renderer;  // the GL renderer's name
    int frames = 0;
    double medianMs = 0;  // per frame, scene step + render + swap
    double p99Ms = 0;
    int drawCalls = 0;                       // per frame
    int renderers = 0;                       // visible renderers per frame
    unsigned long long warmAllocations = 0;  // heap allocations over the measured frames
};

// Renders `frames` measured frames after a warm-up and prints a short report to stdout. With a
// path, the last frame is also written there as a PNG.
RenderBenchResult RunRenderBench(int frames = 300, bool print = true, const char* screenshotPath = nullptr);

}  // namespace vornak::engine
