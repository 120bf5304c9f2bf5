// vornak-bench: the benchmarks behind `vornak bench`, in a program of their own so that the
// game that ships carries neither them nor the counting allocator they report with. Built beside
// `vornak`, whose whole-process runs (start-up, memory, sim speed) it measures.

#include <cstdio>
#include <cstring>

#include "app/Options.h"

namespace vornak::app {
int RunBenchHere(const Options& o);
}

int main(int argc, char** argv) {
    vornak::app::Options o;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0 || std::strcmp(argv[i], "--verbose") == 0) {
            o.verbose = true;
        } else if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::printf("vornak-bench [-v]: frame cost, generation, start-up (what `vornak bench` runs)\n");
            return 0;
        } else {
            std::fprintf(stderr, "vornak-bench: unknown option '%s' (only -v and --help)\n", argv[i]);
            return 2;
        }
    }
    return vornak::app::RunBenchHere(o);
}
