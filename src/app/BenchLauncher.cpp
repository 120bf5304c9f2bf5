// `vornak bench` hands over to vornak-bench beside this program: the benchmarks and the counting
// allocator they report with stay out of the game that ships.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"

namespace vornak::app {

int RunBench(const Options& o) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path bench =
        ec ? std::filesystem::path("vornak-bench") : self.parent_path() / "vornak-bench";
    std::string path = bench.string();
    std::vector<char*> argv;
    std::string name = "vornak-bench", verbose = "-v";
    argv.push_back(name.data());
    if (o.verbose) argv.push_back(verbose.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    std::fprintf(stderr,
                 "vornak: the benchmarks are the program '%s' (built with the game by every preset), which "
                 "cannot be started: %s\n",
                 path.c_str(), std::strerror(errno));
    return 2;
}

}  // namespace vornak::app
