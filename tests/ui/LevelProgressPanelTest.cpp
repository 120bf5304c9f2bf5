// The level progress panel and its two bars: level numbers that follow the level, stage
// indicators built per level and lit by the fill, clamps, which bar a fill reaches, the refill
// from the stored progress, and the development actions.

#include "ui/LevelProgressPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../platform/ui/UITestSupport.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "ui/FillProgressSlider.h"
#include "ui/StageProgressSlider.h"

namespace vornak::uitest {
namespace {

using namespace vornak::engine;

// Checks a progress panel and its two bars: a row of indicators that light up in steps, and a
// continuous slider. Build makes the managers, the panel and both bars, lets the test adjust them,
// and plays one frame. Fills then arrive straight from the test, through the panel, which passes
// them to the bar of the chosen type, or from the LevelManager's progress. The requirement table
// decides how many indicators a level gets, so the expected counts below follow from it.
class LevelProgressTest : public engine::enginetest::UIHarness {
protected:
    void SetUp() override { UIHarness::SetUp(); }
    void TearDown() override { UIHarness::TearDown(); }

    // The configure step runs after the default wiring but still inside the build scope, so a test
    // can change a field before the components wake and read it.
    template <typename F>
    void Build(F configure) {
        {
            Scene::BuildScope build(*scene);
            lm = LevelManager::Instance();
            // The whole units of a requirement give the number of indicators: 10 for level 1 and
            // 12 for level 2, where 12.7 is cut down.
            lm->LevelProgressRequirements = {{1, 10.0f}, {2, 12.7f}, {3, 5.0f}};
            vm = Make("Vornak Manager")->AddComponent<VornakManager>();
            UIFactory ui(*scene);
            panel = Make("Level Progress Panel", Root())->AddComponent<LevelProgressPanel>();
            panel->OpenAtStart = true;

            GameObject* stageObject = Make("Stage Bar", panel->GetTransform());
            stage = stageObject->AddComponent<StageProgressSlider>();
            stage->indicatorsContainer = Make("Indicators", stageObject->GetTransform())->GetTransform();
            // The template is a factory that makes an indicator under a given parent. Its colour
            // has three different channels, so a change to anything but the alpha would be
            // noticed.
            stage->indicatorPrefab = {"Stage Indicator", [](Scene& s, Transform* parent) {
                                          GameObject* go = s.CreateGameObject("Stage Indicator", parent);
                                          go->AddComponent<Image>()->SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
                                          return go;
                                      }};
            stage->currentLevelIndicator =
                Make("Stage Current", stageObject->GetTransform())->AddComponent<Text>();
            stage->nextLevelIndicator = Make("Stage Next", stageObject->GetTransform())->AddComponent<Text>();

            GameObject* fillObject = Make("Fill Bar", panel->GetTransform());
            fill = fillObject->AddComponent<FillProgressSlider>();
            fill->slider =
                ui.MakeSlider("Slider", fillObject->GetTransform(), UIPlace::At({0.5f, 0.5f}, {600, 40}),
                              Color::Black(), Color::White());
            fill->currentLevelIndicator = Make("Current", fillObject->GetTransform())->AddComponent<Text>();
            fill->nextLevelIndicator = Make("Next", fillObject->GetTransform())->AddComponent<Text>();

            panel->stageProgressSlider = stage;
            panel->fillProgressSlider = fill;
            configure();
        }
        // Stepped outside the inner braces because the build scope has to be closed first.
        StepFrames(1);
    }
    void Build() {
        Build([] {});
    }

    // Tells the indicators apart by alpha: 192/255, about 0.753, is lit and 128/255, about 0.502,
    // is unlit. Any other alpha fails the test instead of being counted as unlit.
    int Lit() const {
        int lit = 0;
        for (const auto& image : stage->indicators) {
            const float a = image->GetColor().a;
            if (std::abs(a - 192.0f / 255.0f) < 1e-4f)
                ++lit;
            else
                EXPECT_NEAR(a, 128.0f / 255.0f, 1e-4f);
        }
        return lit;
    }

