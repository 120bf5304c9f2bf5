#include <cstdio>

#include "app/Options.h"

namespace vornak::app {

int RunSessionSim(const Options& o);

int RunSim(const Options& o) {
    return RunSessionSim(o);
}

int RunShot(const Options&) {
    std::fprintf(stderr, "vornak: the screenshot mode is not built yet\n");
    return 1;
}

}  // namespace vornak::app
