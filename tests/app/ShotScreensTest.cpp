// The screenshot run of named screens ends on its own: a screen that cannot be reached fails
// within its limits with a message that names it, whichever limit runs out first, and in a
// developer run the skin creator (open at start there) does not keep the other screens away.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/ShotScreens.h"
#include "platform/panels/PanelManager.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/store/Store.h"
#include "scene/GameScene.h"
#include "skins/creator/CreatorPanels.h"
#include "support/SceneHarness.h"

namespace vornak::app {
namespace {

using namespace vornak::engine;

std::string OutDir(const char* name) {
    const std::string out = (std::filesystem::path(VORNAK_BINARY).parent_path() / "shots" / name).string();
    std::filesystem::remove_all(out);
    return out;
}

TEST(ShotScreens, AScreenThatCannotShowFailsWithinItsLimit) {
    vornak::test::FreshEngine fresh;
    // Without ads no revival is offered, so the rewarded video never plays.
    struct Case {
        const char* what;
        long frames;
        double seconds;
        const char* says;
    };
    for (const Case c : {Case{"frames run out", 90, 600.0, "within 90 frames"},
                         Case{"real time runs out", 60L * 60L * 60L, 1.0, "within 1 s of real time"}}) {
        ScreenShotSettings s;
        s.screen = "rewarded";
        s.ads = "never";
        s.outDir = OutDir("unreachable");
        s.frameLimit = c.frames;
        s.secondsLimit = c.seconds;
        const auto began = std::chrono::steady_clock::now();
        const ShotResult r = RunScreenShots(s);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        if (r.noGraphics) GTEST_SKIP() << "no OpenGL ES 3.0 context can be made on this machine";
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.error.find("'rewarded' screen did not show " + std::string(c.says)), std::string::npos)
            << c.what << ": " << r.error;
        EXPECT_TRUE(r.files.empty()) << c.what;
        // Building the game and opening the window take their own moment besides.
        EXPECT_LT(took, 30.0) << c.what;
    }
}

TEST(ShotScreens, ADeveloperRunTakesTheOtherScreensWithTheCreatorClosed) {
    vornak::test::FreshEngine fresh;
    // The rewarded video is reached through the death panel's revive button, which the creator
    // would cover; the creator screens still show it.
    int pictures = 0;
    for (const char* screen : {"rewarded", "creator"}) {
        ScreenShotSettings s;
        s.screen = screen;
        s.dev = true;
        s.outDir = OutDir("dev_screens");
        s.onPicture = [&](const std::string& name, const std::string&, scene::GameSceneObjects&) {
            ++pictures;
            const CreatorPanel* creator = PanelManager::Get<CreatorPanel>();
            ASSERT_NE(creator, nullptr) << "a developer run builds the creator";
            EXPECT_EQ(creator->IsVisible(), name == "creator") << name;
        };
        const ShotResult r = RunScreenShots(s);
        if (r.noGraphics) GTEST_SKIP() << "no OpenGL ES 3.0 context can be made on this machine";
        ASSERT_TRUE(r.ok) << r.error;
    }
    EXPECT_EQ(pictures, 2);
}

}  // namespace
}  // namespace vornak::app
