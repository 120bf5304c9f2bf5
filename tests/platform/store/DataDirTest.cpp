/*
 * Checks which folder ResolveDataDir picks from an override argument, XDG_DATA_HOME and HOME, and
 * that the folder exists afterwards. Each test works below a fresh temporary root made by the
 * fixture, and environment changes go through scoped objects that put the old values back. The log
 * is emptied before each test because the tests also check whether a warning was left.
 */
#include "platform/store/DataDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/core/Log.h"

namespace {

using vornak::engine::Log;
using vornak::engine::ResolveDataDir;
namespace fs = std::filesystem;

// Sets or clears an environment variable for the life of the object.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        // Copied into a string because the setenv or unsetenv below may invalidate the pointer. An
        // unset variable leaves old_ without a value, which the destructor tells apart from one
        // set to "".
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::path(::testing::TempDir()) / "vornak-datadir-XXXXXX").string();
        // mkdtemp fills in the X's in place, so tmpl holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        Log::ClearRecent();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
};

TEST_F(DataDirTest, ChoosesAndCreatesTheFolder) {
    const std::string home = (root / "home").string();
    const std::string xdg = (root / "xdg").string();
    struct Case {
        const char* name;
        std::string overrideDir;
        const char* xdgValue;
        fs::path expected;
    };
    const Case cases[] = {
        {"override wins", (root / "given" / "deep").string(), xdg.c_str(), root / "given" / "deep"},
        {"XDG data home", "", xdg.c_str(), root / "xdg" / "vornak"},
        {"no XDG", "", nullptr, root / "home" / ".local" / "share" / "vornak"},
        {"empty XDG", "", "", root / "home" / ".local" / "share" / "vornak"},
        {"relative XDG is ignored", "", "relative/dir", root / "home" / ".local" / "share" / "vornak"},
    };
    EnvOverride h("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvOverride x("XDG_DATA_HOME", c.xdgValue);
        EXPECT_EQ(ResolveDataDir(c.overrideDir), c.expected.string());
        EXPECT_TRUE(fs::is_directory(c.expected));
        EXPECT_EQ(ResolveDataDir(c.overrideDir), c.expected.string());  // existing folder is fine
    }
    // Taken literally, the relative XDG value would have created this folder in the working
    // directory.
    EXPECT_FALSE(fs::exists("relative"));
    EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(DataDirTest, ReturnsEmptyWithAWarningWhenNoFolderCanBeMade) {
    const fs::path blocker = root / "a file";
    std::ofstream(blocker) << "in the way";
    // A regular file can serve neither as the folder itself nor, further down, as a parent of it.
    EXPECT_EQ(ResolveDataDir(blocker.string()), "");
    EXPECT_TRUE(Log::RecentContains(blocker.string()));
    EXPECT_EQ(ResolveDataDir((blocker / "below").string()), "");

    Log::ClearRecent();
    EnvOverride h("HOME", nullptr);
    EnvOverride x("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(ResolveDataDir(""), "");
    EXPECT_FALSE(Log::Recent().empty());
}

}  // namespace
