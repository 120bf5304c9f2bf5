// Difficulty and tunnels: the three tunnel-count models, tunnel moves, and reward levels.

#include <gtest/gtest.h>

#include <cstdint>

#include "core/DifficultyManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using engine::AnimationCurve;

// Holds the managers the counts depend on: the level manager supplies level and height, the run
// controller the generation switches. Each test picks one of the three models through two flags on
// the difficulty manager: neither flag for the first, UseNewProgressionCurve alone for the second,
// both for the third.
class DifficultyManagerTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        engine::Scene::BuildScope build(*scene);
        lm = LevelManager::Instance();
        lm->LevelProgressRequirements = {{1, 90.0f}, {4, 110.0f}, {8, 130.0f}, {13, 180.0f}};
        gm = GameManager::Instance();
        vm = VornakManager::Instance();
        dm = DifficultyManager::Instance();
        dm->StartNumberOfTunnels = 2;
        dm->EndNumberOfNumberOfTunnels = 4;
        dm->LevelWhenDifficultyStopsIncreasing = 10;
    }
    void TearDown() override { SceneHarness::TearDown(); }

    // One flat curve replaces the list, so the value is the same at whatever depth the model
    // samples it and the expected counts can be worked out by hand.
    void Constant(std::vector<AnimationCurve>& curves, float value) {
        curves = {AnimationCurve::Constant(0.0f, 1.0f, value)};
    }
    // The first draw of the generator seeded with the level, as the models take it.
    static int FirstDraw(int level) {
        engine::Rng rng(static_cast<uint64_t>(level));
        // Clearing the top bit keeps the cast non-negative, so the remainders taken from it in the
        // tests cannot be negative either.
        return static_cast<int>(rng.NextU32() & 0x7fffffffu);
    }

    LevelManager* lm = nullptr;
    GameManager* gm = nullptr;
    VornakManager* vm = nullptr;
    DifficultyManager* dm = nullptr;
};

TEST_F(DifficultyManagerTest, FirstModelDrawsFromTheStartBoundBelowTheEndLevelAndFromTheEndBoundFromIt) {
    Constant(dm->Curves, 1.0f);  // c = 1, so the count is the draw k + 1 wherever the minimum is 1
    dm->LevelWhenDifficultyStopsIncreasing = 2;
    bool sawWideDraw = false;
    // The loop stops at 3 because the minimum, clamp(level / 2, 1, 7), is 1 up to there. From
    // level 4 on it would be 2 and could hide a small draw.
    for (int level = 1; level <= 3; ++level) {
        lm->GoToLevel(level);
        const int bound = level < 2 ? 2 : 4;
        EXPECT_EQ(dm->GetCurrentNumberOfTunnels(10.0f), FirstDraw(level) % bound + 1) << "level " << level;
        // A remainder of 2 or 3 stands for a count of 3 or 4, out of reach of the start bound,
        // whose counts are 1 and 2.
        sawWideDraw = sawWideDraw || FirstDraw(level) % 4 >= 2;
    }
    EXPECT_TRUE(sawWideDraw) << "the draws do not tell the two bounds apart";

    // With the end level at 10, level 9 still draws from 2 tunnels: its count never exceeds the
    // minimum clamp(9 / 2, 1, 7) = 4.
    dm->LevelWhenDifficultyStopsIncreasing = 10;
    lm->GoToLevel(9);
    EXPECT_EQ(dm->GetCurrentNumberOfTunnels(10.0f), 4);
}

TEST_F(DifficultyManagerTest, FirstModelMinimumFollowsTheLevelAndTheCurve) {
    struct Case {
        int level;
        float curve;
        int expected;
    };
    // Level 20 is past the end level of 10, so k is drawn below 4, but a zero curve cancels the
    // draw and leaves only the minimum: 20 / 2 = 10, cut to 7.
    const Case cases[] = {
        {1, 0.5f, 1},    // a = (int)(0.5 x (k + 1)) <= 1, minimum clamp(0, 1, 7) = 1
        {9, 0.0f, 4},    // a = 0, minimum clamp(4, 1, 7) = 4
        {20, 0.0f, 7},   // minimum capped at 7
        {20, -1.0f, 1},  // a curve below zero narrows the cap to 1
    };
    for (const Case& c : cases) {
        Constant(dm->Curves, c.curve);
        lm->GoToLevel(c.level);
        EXPECT_EQ(dm->GetCurrentNumberOfTunnels(30.0f), c.expected)
            << "level " << c.level << " curve " << c.curve;
    }
}

