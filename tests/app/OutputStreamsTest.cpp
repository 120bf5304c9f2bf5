// What the program writes where: standard output carries only what the mode prints (the sim's
// event lines and summary), every diagnostic goes to standard error, and -v adds debug lines.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Streams {
    int exitCode = -1;
    std::string out, err;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// `env` is a list of VAR=value words for env(1); the locale variables are cleared first.
Streams RunSim(const std::string& env, const std::string& globalOptions) {
    const fs::path dir = fs::temp_directory_path() / ("vornak_streams_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string command = "env -u LC_ALL -u LC_MESSAGES -u LANG " + env + " " + VORNAK_BINARY + " " +
                                globalOptions + " sim --frames 30 > " + (dir / "out").string() + " 2> " +
                                (dir / "err").string();
    Streams s;
    const int status = std::system(command.c_str());
    if (WIFEXITED(status)) s.exitCode = WEXITSTATUS(status);
    s.out = Slurp(dir / "out");
    s.err = Slurp(dir / "err");
    fs::remove_all(dir);
    return s;
}

TEST(OutputStreams, StdoutHoldsOnlyTheSimsLinesAndVerboseAddsDebugLinesOnStderr) {
    if (!fs::exists(VORNAK_BINARY)) GTEST_SKIP() << "the program is not built";
    // A language without a table has a debug line to say so.
    const Streams quiet = RunSim("LANG=hu_HU.UTF-8", "");
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    std::istringstream lines(quiet.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_TRUE(line.rfind("frame ", 0) == 0 || line.rfind("{", 0) == 0) << "not a sim line: " << line;
    }
    EXPECT_GE(count, 2);
    EXPECT_EQ(quiet.err.find("[debug]"), std::string::npos) << quiet.err;

    const Streams verbose = RunSim("LANG=hu_HU.UTF-8", "-v");
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The same run, but for its wall time.
    const auto run = [](const std::string& out) { return out.substr(0, out.find("\"wall_seconds\"")); };
    EXPECT_EQ(run(verbose.out), run(quiet.out));
    EXPECT_NE(verbose.err.find("[debug] No language table for Hungarian"), std::string::npos) << verbose.err;
}

TEST(OutputStreams, ACOrPosixOrUnsetLocaleIsEnglishWithoutAWord) {
    if (!fs::exists(VORNAK_BINARY)) GTEST_SKIP() << "the program is not built";
    for (const char* env : {"LANG=C", "LC_ALL=POSIX", "LANG=C.UTF-8", ""}) {
        const Streams s = RunSim(env, "-v");
        ASSERT_EQ(s.exitCode, 0) << env << ": " << s.err;
        EXPECT_EQ(s.err.find("language"), std::string::npos) << env << ": " << s.err;
    }
}

}  // namespace
