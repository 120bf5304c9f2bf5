// The program's own command line: names it does not know are refused with a message that says
// what it would take, and exit code 2, before anything is played or written.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Through bash, so that arguments may hold $'...' bytes; `env` is put before the program.
Outcome RunProgram(const std::string& arguments, const std::string& env = "") {
    Outcome o;
    std::string command = env + std::string(VORNAK_BINARY) + " " + arguments + " 2>&1";
    std::string quoted;
    for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command = "bash -c '" + quoted + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return o;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) o.output += buffer.data();
    const int status = pclose(pipe);
    if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
    return o;
}

TEST(CommandLine, UnknownLanguageAndScreenNamesAreRefused) {
    if (!std::filesystem::exists(VORNAK_BINARY)) GTEST_SKIP() << "the program is not built";
    const std::string out =
        (std::filesystem::path(VORNAK_BINARY).parent_path() / "shots" / "refused").string();
    std::filesystem::remove_all(out);
    struct Case {
        const char* arguments;
        const char* says;
    };
    const Case cases[] = {
        {"--lang Klingon sim --frames 1", "unknown language 'Klingon'; give a language name, e.g. English"},
        {"shot --lang klingon --screen start", "unknown language 'klingon'"},
    };
    for (const Case& c : cases) {
        const Outcome o = RunProgram(c.arguments);
        EXPECT_EQ(o.exitCode, 2) << c.arguments;
        EXPECT_NE(o.output.find(c.says), std::string::npos) << c.arguments << ":\n" << o.output;
    }
    const Outcome screen = RunProgram("shot --screen lobby --out " + out);
    EXPECT_EQ(screen.exitCode, 2);
    EXPECT_NE(screen.output.find("unknown screen 'lobby'; the screens are start, play, death"),
              std::string::npos)
        << screen.output;
    EXPECT_FALSE(std::filesystem::exists(out)) << "nothing is written for a refused screen";

    // A known name in any case is taken.
    const Outcome french = RunProgram("--lang french sim --frames 1 --data-dir " + out);
    EXPECT_EQ(french.exitCode, 0) << french.output;
    std::filesystem::remove_all(out);
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Every bad value is refused before anything runs: exit 2 and one line that names the option,
// says what is wanted, and gives the one hint to --help. These used to be taken (a NaN skill, a
// seed of -1 read as 2^64-1, an empty seed read as 0, a frame count that saturated), or blamed
// on the wrong thing (a huge window on OpenGL), or ran in English without a word.
TEST(CommandLine, EveryBadValueIsRefusedWithOneClearLine) {
    if (!std::filesystem::exists(VORNAK_BINARY)) GTEST_SKIP() << "the program is not built";
    struct Case {
        const char* arguments;
        const char* says;
    };
    const Case cases[] = {
        {"sim --skill nan", "--skill: 'nan' is not a number from 0 to 1"},
        {"sim --skill 1.5", "--skill: 1.5 is out of range"},
        {"sim --seed -1", "--seed: '-1' is not a seed"},
        {"sim --seed ''", "--seed: '' is not a seed"},
        {"sim --seed 18446744073709551616", "is not a seed"},
        {"sim --frames 99999999999999999999", "--frames: '99999999999999999999' is not a whole number"},
        {"sim --frames 0", "--frames: 0 is out of range: give a whole number from 1 to"},
        {"sim --levels -3", "--levels"},
        {"shot --every 0", "--every: 0 is out of range"},
        {"shot --screen ''", "--screen: an empty value is not allowed"},
        {"shot --out ''", "--out: an empty value is not allowed"},
        {"shot --size 100x100junk", "--size: '100x100junk' is not a size"},
        {"shot --size 99999x99999", "--size: '99999x99999' is not a size this program can draw"},
        {"play --size x", "--size"},
        {"--lang Unknown sim --frames 1", "unknown language 'Unknown'"},
        {"--lang Chinese sim --frames 1", "the game has no texts in 'Chinese'"},
        {"--data-dir '' sim --frames 1", "--data-dir: an empty value is not allowed"},
        {"--cohort $'\\xff\\xfe' sim --frames 1", "--cohort: the value is not valid UTF-8"},
        {"--cohort '' sim --frames 1", "--cohort: an empty value is not allowed"},
        {"--cohort $'Old\\nUI' sim --frames 1", "--cohort: a cohort name is one line of printable text"},
    };
    for (const Case& c : cases) {
        // bash, for the $'...' bytes.
        const Outcome o = RunProgram(c.arguments);
        EXPECT_EQ(o.exitCode, 2) << c.arguments << ":\n" << o.output;
        EXPECT_NE(o.output.find(c.says), std::string::npos) << c.arguments << ":\n" << o.output;
        EXPECT_EQ(Count(o.output, "--help"), 1) << "one hint, not two: " << o.output;
        EXPECT_EQ(Count(o.output, "\n"), 1) << "one line: " << o.output;
        size_t run = 0, longest = 0;
        for (char ch : o.output)
            longest = std::max(longest, run = std::isdigit(static_cast<unsigned char>(ch)) ? run + 1 : 0);
        EXPECT_LE(longest, 20u) << "no 309-digit bounds: " << o.output;
    }
}

// A tuning run or a picture run must not move the player's progress, and a save folder that
// cannot be used means playing without saving, not stopping.
TEST(CommandLine, RunsUseAThrowAwayStoreAndPlayOnWithoutAUsableFolder) {
    if (!std::filesystem::exists(VORNAK_BINARY)) GTEST_SKIP() << "the program is not built";
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / ("vornak-cli-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "home");
    const std::string env = "HOME=" + (root / "home").string() + " XDG_DATA_HOME= ";
    const Outcome sim = RunProgram("sim --frames 120", env);
    EXPECT_EQ(sim.exitCode, 0) << sim.output;
    EXPECT_FALSE(fs::exists(root / "home" / ".local" / "share" / "vornak")) << "sim touched the save folder";

    std::ofstream(root / "a file") << "in the way";
    const std::string longPath = (root / std::string(5000, 'd')).string();
    for (const std::string& dir :
         {(root / "a file").string(), (root / "a file" / "below").string(), longPath}) {
        const Outcome o = RunProgram("--data-dir '" + dir + "' sim --frames 30");
        EXPECT_EQ(o.exitCode, 0) << dir.substr(0, 80) << ":\n" << o.output.substr(0, 400);
        EXPECT_NE(o.output.find("playing without saving"), std::string::npos) << o.output.substr(0, 400);
    }
    fs::remove_all(root);
}

// --dump-tower used to print what the generator had built by frame 120 (18 of about 69 rings),
// and nothing at all for a shorter run.
TEST(CommandLine, DumpTowerPrintsTheWholeLevelWithoutChangingTheRun) {
    if (!std::filesystem::exists(VORNAK_BINARY)) GTEST_SKIP() << "the program is not built";
    const Outcome dump = RunProgram("sim --dump-tower --frames 10");
    ASSERT_EQ(dump.exitCode, 0) << dump.output;
    EXPECT_NE(dump.output.find("start  y="), std::string::npos);
    EXPECT_NE(dump.output.find("finish y="), std::string::npos) << dump.output;
    EXPECT_GT(Count(dump.output, "\nring "), 40) << dump.output;

    const Outcome plain = RunProgram("sim --frames 300 --seed 3");
    const Outcome dumped = RunProgram("sim --frames 300 --seed 3 --dump-tower");
    const auto summary = [](const std::string& out) {
        const size_t at = out.find("{\"levels_completed\"");
        return at == std::string::npos ? std::string()
                                       : out.substr(at, out.find("\"wall_seconds\"", at) - at);
    };
    EXPECT_FALSE(summary(plain.output).empty()) << plain.output;
    EXPECT_EQ(summary(plain.output), summary(dumped.output));
}

// SIGTERM reaches SDL as a quit request; a picture run cut short by it used to exit 0.
TEST(CommandLine, ShotStoppedBySigtermFails) {
    if (!std::filesystem::exists(VORNAK_BINARY)) GTEST_SKIP() << "the program is not built";
    const std::string out = (std::filesystem::path(::testing::TempDir()) / "vornak-shot-term").string();
    const std::string command = "sh -c '" + std::string(VORNAK_BINARY) +
                                " shot --frames 1000000 --every 1000000 --out " + out +
                                " & p=$!; sleep 3; kill -TERM $p; wait $p' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0) << output;
    std::filesystem::remove_all(out);
}

TEST(CommandLine, SoakRefusesALevelCountThatIsNotANumber) {
    const std::string soak = std::string(VORNAK_SOURCE_DIR) + "/tools/soak";
    FILE* pipe = popen((soak + " abc 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << output;
    EXPECT_NE(output.find("usage"), std::string::npos) << output;
    EXPECT_EQ(output.find("sanitizer"), std::string::npos) << output;
}

}  // namespace