TEST_F(DifficultyManagerTest, ThirdModelTakesTheCurveValueAsTheCountAndAtLeastOne) {
    dm->UseNewProgressionCurve = true;
    dm->UseUpdatedProgressionCurve = true;
    lm->GoToLevel(3);
    // The value is truncated, not rounded: 3.7 gives 3. Below, 0.2 truncates to 0 and is raised to
    // 1, so there is a tunnel even where the curve is almost flat on the ground.
    Constant(dm->UpdatedCurves, 3.7f);
    EXPECT_EQ(dm->GetCurrentNumberOfTunnels(20.0f), 3);
    Constant(dm->UpdatedCurves, 0.2f);
    EXPECT_EQ(dm->GetCurrentNumberOfTunnels(20.0f), 1);
}

TEST_F(DifficultyManagerTest, ThirdModelPeriodIsFixedForManualGenerationAndHalvedWhenFaster) {
    dm->UseNewProgressionCurve = true;
    dm->UseUpdatedProgressionCurve = true;
    // The curve rises from 1 to 11, so its value at t is 1 + 10t and the count reveals which
    // period the depth was wrapped by.
    dm->UpdatedCurves = {AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 11.0f)};
    lm->GoToLevel(2);
    const float depth = 150.0f;
    // Repeats the model's arithmetic for a given period. With a period of 120, depth 150 wraps to
    // 30, t is 0.25 and 3.5 truncates to 3; halved to 60, t is 0.5 and the count is 6.
    auto countFor = [&](float period) {
        const float t = std::fmod(depth, period) / period;
        return std::max(1, static_cast<int>(1.0f + 10.0f * t));
    };
    vm->UseManualGeneration = true;
    EXPECT_EQ(dm->GetCurrentNumberOfTunnels(depth), 6);  // period 100: (150 mod 100) / 100 = 0.5

    // Otherwise the period is the second draw of the level's generator, in [100, 200).
    vm->UseManualGeneration = false;
    engine::Rng rng(2);
    // The first draw is thrown away to bring this generator to the same position as the model's
    // when it picks the period.
    rng.NextU32();
    const int e = rng.Range(100, 200);
    EXPECT_EQ(dm->GetCurrentNumberOfTunnels(depth), countFor(static_cast<float>(e)));
    vm->UseFasterDifficultyIncrease = true;
    // The halving is done on integers before the conversion, so an odd period loses its half: 121
    // becomes 60.
    EXPECT_EQ(dm->GetCurrentNumberOfTunnels(depth), countFor(static_cast<float>(e / 2)));
}

TEST_F(DifficultyManagerTest, SecondModelIsClampedToTheLevelHeightBounds) {
    dm->UseNewProgressionCurve = true;
    lm->GoToLevel(13);  // height 180: bounds 180 / 50 = 3 .. 180 / 3 = 60
    // A zero curve pushes the count to the lower bound, 3.
    Constant(dm->NewCurves, 0.0f);
    EXPECT_EQ(dm->GetCurrentNumberOfTunnels(50.0f), 3);
    Constant(dm->NewCurves, 1.0f);
    // The remainder is 0 to 46, so s runs from 3 to 49 and is never zero. A draw giving s = 7
    // would yield 180 / 7 = 25 tunnels, within the bounds.
    const int s = FirstDraw(13) % 47 + 3;
    EXPECT_EQ(dm->GetCurrentNumberOfTunnels(50.0f), std::clamp(180 / s, 3, 60));
}

// The models use random draws, yet asking twice must not change the answer. This holds as long as
// the generator is seeded afresh from the level on each call and no state is carried over.
TEST_F(DifficultyManagerTest, SameDepthInTheSameLevelGivesTheSameCount) {
    dm->Curves = {AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f)};
    dm->NewCurves = dm->Curves;
    dm->UpdatedCurves = {AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 6.0f)};
    lm->GoToLevel(4);
    for (int model = 0; model < 3; ++model) {
        // Model 0 has both flags off, model 1 only the first on, model 2 both on.
        dm->UseNewProgressionCurve = model > 0;
        dm->UseUpdatedProgressionCurve = model > 1;
        for (float depth : {5.0f, 47.5f, 103.0f})
            EXPECT_EQ(dm->GetCurrentNumberOfTunnels(depth), dm->GetCurrentNumberOfTunnels(depth))
                << "model " << model + 1 << " depth " << depth;
    }
}

