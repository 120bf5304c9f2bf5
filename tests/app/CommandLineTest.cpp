// The program's own command line: names it does not know are refused with a message that says
// what it would take, and exit code 2, before anything is played or written.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

Outcome RunProgram(const std::string& arguments) {
    Outcome o;
    const std::string command = std::string(VORNAK_BINARY) + " " + arguments + " 2>&1";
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

}  // namespace
