// `vornak bench`: the figures that matter to players, measured in this process (and in child
// runs of it for start-up and memory). Each section prints its own lines; allocation counts are
// only meaningful outside sanitizer builds (the counting allocator is off there).

#include <cstdio>
#include <cstdlib>

#include "app/Options.h"
#include "app/ProgramSetup.h"
#include "platform/host/HostDrivers.h"
#include "platform/physics/PhysicsBench.h"
#include "platform/pool/PoolBench.h"
#include "platform/render/RenderBench.h"

namespace vornak::app {

void RunGameBenches(const Options& o);

int RunBenchHere(const Options& o) {
    // The reference machine: Mesa's software rasteriser on four threads, unless asked otherwise.
    // Set before any GL context exists (the driver reads it once), and inherited by child runs.
    setenv("LP_NUM_THREADS", "4", 0);
    engine::HostDrivers::PreferSilentAudio();
    std::printf("== physics: tower of 40 rings x 10 slices ==\n");
    engine::RunPhysicsBench(1000, true);
    std::printf("== object pool ==\n");
    engine::RunPoolBench(1000);
    RunGameBenches(o);
    std::printf("== rendering: synthetic tower frame at 540x960 ==\n");
    auto r = engine::RunRenderBench(300, true, nullptr);
    if (!r.ran) std::printf("rendering: no GL context could be made; skipped\n");
    return 0;
}

}  // namespace vornak::app