    LevelManager* lm = nullptr;
    VornakManager* vm = nullptr;
    LevelProgressPanel* panel = nullptr;
    StageProgressSlider* stage = nullptr;
    FillProgressSlider* fill = nullptr;
};

TEST_F(LevelProgressTest, StageIndicatorsLightByTheTruncatedShareOfTheFill) {
    Build();
    ASSERT_EQ(stage->indicators.size(), 10u);
    EXPECT_EQ(Lit(), 0);
    struct Case {
        float value;
        float shown;
        int lit;
    };
    // The lit count is the fill times 10, cut down: 0.35 lights 3, 0.95 lights 9 and 0.0999 lights
    // none. Values outside 0 to 1 are clamped first. The order matters too, since going from 1.0
    // to 0.0999 requires indicators to go out again.
    const Case cases[] = {
        {0.35f, 0.35f, 3}, {1.0f, 1.0f, 10}, {0.0999f, 0.0999f, 0}, {0.1f, 0.1f, 1},
        {1.4f, 1.0f, 10},  {-0.2f, 0.0f, 0}, {0.95f, 0.95f, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        stage->SetFill(c.value);
        EXPECT_FLOAT_EQ(stage->Fill(), c.shown);
        EXPECT_EQ(Lit(), c.lit);
    }
    // The indicator keeps its own colour; only the alpha changes.
    EXPECT_FLOAT_EQ(stage->indicators[0]->GetColor().b, 0.6f);
}

TEST_F(LevelProgressTest, ALevelChangeRebuildsTheIndicatorsUnlitForTheNewHeight) {
    Build();
    // Half the row is lit first, so a rebuild that carried the lights over would be caught.
    stage->SetFill(0.5f);
    ASSERT_EQ(Lit(), 5);
    lm->GoToNextLevel();
    // 12.7 units of level: 12 indicators, the old row gone, none lit until the next fill.
    EXPECT_EQ(stage->indicators.size(), 12u);
    // Counts the container's children as well as the list, so old indicators left in the scene
    // would show up.
    EXPECT_EQ(stage->indicatorsContainer->ChildCount(), 12);
    EXPECT_EQ(Lit(), 0);
    EXPECT_EQ(stage->currentLevelIndicator->GetText(), "2");
    EXPECT_EQ(stage->nextLevelIndicator->GetText(), "3");
    EXPECT_EQ(fill->currentLevelIndicator->GetText(), "2");
    stage->SetFill(0.5f);
    // Half of the 12 new indicators. The same fill lit 5 on level 1.
    EXPECT_EQ(Lit(), 6);
}

TEST_F(LevelProgressTest, TheContinuousBarClampsAndShowsItsFillOnTheSlider) {
    Build();
    for (auto [value, shown] : {std::pair{0.4f, 0.4f}, {1.4f, 1.0f}, {-0.2f, 0.0f}}) {
        fill->SetFill(value);
        EXPECT_FLOAT_EQ(fill->Fill(), shown);
        // The stored fill and the slider's own value are both checked, so neither can be clamped
        // without the other.
        EXPECT_FLOAT_EQ(fill->slider->Value(), shown);
    }
}

TEST_F(LevelProgressTest, AFillReachesOnlyTheBarOfTheChosenType) {
    Build();
    // Gives the stage bar a value of its own, so it is clear later that a fill meant for the other
    // bar left it alone.
    stage->SetFill(0.3f);
    panel->progressSliderType = ProgressSliderType::Fill;
    panel->UpdateProgressBar(0.6f);
    EXPECT_FLOAT_EQ(fill->Fill(), 0.6f);
    EXPECT_FLOAT_EQ(stage->Fill(), 0.3f);
    EXPECT_EQ(Lit(), 3);

    panel->progressSliderType = ProgressSliderType::Stage;
    // The panel's Fill and its UpdateProgressBar both go by the chosen type.
    panel->Fill(0.8f);
    EXPECT_FLOAT_EQ(stage->Fill(), 0.8f);
    EXPECT_FLOAT_EQ(fill->Fill(), 0.6f);
    // Neither bar is hidden by the panel.
    EXPECT_TRUE(stage->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(fill->GetGameObject()->ActiveSelf());
}

TEST_F(LevelProgressTest, StoredProgressRefillsTheBarWhileThePanelIsEnabled) {
    Build();
    // No type is chosen here, so the fill goes to the continuous bar: 4 of level 1's 10 units is
    // 0.4.
    lm->AddProgress(4.0f);
    EXPECT_FLOAT_EQ(fill->Fill(), 0.4f);

    panel->GetGameObject()->SetActive(false);
    // A disabled panel misses this change, and enabling it again does not catch up by itself. The
    // bar stays at 0.4 until it is refilled from the manager's 6 of 10 units.
    lm->AddProgress(2.0f);
    panel->GetGameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(fill->Fill(), 0.4f);
    panel->FillFromLevelManager();
    EXPECT_FLOAT_EQ(fill->Fill(), 0.6f);
}

TEST_F(LevelProgressTest, DevelopmentActionsMoveTheLevelAndAskForANewTower) {
    Build();
    panel->GoToNextLevel();
    EXPECT_EQ(lm->Level(), 2);
    EXPECT_TRUE(vm->HasJustDied);
    // Cleared by hand, so the next action has to raise the flag itself.
    vm->HasJustDied = false;
    panel->GoToPreviousLevel();
    EXPECT_TRUE(vm->HasJustDied);

    // Gives the reset some progress to clear, besides the level number.
    lm->AddProgress(3.0f);
    panel->ResetLevel();
    EXPECT_EQ(lm->Level(), 1);
    EXPECT_FLOAT_EQ(lm->Progress(), 0.0f);
    EXPECT_EQ(fill->currentLevelIndicator->GetText(), "1");
    EXPECT_EQ(fill->nextLevelIndicator->GetText(), "2");
}

TEST_F(LevelProgressTest, AStageBarWithoutATemplateWarnsAndStaysEmpty) {
    // The template is removed while the scene is still being built, before the bar wakes and makes
    // its row.
    Build([&] { stage->indicatorPrefab = {}; });
    EXPECT_TRUE(stage->indicators.empty());
    // The fill is kept even though there is no indicator to light.
    stage->SetFill(0.5f);
    EXPECT_FLOAT_EQ(stage->Fill(), 0.5f);
}

}  // namespace
}  // namespace vornak::uitest
