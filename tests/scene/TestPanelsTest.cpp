// The test panel in the whole game: only a developer run builds it or writes its keys; it opens
// with the scene, draws in the overlay while open, its switches hold the real scene objects to
// the stored choice from the next launch on, and its jumper moves the game's level.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ScreenTaps.h"
#include "app/ShotScreens.h"
#include "core/LevelManager.h"
#include "platform/devtools/DevControls.h"
#include "platform/devtools/DevOverlay.h"
#include "platform/devtools/TestButtonsPanel.h"
#include "platform/host/Screen.h"
#include "platform/panels/PanelManager.h"
#include "platform/render/Light.h"
#include "platform/store/Store.h"
#include "scene/GameScene.h"
#include "support/GameSceneHarness.h"
#include "support/ImGuiFrame.h"
#include "ui/ObjectToggleEditBehaviour.h"
#include "ui/ProgressionEditBehaviour.h"

namespace vornak {
namespace {

using engine::DevOverlay;
using engine::GameObject;
using engine::PanelManager;
using engine::Store;
using engine::TestButtonsPanel;

class TestPanelsTest : public test::GameSceneHarness {
protected:
    void Build(bool dev) {
        scene = std::make_unique<engine::Scene>();
        engine::Screen::width = 540;
        engine::Screen::height = 960;
        scene::GameSceneOptions options;
        options.dev = dev;
        o = scene::BuildGameScene(*scene, options);
        StepFrames(3);
    }
    static std::vector<std::string> ToggleKeys() {
        std::vector<std::string> keys;
        Store::ForEach([&](std::string_view key, const int64_t*, const float*, const std::string*) {
            if (key.starts_with(ObjectToggleEditBehaviour::TOGGLE_PREFIX)) keys.emplace_back(key);
        });
        return keys;
    }
    scene::GameSceneObjects o;
};

TEST_F(TestPanelsTest, OnlyADeveloperRunBuildsThePanelAndStoresSwitches) {
    Build(false);
    EXPECT_EQ(PanelManager::Get<TestButtonsPanel>(), nullptr);
    EXPECT_TRUE(ToggleKeys().empty());

    Build(true);
    auto* panel = PanelManager::Get<TestButtonsPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsOpened());
    EXPECT_TRUE(panel->HasWindow());
    EXPECT_EQ(ToggleKeys(), (std::vector<std::string>{"ToggleCylinder", "ToggleDirectional Light",
                                                      "ToggleTrail Particles"}));
    for (const std::string& key : ToggleKeys()) EXPECT_EQ(Store::GetInt(key, -1), 1) << key;

    // The overlay draws the panel's controls while it is open, and its window goes when the
    // panel closes (ImGui needs no window for this).
    int open = 0, closed = 0;
    {
        test::ImGuiFrame frame(540.0f, 960.0f);
        // A window's contents show from its second frame.
        for (int i = 0; i < 2; ++i) frame.Run(true);
        open = frame.Vertices();
        const int windowsOpen = DevOverlay::PanelCount();
        panel->Close();
        StepFrames(1);
        EXPECT_FALSE(panel->HasWindow());
        EXPECT_EQ(DevOverlay::PanelCount(), windowsOpen - 1);
        for (int i = 0; i < 2; ++i) frame.Run(true);
        closed = frame.Vertices();
        panel->Open();
        StepFrames(1);
        EXPECT_EQ(DevOverlay::PanelCount(), windowsOpen);
    }
    // Its title bar, the field, five buttons, three boxes and some eighty letters of text.
    EXPECT_GT(open - closed, 400) << open << " vertices open, " << closed << " closed";
}

TEST_F(TestPanelsTest, SwitchesHoldTheSceneToTheStoredChoiceFromTheNextLaunch) {
    Build(true);
    GameObject* light = o.look.light->GetGameObject();
    auto* row =
        app::FindNamed(PanelManager::Get<TestButtonsPanel>()->GetGameObject(), "Toggle Directional Light");
    ASSERT_NE(row, nullptr);
    row->GetComponent<engine::DevButton>()->Press();
    EXPECT_FALSE(light->ActiveSelf());
    EXPECT_FALSE(row->GetComponent<engine::DevToggle>()->IsOn());
    EXPECT_EQ(Store::GetInt("ToggleDirectional Light", -1), 0);

    // The next launch: the scene builds the light switched on, the stored choice puts it out.
    Build(true);
    EXPECT_FALSE(o.look.light->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(o.tower.cylinder->GetGameObject()->ActiveSelf());
    row = app::FindNamed(PanelManager::Get<TestButtonsPanel>()->GetGameObject(), "Toggle Directional Light");
    EXPECT_FALSE(row->GetComponent<engine::DevToggle>()->IsOn());
    EXPECT_EQ(row->GetComponent<engine::DevButton>()->ShownLabel(), "Directional Light");

    // A launch without --dev keeps the scene as built and leaves the stored choice alone.
    Build(false);
    EXPECT_TRUE(o.look.light->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Store::GetInt("ToggleDirectional Light", -1), 0);
}

TEST_F(TestPanelsTest, JumperMovesTheGamesLevel) {
    Build(true);
    GameObject* jumper =
        app::FindNamed(PanelManager::Get<TestButtonsPanel>()->GetGameObject(), "Level Jumper");
    ASSERT_NE(jumper, nullptr);
    auto* edit = jumper->GetComponent<ProgressionEditBehaviour>();
    GameObject* fieldRow = app::FindNamed(jumper, "Level Row");
    fieldRow->GetComponent<engine::DevTextInput>()->SetText("12");
    fieldRow->GetComponent<engine::DevButton>()->Press();
    StepFrames(2);
    EXPECT_EQ(o.levels->Level(), 12);
    fieldRow->GetComponent<engine::DevTextInput>()->SetText("4000000");
    fieldRow->GetComponent<engine::DevButton>()->Press();
    StepFrames(2);
    EXPECT_EQ(o.levels->Level(), 12);
    EXPECT_NE(edit->Message().find("no level 4000000"), std::string::npos) << edit->Message();
    // The jump restarted the game on the new level, which stored it: the next launch is there too.
    Build(false);
    EXPECT_EQ(o.levels->Level(), 12);
}

TEST_F(TestPanelsTest, DevPictureIsADeveloperTool) {
    const std::string out = (std::filesystem::path(VORNAK_BINARY).parent_path() / "shots" / "dev").string();
    std::filesystem::remove_all(out);
    app::ScreenShotSettings s;
    s.screen = "dev";
    s.outDir = out;
    app::ShotResult r = app::RunScreenShots(s);
    if (r.noGraphics) GTEST_SKIP() << "no OpenGL ES 3.0 context can be made on this machine";
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("run with --dev"), std::string::npos) << r.error;
    EXPECT_TRUE(r.files.empty());

    s.dev = true;
    r = app::RunScreenShots(s);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_GT(std::filesystem::file_size(r.files[0]), 1000u);
    EXPECT_EQ(ToggleKeys().size(), 3u) << "the picture's game is a developer run";
}

}  // namespace
}  // namespace vornak
