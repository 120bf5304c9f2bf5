// The level jumper of the test panel on the shipped level table: typed levels that a player
// could hold are reached exactly, everything else only clears the field and says why.

#include <gtest/gtest.h>

#include <string>

#include "core/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/devtools/DevControls.h"
#include "platform/devtools/DevWidgets.h"
#include "scene/LevelData.h"
#include "support/GameSceneHarness.h"
#include "ui/ProgressionEditBehaviour.h"

namespace vornak {
namespace {

using engine::DevText;
using engine::DevTextInput;

// Sends typed text through the level jumper and compares the level manager, the input field and
// the message afterwards. SetUp puts a manager with the configured level table and one object
// carrying field, message and jumper into the scene. Type then stands in for a player who fills
// the field and presses the go button. A jump is expected to finish inside that click, so the
// checks follow without stepping a frame.
class ProgressionEditTest : public test::GameSceneHarness {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        // The scope stays open until SetUp returns and holds back waking, so the jumper wakes with
        // its field and message already assigned and the manager with its levels configured.
        engine::Scene::BuildScope build(*scene);
        levels = Make("Level Manager")->AddComponent<LevelManager>();
        scene::ConfigureLevels(*levels);
        engine::GameObject* go = Make("Level Jumper");
        field = go->AddComponent<DevTextInput>();
        field->MaxLength = 32;
        message = go->AddComponent<DevText>();
        jumper = go->AddComponent<ProgressionEditBehaviour>();
        jumper->LevelInputField = field;
        jumper->MessageText = message;
    }
    void Type(const std::string& text) {
        field->SetText(text);
        jumper->OnGoToLevelClick();
    }
    LevelManager* levels = nullptr;
    DevTextInput* field = nullptr;
    DevText* message = nullptr;
    ProgressionEditBehaviour* jumper = nullptr;
};

TEST_F(ProgressionEditTest, FirstUpdateEmptiesTheField) {
    // SetUp steps no frame, so this text is in place before the jumper's first update, which has
    // to wipe it.
    field->SetText("37");
    StepFrames(1);
    EXPECT_EQ(field->GetText(), "");
}

TEST_F(ProgressionEditTest, LevelsInRangeAreReachedExactly) {
    struct Case {
        const char* typed;
        int level;
    };
    // The top of the range too: the walk over the levels' heights must land on it, not beside it.
    for (const Case& c : {Case{"12", 12}, Case{" 7 ", 7}, Case{"+3", 3}, Case{"1", 1}, Case{"0999", 999},
                          Case{"20000", 20000}}) {
        // One manager serves the whole loop, so each jump starts where the last one ended: down
        // from 12 to 7, 3 and 1, then up to 999 and 20000.
        Type(c.typed);
        EXPECT_EQ(levels->Level(), c.level) << "typed '" << c.typed << "'";
        EXPECT_EQ(field->GetText(), "") << c.typed;
        EXPECT_EQ(message->Text, "") << c.typed;
    }
}

TEST_F(ProgressionEditTest, AnythingElseOnlyClearsTheFieldAndSaysWhy) {
    Type("5");
    ASSERT_EQ(levels->Level(), 5);
    int changes = 0;
    // A jump away and back would leave the level at 5; counting the change events exposes it.
    levels->OnLevelChange().Add([&] { ++changes; });
    const float progress = levels->Progress();
    struct Case {
        const char* typed;
        const char* says;  // "" when nothing needs saying
    };
    // 4,000,000 used to land on 4,000,002 and 10,000,000 on level 1.
    for (const Case& c :
         {Case{"", ""}, Case{"   ", ""}, Case{"abc", "not a level number"},
          Case{"12.5", "not a level number"}, Case{"1e3", "not a level number"},
          Case{"-", "not a level number"}, Case{"0", "no level 0"}, Case{"-3", "no level -3"},
          Case{"20001", "no level 20001"}, Case{"4000000", "no level 4000000"},
          Case{"10000000", "no level 10000000"}, Case{"99999999999999999999999", "no level that far"}}) {
        Type(c.typed);
        EXPECT_EQ(levels->Level(), 5) << "typed '" << c.typed << "'";
        EXPECT_EQ(field->GetText(), "") << c.typed;
        // Blank input is no mistake and gets no message; a refused entry must name both its reason
        // and the valid range.
        if (*c.says) {
            EXPECT_NE(message->Text.find(c.says), std::string::npos) << c.typed << " -> " << message->Text;
            EXPECT_NE(message->Text.find("1 to 20000"), std::string::npos) << message->Text;
        } else {
            EXPECT_EQ(message->Text, "") << c.typed;
        }
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(levels->Progress(), progress);
    Type("6");
    EXPECT_EQ(levels->Level(), 6);
    EXPECT_EQ(message->Text, "") << "a good jump clears the last complaint";
}

TEST_F(ProgressionEditTest, StepsGoOneLevelAndStopAtTheLast) {
    Type("9");
    jumper->OnNextLevelClick();
    EXPECT_EQ(levels->Level(), 10);
    jumper->OnPreviousLevelClick();
    jumper->OnPreviousLevelClick();
    EXPECT_EQ(levels->Level(), 8);
    Type("1");
    jumper->OnPreviousLevelClick();
    EXPECT_EQ(levels->Level(), 1);
    // Stepping back from the first level must not push the progress below zero either.
    EXPECT_GE(levels->Progress(), 0.0f);
    Type("20000");
    jumper->OnNextLevelClick();
    EXPECT_EQ(levels->Level(), 20000);
    // The step past the end is refused with a message, while the level stays put.
    EXPECT_NE(message->Text.find("last"), std::string::npos) << message->Text;
}

}  // namespace
}  // namespace vornak
