// A stored switch: start-up from the store (normalised, default when missing, one change event),
// the switch and its label writing back, and the vibration setting of the game scene surviving
// a restart.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UITestSupport.h"
#include "presentation/HapticManager.h"
#include "scene/GameScene.h"
#include "support/GameSceneHarness.h"
#include "ui/SettingsPanel.h"
#include "ui/SettingsToggleBehaviour.h"

namespace vornak {
namespace {

using namespace vornak::engine;

// Checks an on/off setting that lives in the store, first as a lone switch with a label and then
// as the vibration choice of the assembled game scene. MakeSetting builds the pair and records
// each change event, while the tests seed the store beforehand or read it afterwards. Those reads
// pass 99 as the fallback, a value that stands for neither on nor off, so a missing key cannot
// pass for a stored one. The order matters: start-up reads the store, so a value must be there
// before the behaviour wakes.
class SettingsToggleTest : public engine::enginetest::UIHarness {
protected:
    void SetUp() override { UIHarness::SetUp(); }
    void TearDown() override { UIHarness::TearDown(); }

    // A switch and its label, with the behaviour added inside one build scope so it wakes with
    // its references set; every ToggleChange is recorded.
    SettingsToggleBehaviour* MakeSetting(bool defaultValue) {
        UIFactory ui(*scene);
        Scene::BuildScope build(*scene);
        toggle = ui.MakeToggle("Switch", Root(), UIPlace::At({0.5f, 0.5f}, {600, 100}), "",
                               {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1});
        label = ui.MakeText("Label", Root(), UIPlace::At({0.5f, 0.3f}, {600, 100}), "", 40);
        SettingsToggleBehaviour* s = toggle->GetGameObject()->AddComponent<SettingsToggleBehaviour>();
        s->SettingToSet = "Setting";
        s->DefaultValue = defaultValue;
        s->Toggle = toggle;
        s->NameText = label;
        // Attached while the scope still holds back waking, so the event raised at start-up is
        // recorded too.
        s->ToggleChange.Add([this](bool on) { events.push_back(on); });
        return s;
    }

    Toggle* toggle = nullptr;
    Text* label = nullptr;
    std::vector<bool> events;
};

TEST_F(SettingsToggleTest, StartsFromTheStoreNormalisedAndWritesItBack) {
    struct Case {
        std::optional<int> stored;
        bool defaultValue;
        bool on;
    };
    // The default counts only when nothing is stored. Of the stored values just 1 means on: 7 and
    // -1 give off although their default is on, and are written back as 0.
    const Case cases[] = {
        {std::nullopt, true, true}, {std::nullopt, false, false},
        {7, true, false},           {-1, true, false},
        {1, false, true},           {0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "stored " << (c.stored ? *c.stored : 999) << " default " << c.defaultValue);
        // Each case leaves "Setting" in the store. Without this reset the second case, meant to
        // find nothing, would read the 1 written by the first.
        vornak::test::ResetEngine();
        events.clear();
        if (c.stored) Store::SetInt("Setting", *c.stored);
        SettingsToggleBehaviour* s = MakeSetting(c.defaultValue);
        EXPECT_EQ(toggle->IsOn(), c.on);
        ASSERT_TRUE(Store::HasKey("Setting"));
        EXPECT_EQ(Store::GetInt("Setting", 99), c.on ? 1 : 0);
        // Exactly one event, whether the value came from the store or from the default.
        EXPECT_EQ(events, std::vector<bool>{c.on});
        EXPECT_EQ(s->GetToggle(), c.on);
        EXPECT_EQ(label->GetText(), "Setting");
        // The scene is kept for the whole loop, so switch and label are removed by hand; otherwise
        // earlier switches would live on with the same key.
        Scene::DestroyImmediate(toggle->GetGameObject());
        Scene::DestroyImmediate(label->GetGameObject());
    }
}

TEST_F(SettingsToggleTest, SwitchAndLabelStoreAndRaiseOncePerChange) {
    SettingsToggleBehaviour* s = MakeSetting(true);
    // Drops the start-up event, so the lists below hold only what the test itself causes.
    events.clear();
    toggle->SetIsOn(false);
    EXPECT_EQ(Store::GetInt("Setting", 99), 0);
    EXPECT_EQ(events, std::vector<bool>{false});
    s->OnToggleNameClick();
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(Store::GetInt("Setting", 99), 1);
    EXPECT_EQ(events, (std::vector<bool>{false, true}));
    // Storing alone leaves the switch, and says nothing.
    s->ActivateToggle(false);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_FALSE(s->GetToggle());
    EXPECT_EQ(events.size(), 2u);
    // Takes the stored 0 over into the switch. The move must stay silent, unlike SetIsOn above, so
    // the event count remains 2.
    s->ReloadFromStore();
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(SettingsToggleTest, WithoutASwitchItWarnsAndStillKeepsTheSetting) {
    SettingsToggleBehaviour* s = nullptr;
    {
        Scene::BuildScope build(*scene);
        s = Make("Loose")->AddComponent<SettingsToggleBehaviour>();
        s->SettingToSet = "Setting";
        s->DefaultValue = true;
    }
    // Some log entry is enough; the wording of the warning is not checked.
    ASSERT_FALSE(Log::Recent().empty());
    EXPECT_EQ(Store::GetInt("Setting", 99), 1);
    // With no switch to flip, the click has to turn the stored value over itself, from 1 to 0.
    s->OnToggleNameClick();
    EXPECT_EQ(Store::GetInt("Setting", 99), 0);
}

class SettingsVibrationTest : public vornak::test::GameSceneHarness {
protected:
    scene::GameSceneObjects Build() {
        scene::GameSceneOptions opt;
        // The setting needs neither tower nor ball, so both are left out of the scene.
        opt.buildTower = false;
        opt.buildBall = false;
        return scene::BuildGameScene(*scene, opt);
    }
};

TEST_F(SettingsVibrationTest, TheChoiceSurvivesARestart) {
    scene::GameSceneObjects o = Build();
    StepFrames(1);
    // First launch: vibration allowed, and the choice written.
    EXPECT_FALSE(o.haptics->Muted);
    // The store and Muted have opposite senses: 1 means vibration is allowed, so Muted is false.
    EXPECT_EQ(Store::GetInt("Vibration", 99), 1);
    ASSERT_NE(o.settingsPanel, nullptr);
    SettingsToggleBehaviour* vibration = o.settingsPanel->VibrationToggle.Get();
    ASSERT_NE(vibration, nullptr);
    vibration->Toggle->SetIsOn(false);
    EXPECT_TRUE(o.haptics->Muted);
    EXPECT_EQ(Store::GetInt("Vibration", 99), 0);

    // A new launch reads it back before the first frame.
    scene.reset();
    // The old scene is gone before the new one is made, and the store is not reset in between: it
    // alone carries the choice over.
    scene = std::make_unique<Scene>();
    o = Build();
    EXPECT_TRUE(o.haptics->Muted);
    StepFrames(1);
    // Checked again after a frame, in case a later start-up step overwrites the value just read.
    EXPECT_TRUE(o.haptics->Muted);
    EXPECT_FALSE(o.settingsPanel->VibrationToggle->Toggle->IsOn());
    o.settingsPanel->VibrationToggle->OnToggleNameClick();
    EXPECT_FALSE(o.haptics->Muted);
}

}  // namespace
}  // namespace vornak
