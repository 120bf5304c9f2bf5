// Cohort experiments in the assembled game: the baseline every player gets, experiments applied
// only in their cohort and switched back by a cohort change, the ad pacing of an ad cohort
// from launch and across a tester's change, the one end-of-change at launch, the cohort table
// and the testers' panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ball/PerfectManager.h"
#include "core/DifficultyManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "experiments/AB2Control.h"
#include "experiments/ABTestPanel.h"
#include "experiments/ABTestsManager.h"
#include "experiments/AdsManager.h"
#include "experiments/FixedValueABTests.h"
#include "platform/core/Engine.h"
#include "platform/panels/Panel.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "scene/Experiments.h"
#include "scene/GameScene.h"
#include "scene/JsonData.h"
#include "shop/ShopPanel.h"
#include "support/GameSceneHarness.h"
#include "tower/SegmentsManager.h"
#include "tower/generation/GenerationManager.h"
#include "ui/LevelPassedPanel.h"
#include "ui/StartPanel.h"

namespace vornak {
namespace {

using namespace vornak::engine;

// Fixture for the assembled game. Build fills `o` with pointers into the harness's scene, so they
// hold only until that scene is torn down; a test that restarts the scene has to call Build again
// before it reads `o`.
class CohortExperimentsTest : public test::GameSceneHarness {
protected:
    // Builds the scene without the ball, then steps two frames so the launch work is finished: the
    // pacing call is recorded in frame 0 and the end of the cohort change is raised in the first
    // frame. An empty cohort leaves just the baseline experiment applied.
    void Build(const std::string& cohort, bool dev = false) {
        scene::GameSceneOptions opt;
        opt.buildBall = false;
        opt.cohort = cohort;
        opt.dev = dev;
        o = scene::BuildGameScene(*scene, opt);
        StepFrames(2);
    }
    // A tester picks `cohort` in the SDK's menu and applies it from the panel.
    void ChangeCohort(const std::string& cohort) {
        // Choosing alone changes what the SDK reports and leaves the experiments as they are.
        // NotifyCohortChange makes them read the new cohort, so it has to come second.
        PublisherSdk::ChooseCohortInDebugMenu(cohort);
        o.abTests->NotifyCohortChange();
        StepFrames(1);
    }
    std::vector<std::string> Applied() const { return o.abTests->AppliedExperiments(); }

