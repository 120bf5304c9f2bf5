// The engine stands alone: its files include only engine headers (the build's include root
// already refuses "core/..." or "ui/..." from the game; this also catches relative paths), and
// the game reaches SDL, GL and the overlay's ImGui only through engine APIs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path SRC = fs::path(VORNAK_SOURCE_DIR) / "src";

bool IsSource(const fs::path& p) {
    return p.extension() == ".cpp" || p.extension() == ".h";
}

// "file:line: text" of every line under `dir` (`outside` false) or under src/ but not `dir`
// (`outside` true) that matches `pattern`.
std::vector<std::string> Matches(const fs::path& dir, bool outside, const std::regex& pattern) {
    std::vector<std::string> found;
    const fs::path root = outside ? SRC : dir;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
        const std::string rel = fs::relative(entry.path(), dir).generic_string();
        const bool inDir = rel.rfind("..", 0) != 0;
        if (inDir == outside) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (std::regex_search(line, pattern))
                found.push_back(fs::relative(entry.path(), SRC).generic_string() + ":" + std::to_string(n) +
                                ": " + line);
    }
    return found;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

TEST(EngineBoundaryTest, EngineFilesIncludeOnlyEngineHeaders) {
    // A quoted include must name an engine header from the engine's root, without climbing out.
    const std::regex foreign(R"re(^\s*#\s*include\s*"(?!platform/)|^\s*#\s*include\s*"[^"]*\.\.)re");
    const auto found = Matches(SRC / "platform", false, foreign);
    EXPECT_TRUE(found.empty()) << "engine files that include game headers:\n" << Join(found);
}

TEST(EngineBoundaryTest, GameCodeReachesSdlGlAndTheOverlayOnlyThroughTheEngine) {
    const std::regex direct(R"re(SDL_|ImGui|#\s*include\s*<(SDL2/|imgui|GLES|EGL/))re");
    const auto found = Matches(SRC / "platform", true, direct);
    EXPECT_TRUE(found.empty()) << "game files that use SDL, GL or ImGui directly:\n" << Join(found);
}

}  // namespace