TEST_F(DifficultyManagerTest, UpdatedModelRefusesTunnelMovesWithinTheGapAfterAMove) {
    dm->UseUpdatedProgressionCurve = true;
    dm->MinimumGapBetweenLaneChange = 3;
    // A count of 10 is well beyond the gap of 3, so the first move below is accepted and sets the
    // count back to zero.
    dm->NumberOfPlatformsSinceIndexChanged = 10;
    dm->SaveTunnelIndex(1);
    ASSERT_EQ(dm->CurrentTunnelIndex, 1);
    ASSERT_EQ(dm->SecondaryTunnelIndex, 1);
    // The gap is tested before the request is counted, and the count must exceed it. The fourth
    // request still finds 3 and is refused, raising the count to 4; the fifth finds 4 and goes
    // through.
    for (int i = 1; i <= 4; ++i) {
        dm->SaveTunnelIndex(2);
        EXPECT_EQ(dm->CurrentTunnelIndex, 1) << "request " << i << " should be refused";
        EXPECT_EQ(dm->NumberOfPlatformsSinceIndexChanged, i);
    }
    dm->SaveTunnelIndex(2);
    EXPECT_EQ(dm->CurrentTunnelIndex, 2);
    EXPECT_EQ(dm->NumberOfPlatformsSinceIndexChanged, 0);
    EXPECT_EQ(dm->SecondaryTunnelIndex, 2);

    // The same index only counts.
    dm->SaveTunnelIndex(2);
    EXPECT_EQ(dm->NumberOfPlatformsSinceIndexChanged, 1);
    EXPECT_EQ(dm->SecondaryTunnelIndex, 2);

    // Without the updated model a move is taken at once.
    dm->UseUpdatedProgressionCurve = false;
    // The count is only 1 here, inside the gap of 3, so the updated model would have refused this
    // move.
    dm->SaveTunnelIndex(0);
    EXPECT_EQ(dm->CurrentTunnelIndex, 0);
    EXPECT_EQ(dm->SecondaryTunnelIndex, 3);
}

TEST_F(DifficultyManagerTest, TunnelMoveAndBadRingThresholds) {
    dm->NumberOfPlatformsInBetweenObstacles = 2;
    dm->MinimumGapBetweenLaneChange = 1;
    // The two tables agree, but by different rules: a move needs the count to exceed the gap of 1,
    // a bad ring needs it to reach the 2 platforms between obstacles.
    const bool canChange[] = {false, false, true, true};
    const bool canBeBad[] = {false, false, true, true};
    for (int since = 0; since < 4; ++since) {
        dm->NumberOfPlatformsSinceIndexChanged = since;
        EXPECT_EQ(dm->CanChangeTunnelIndex(), canChange[since]) << since;
        EXPECT_EQ(dm->CanBeBad(), canBeBad[since]) << since;
    }
}

TEST_F(DifficultyManagerTest, RewardLevelsAreTheMultiplesOfThePeriod) {
    dm->RewardLevelPeriod = 5;
    for (int level = 1; level <= 16; ++level) {
        lm->GoToLevel(level);
        EXPECT_EQ(dm->IsRewardLevel(), level % 5 == 0) << level;
    }
    // Level 5 would divide evenly by -1, and a remainder by zero is undefined, so periods below 1
    // have to be ruled out before the division.
    for (int period : {-1, 0}) {
        dm->RewardLevelPeriod = period;
        lm->GoToLevel(5);
        EXPECT_FALSE(dm->IsRewardLevel());
    }
    // A height belongs to the level of the tower there: below level 1's 90 units lies level 2.
    lm->GoToLevel(1);
    dm->RewardLevelPeriod = 2;
    // Height -50 is still within level 1, which is no multiple of 2; -100 is past its 90 units and
    // counts as level 2, although the current level stays 1.
    EXPECT_FALSE(dm->IsRewardLevel(-50.0f));
    EXPECT_TRUE(dm->IsRewardLevel(-100.0f));
}

TEST_F(DifficultyManagerTest, SessionAwakeResetsTheRingCountButNotTheTunnel) {
    // The values are set after the first session has begun, so its own start cannot clear them and
    // the restart alone accounts for the result.
    StepFrames(2);  // the first session starts
    dm->TotalNumberOfPlatformsSinceStart = 17;
    dm->CurrentTunnelIndex = 2;
    dm->SecondaryTunnelIndex = 5;
    dm->NumberOfPlatformsSinceIndexChanged = 3;
    gm->RestartGame(0.0f);
    EXPECT_EQ(dm->TotalNumberOfPlatformsSinceStart, 0);
    // The tunnel position and the count since its last move carry over, so the gap rule keeps its
    // state across a restart.
    EXPECT_EQ(dm->CurrentTunnelIndex, 2);
    EXPECT_EQ(dm->SecondaryTunnelIndex, 5);
    EXPECT_EQ(dm->NumberOfPlatformsSinceIndexChanged, 3);
}

}  // namespace
}  // namespace vornak