    // Refilled by each Build; the lambdas below read the live game objects through it.
    scene::GameSceneObjects o;
};

TEST_F(CohortExperimentsTest, EveryPlayerGetsTheBaselineWithTheAdPacingSetInTheFirstFrame) {
    Build("");
    const VornakManager& vm = *o.vornak;
    EXPECT_TRUE(vm.UseNewUI && vm.UseNewEndLevelUI && vm.UseMap && vm.UseWinningSpree &&
                vm.UseNewScoreSystem);
    EXPECT_TRUE(vm.UseNewTowerColors() && vm.UseGradient() && vm.UseAcceleration && vm.UseNewJumping);
    EXPECT_TRUE(o.tower.segments->UseNewSegments);
    EXPECT_TRUE(o.fever->IsActivateable);
    EXPECT_EQ(o.tower.difficulty->RewardLevelPeriod, 3);
    EXPECT_EQ(o.tower.difficulty->NumberOfPlatformsInBetweenObstacles, 3);
    EXPECT_FLOAT_EQ(o.tower.difficulty->MaxCoyoteTime, 0.2f);
    // Compared with the constant and not a number, so tuning the baseline's reach doesn't break
    // this test.
    EXPECT_FLOAT_EQ(o.tower.generation->spawnDistance, AB2Control::SPAWN_DISTANCE);
    EXPECT_FALSE(o.levelPassedPanel->AddDiamondToScore);
    EXPECT_FALSE(o.levelPassedPanel->SpinningWheel) << "the wheel is its cohort's";
    // 30 s to the first interstitial, then 30 s or every fourth game, configured at frame 0.
    EXPECT_EQ(o.ads->timeBetweenStartAndFirstInterstitial, 30);
    EXPECT_EQ(o.ads->timeBetweenInterstitials, 30);
    EXPECT_EQ(o.ads->numberOfGamesBeforeInterstitial, 4);
    // -1 stands for a condition that is not in use; the testers' panel prints it as "N/A".
    EXPECT_EQ(o.ads->numberOfDeathsBeforeInterstitial, -1);
    // The recorder gives back the last call of that name, and the ASSERT stops the test before a
    // missing one is dereferenced. The count of one shows that the pacing goes out in a single
    // call, not once per value.
    const nlohmann::json* call = SdkRecorder::Last("SetInterstitialDisplayConditions");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(SdkRecorder::Count("SetInterstitialDisplayConditions"), 1u);
    EXPECT_EQ((*call)["frame"], 0);
    // The baseline is itself an experiment in the applied list, so the list isn't empty for a
    // player with no cohort.
    EXPECT_EQ(Applied(), std::vector<std::string>{"AB2Control"});
    // Background plane sized from the lens, square to the main camera.
    const Vector3 scale = o.baseline->Background->LocalScale();
    EXPECT_GT(scale.x, scale.y);
    EXPECT_EQ(scale.z, 0.0f);
}

// Each case: the cohort, what its experiment changed from the baseline, and what switching it
// off (the tester picks the empty cohort) leaves.
struct Case {
    const char* cohort;
    const char* experiment;
    // Checked right after launch in the cohort.
    std::function<bool(const scene::GameSceneObjects&)> applied;
    // Checked after the change to the empty cohort. This is not always the baseline: several
    // experiments write off values of their own, and the cases below pin those down.
    std::function<bool(const scene::GameSceneObjects&)> switchedOff;
};

TEST_F(CohortExperimentsTest, AnExperimentAppliesOnlyInItsCohortAndWritesItsOffValuesWhenSwitchedOff) {
    // The lambdas take `auto&`, which deduces a const type here because the std::function passes a
    // const reference; a check can read the game but not change it.
    const Case cases[] = {
        {"OldUI", "CounterUIABTest", [](auto& o) { return !o.vornak->UseNewUI; },
         [](auto& o) { return o.vornak->UseNewUI; }},
        {"NoMap", "CounterMapABTest",
         [](auto& o) { return !o.vornak->UseMap && !o.startPanel->MapBtn->ActiveSelf(); },
         [](auto& o) { return o.vornak->UseMap && o.startPanel->MapBtn->ActiveSelf(); }},
        {"SpinningWheel", "SpinningWheelABTest", [](auto& o) { return o.levelPassedPanel->SpinningWheel; },
         [](auto& o) { return !o.levelPassedPanel->SpinningWheel; }},
        // The accelerated ball keeps the new jumping when switched off; inertial breaking does not.
        {"Acceleration", "AccelerationABTest",
         [](auto& o) {
             // Plain == is enough for these floats, since the values are expected to be stored as
             // given and not computed.
             return o.tower.generation->spawnDistance == 45.0f && o.tower.difficulty->MaxCoyoteTime == 0.3f;
         },
         [](auto& o) {
             // Off is a third state, neither the experiment nor the baseline: coyote time goes
             // from the baseline's 0.2 to 0.3 when applied and ends at 0.4 when switched off.
             return o.vornak->UseNewJumping && !o.vornak->UseAcceleration &&
                    o.tower.generation->spawnDistance == 30.0f && o.tower.difficulty->MaxCoyoteTime == 0.4f;
         }},
        {"InertialBreaking", "InertialBreakingABTest", [](auto& o) { return o.vornak->UseInertialBreaking; },
         [](auto& o) { return !o.vornak->UseNewJumping && !o.vornak->UseInertialBreaking; }},
        // Stored values come back as they were found, not as literals.
        {"FasterDifficulty", "FasterDifficultyIncreaseABTest",
         [](auto& o) { return o.tower.difficulty->MinimumGapBetweenLaneChange == 3; },
         [](auto& o) { return o.tower.difficulty->MinimumGapBetweenLaneChange == 5; }},
        {"ReducedPowerupChance", "ReducedPowerupChanceABTest",
         [](auto& o) { return o.tower.difficulty->PowerupChance == 0.01f; },
         [](auto& o) { return o.tower.difficulty->PowerupChance == 0.04f; }},
        // The rotation package turns acceleration on with its rotation; off, it writes its own
        // reach and gap whatever its camera did.
        {"NewRotation", "NewRotationABTest",
         [](auto& o) { return o.vornak->UseNewRotation && o.vornak->UseAcceleration; },
         [](auto& o) {
             // The reach stays at 45 here, while switching off the "Acceleration" cohort takes it
             // down to 30. The two experiments share this field but don't share an off value.
             return !o.vornak->UseNewRotation && o.tower.generation->spawnDistance == 45.0f &&
                    o.tower.difficulty->MinimumGapBetweenLaneChange == 5;
         }},
        {"ShorterLevels", "ShorterLevelsABTest",
         [](auto& o) { return o.levels->CurrentLevelProgressRequirement().RequiredProgress == 180.0f; },
         [](auto& o) { return o.levels->CurrentLevelProgressRequirement().RequiredProgress == 250.0f; }},
        {"PerfectOff", "PerfectABTest", [](auto& o) { return o.fever->PerfectOff; },
         [](auto& o) { return !o.fever->PerfectOff; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cohort);
        // The framework runs SetUp once before the body and TearDown once after it, so the loop
        // tears down first and sets up second to keep the pairs balanced. Each case needs the new
        // scene because off values stick: "InertialBreaking", for one, leaves UseNewJumping false,
        // which would leak into the next case.
        TearDown();
        SetUp();
        Build(c.cohort);
        // The order counts: the baseline is applied first and the cohort's experiment after it, so
        // the experiment's values win. The extra parentheses keep the macro from splitting the
        // braced list at its comma.
        EXPECT_EQ(Applied(), (std::vector<std::string>{"AB2Control", c.experiment}));
        EXPECT_TRUE(c.applied(o));
        // The experiment must leave the applied list as well as write its off values; the baseline
        // stays on it throughout.
        ChangeCohort("");
        EXPECT_EQ(Applied(), std::vector<std::string>{"AB2Control"});
        EXPECT_TRUE(c.switchedOff(o));
    }
}

TEST_F(CohortExperimentsTest, AnotherCohortLeavesTheBaselineUntouched) {
    // A cohort that no experiment answers to behaves like the empty one.
    Build("SomeoneElse");
    EXPECT_EQ(Applied(), std::vector<std::string>{"AB2Control"});
    EXPECT_TRUE(o.vornak->UseNewUI);
    EXPECT_TRUE(o.vornak->UseMap);
    EXPECT_TRUE(o.startPanel->MapBtn->ActiveSelf());
}

TEST_F(CohortExperimentsTest, CohortChangeEndIsRaisedOnceAtLaunchAfterEveryExperimentApplied) {
    // Build is not used here: it steps two frames, and the event would have been raised before the
    // test could listen for it.
    scene::GameSceneOptions opt;
    opt.buildBall = false;
    opt.cohort = "OldUI";
    o = scene::BuildGameScene(*scene, opt);
    int ends = 0;
    // Starts as true so that only a listener call that finds the new UI already off can turn it
    // false. Had the event come before the "OldUI" experiment was applied, it would stay true.
    bool newUIAtEnd = true;
    o.abTests->CohortChangeEnd.Add([&] {
        ++ends;
        newUIAtEnd = o.vornak->UseNewUI;
    });
    StepFrames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(newUIAtEnd);
    // The start panel laid itself out from the experiment's switch: the classic screen.
    EXPECT_TRUE(o.startPanel->OldUI->ActiveSelf());
    EXPECT_FALSE(o.startPanel->NewUI->ActiveSelf());
    // Thirty more frames without a cohort change must not raise the event again.
    StepFrames(30);
    EXPECT_EQ(ends, 1);
}

TEST_F(CohortExperimentsTest, AnAdCohortIsPacedAsItsRowFromLaunch) {
    // The first two numbers of the cohort's name are the two gaps in seconds; the 3 and the 0 turn
    // up as limits one higher, 4 deaths and 1 win.
    Build("60/45/3/0");
    EXPECT_EQ(o.ads->timeBetweenStartAndFirstInterstitial, 60);
    EXPECT_EQ(o.ads->timeBetweenInterstitials, 45);
    EXPECT_EQ(o.ads->numberOfDeathsBeforeInterstitial, 4);
    EXPECT_EQ(o.ads->numberOfWinsBeforeInterstitial, 1);
    EXPECT_EQ(o.ads->numberOfGamesBeforeInterstitial, -1);
    EXPECT_TRUE(o.ads->adImmunity);
    // The first ad is due by the first gap, 60 s, and not by the 45 s gap that applies between
    // ads.
    EXPECT_NEAR(o.ads->nextInterstitialTime, 60.0f, 0.1f);
}

TEST_F(CohortExperimentsTest, ADebugChangeKeepsTheNewCohortsPacingWhenTheOldAdExperimentSwitchesOff) {
    Build("30/30/3");
    ASSERT_EQ(Applied(), (std::vector<std::string>{"AB2Control", "ThirtyThirtyThreeABTest"}));
    // Switched off, 30/30/3 falls back to 30/45 with deaths and wins; the new cohort's row
    // (30/45, every fourth game) must be what stays.
    PublisherSdk::ChooseCohortInDebugMenu("45/30/3");
    // No frame is stepped after this, so the pacing has to be right by the time the call returns.
    // If the old experiment's switch-off wrote last, the gaps would read 30 and 45 instead of 45
    // and 30.
    o.abTests->NotifyCohortChange();
    EXPECT_EQ(o.ads->timeBetweenStartAndFirstInterstitial, 45);
    EXPECT_EQ(o.ads->timeBetweenInterstitials, 30);
    EXPECT_EQ(o.ads->numberOfGamesBeforeInterstitial, 4);
    EXPECT_EQ(o.ads->numberOfDeathsBeforeInterstitial, -1);
    EXPECT_EQ(o.ads->numberOfWinsBeforeInterstitial, -1);
    // The new cohort adds no experiment to the list, so its pacing has to come from its row in the
    // table.
    EXPECT_EQ(Applied(), std::vector<std::string>{"AB2Control"});
}

TEST_F(CohortExperimentsTest, TheTestersPanelShowsTheCohortAndThePacingAndAppliesAPickedCohort) {
    // The dev flag is on in this test alone; the panel is then taken from `o`.
    Build("", true);
    ABTestPanel* panel = o.abTestPanel;
    ASSERT_NE(panel, nullptr);
    panel->Open();
    StepFrames(20);
    // With an empty cohort the label shows a prompt in place of a name.
    EXPECT_EQ(panel->CohortName->GetText(), "Change Cohort");
    EXPECT_EQ(panel->AdImmunityText->GetText(), "Ad Immunity: True");
    EXPECT_EQ(panel->DeathsUntilNextAdText->GetText(), "Deaths Left: N/A (Immune)");
    EXPECT_EQ(panel->GamesUntilNextAdText->GetText(), "Games Left: 3 (Immune)");
    // Written straight into the fields with no event raised: the panel has to pick them up by
    // itself on the next frame. With a limit of 4 and a count of 3 the text is already "Ready",
    // not "1".
    o.ads->numberOfDeathsBeforeInterstitial = 4;
    o.ads->deathsCount = 3;
    o.ads->adImmunity = false;
    StepFrames(1);
    EXPECT_EQ(panel->DeathsUntilNextAdText->GetText(), "Deaths Left: Ready");
    EXPECT_EQ(panel->WinsUntilNextAdText->GetText(), "Wins Left: N/A");

    // The cohort button opens the SDK's menu; a pick there, then "Apply", switches the
    // experiments and restarts the session.
    int starts = 0;
    // Subscribed this late so that only session starts caused by the pick and its applying are
    // counted.
    o.game->OnGameStart.Add([&] { ++starts; });
    panel->OnCohortClick();
    EXPECT_EQ(SdkRecorder::Count("ShowCohortDebugMenu"), 1u);
    StepFrames(1);
    GameObject* menu = scene->Find("Cohort Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetComponent<Panel>()->IsOpenOrOpening());
    GameObject* pick = menu->GetTransform()->Find("Card/Cohort OldUI")->GetGameObject();
    pick->GetComponent<Button>()->Press();
    // The SDK reports the picked cohort at once, while the game still runs the old experiments
    // until the tester applies it.
    EXPECT_EQ(PublisherSdk::GetPlayerCohort(), "OldUI");
    EXPECT_TRUE(o.vornak->UseNewUI) << "nothing changes before the tester applies the pick";
    // Takes effect within the call: the label, the switch, the start panel's layout and the
    // session start are all checked without stepping a frame.
    panel->OnAppleNewCohortClick();
    EXPECT_EQ(panel->CohortName->GetText(), "OldUI");
    EXPECT_FALSE(o.vornak->UseNewUI);
    EXPECT_TRUE(o.startPanel->OldUI->ActiveSelf());
    EXPECT_EQ(starts, 1);
}

TEST_F(CohortExperimentsTest, TheShippedTableNamesEveryExperimentAndBadRowsAreSkippedWithAWarning) {
    auto j = scene::LoadJsonAsset(scene::COHORTS_FILE);
    ASSERT_TRUE(j.has_value());
    std::vector<std::string> named;
    for (const auto& row : (*j)["Experiments"]) named.push_back(row["Experiment"].get<std::string>());
    // Checked in one direction: an experiment class without a row fails here, a row that names no
    // class does not.
    for (const std::string& name : scene::ExperimentClassNames())
        EXPECT_NE(std::find(named.begin(), named.end(), name), named.end()) << name << " has no cohort";

    // Three rows: an unknown experiment, a row without an experiment name, and a good one. One
    // experiment and two warnings must come out, and the good row must survive although it stands
    // last.
    const auto bad =
        scene::ParseJsonText(R"({"Experiments":[{"Experiment":"NoSuchABTest","Cohort":"X"},)"
                             R"({"Cohort":"Y"},{"Experiment":"CounterUIABTest","Cohort":"OldUI"}]})",
                             "bad.json");
    ASSERT_TRUE(bad.has_value());
    // Earlier log lines are dropped so that the count of two below covers these rows alone.
    Log::ClearRecent();
    scene::GameSceneObjects objects;
    {
        Scene::BuildScope build(*scene);
        scene::BuildExperimentsFrom(*scene, objects, &*bad, "bad.json");
    }
    std::vector<ABTest*> tests;
    scene->FindObjectsOfType<ABTest>(tests, true);
    // Has to be an ASSERT, since the next line indexes the first element.
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0]->CohortName, "OldUI");
    EXPECT_EQ(Log::Recent().size(), 2u);
}

}  // namespace
}  // namespace vornak
