/*
 * Turns down the screenshot mode with a message on stderr and exit code 1.
 */
#include <cstdio>

#include "app/Options.h"

namespace vornak::app {

int RunShot(const Options&) {
    std::fprintf(stderr, "vornak: the screenshot mode is not built yet\n");
    return 1;
}

}  // namespace vornak::app
