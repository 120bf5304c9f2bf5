/*
 * Defines the experiments that need little or no scene wiring. Most are a one-line table handed to
 * the shared base class, which writes it through WriteFixed in either direction. The new look and
 * the two ad pacing experiments call methods on their managers instead, and do nothing when the
 * manager is absent.
 */
#include "experiments/FixedValueABTests.h"

#include "ball/PerfectManager.h"
#include "core/DifficultyManager.h"
#include "core/VornakManager.h"
#include "experiments/AdsManager.h"
#include "tower/SegmentsManager.h"
#include "ui/LevelPassedPanel.h"

namespace vornak {

using VM = VornakManager;
using DM = DifficultyManager;
using SM = SegmentsManager;
using PM = PerfectManager;
using LP = LevelPassedPanel;

// Each experiment's table: field, value when applied, value when switched off.
#define VORNAK_FIXED_WRITES(Name, ...)                   \
    namespace {                                          \
    constexpr FixedWrite Name##Writes[] = {__VA_ARGS__}; \
    }                                                    \
    Name::Name() : FixedValuesABTest(#Name, Name##Writes) {}

// Each use defines a static table and a constructor that passes the class name as the experiment
// name; the table's static storage keeps the base class's span valid. The off value is fixed, not
// the one found when applying: CounterMapABTest writes false to UseMap and later true, whatever
// was there before. FiveBlocksMinABTest and ThreeBlocksMinABTest share a field, so the last one
// written counts. A table needs at least one entry, which is why the experiment without writes has
// its constructor spelled out with an empty span.
VORNAK_FIXED_WRITES(AutoFeverABTest, {&VM::UseAutoFever, 1, 0})
VORNAK_FIXED_WRITES(BlockJumpScaleABTest, {&SM::BlockJumpScale, 1, 0})
VORNAK_FIXED_WRITES(CounterMapABTest, {&VM::UseMap, 0, 1})
VORNAK_FIXED_WRITES(CounterUIABTest, {&VM::UseNewUI, 0, 1})
VORNAK_FIXED_WRITES(EasierFirstLevelABTest, {&DM::UseEasierFirstLevel, 1, 0})
VORNAK_FIXED_WRITES(FiveBlocksMinABTest, {&DM::NumberOfPlatformsInBetweenObstacles, 5, 0})
VORNAK_FIXED_WRITES(NearMissABTest, {&DM::NearMissOff, 1, 0})
VORNAK_FIXED_WRITES(NewCoyoteTimeABTest, {&DM::UseNewCoyoteTime, 1, 0})
VORNAK_FIXED_WRITES(NewDesctructionABTest, {&VM::UseNewDesctruction, 1, 0})
VORNAK_FIXED_WRITES(NewEndLevelUIABTest, {&VM::UseNewEndLevelUI, 1, 0})
VORNAK_FIXED_WRITES(NewFeverABTest, {&PM::IsActivateable, 1, 0})
VORNAK_FIXED_WRITES(NewJumpingABTest, {&VM::UseNewJumping, 1, 0})
VORNAK_FIXED_WRITES(NewProgressionCurveABTest, {&DM::UseNewProgressionCurve, 1, 0},
                    {&DM::MinimumGapBetweenLaneChange, 5, 3})
VORNAK_FIXED_WRITES(NewScoreSystemABTest, {&VM::UseNewScoreSystem, 1, 0})
VORNAK_FIXED_WRITES(NewShopButtonABTest, {&VM::UseNewShopButton, 1, 0})
VORNAK_FIXED_WRITES(NewTowersABTest, {&SM::UseNewSegments, 1, 0})
VORNAK_FIXED_WRITES(PerfectABTest, {&PM::PerfectOff, 1, 0})
VORNAK_FIXED_WRITES(PowerupABTest, {&DM::PowerupEnabled, 1, 0})
VORNAK_FIXED_WRITES(ResettingPerfectABTest, {&VM::ResetPerfectOnLevelEnd, 1, 0})
VORNAK_FIXED_WRITES(RewardEveryTwoLevelABTest, {&DM::RewardLevelPeriod, 3, -1})
VORNAK_FIXED_WRITES(SpinningWheelABTest, {&LP::SpinningWheel, 1, 0})
VORNAK_FIXED_WRITES(ThreeBlocksMinABTest, {&DM::NumberOfPlatformsInBetweenObstacles, 3, 0})
VORNAK_FIXED_WRITES(UpdatedProgressionCurveABTest, {&DM::UseUpdatedProgressionCurve, 1, 0})
VORNAK_FIXED_WRITES(WinningSpreeABTest, {&VM::UseWinningSpree, 1, 0})

#undef VORNAK_FIXED_WRITES

FallSpeedAndDieDelayABTest::FallSpeedAndDieDelayABTest()
    : FixedValuesABTest("FallSpeedAndDieDelayABTest", std::span<const FixedWrite>{}) {}

void NewLookABest::ApplyABTest() {
    if (VornakManager* run = VornakManager::Instance()) {
        run->SetUseNewTowerColors(true);
        run->SetUseGradient(true);
    }
}

void NewLookABest::DisableABTest() {
    if (VornakManager* run = VornakManager::Instance()) {
        run->SetUseNewTowerColors(false);
        run->SetUseGradient(false);
    }
}

void ThirtyFourtyFiveThreeABTest::ApplyABTest() {
    // The -1 makes the 3 a count of games, so the games threshold becomes 4 and deaths and wins
    // are not looked at separately.
    if (AdsManager* ads = AdsManager::Instance()) ads->SetAdsConditions(30, 45, 3, -1);
}

void ThirtyFourtyFiveThreeABTest::DisableABTest() {
    // With 0 wins instead of -1 the thresholds become 4 for deaths and 1 for wins. During a cohort
    // change this runs before AdsManager::SetupABTests, which then replaces it with the new
    // cohort's row.
    if (AdsManager* ads = AdsManager::Instance()) ads->SetAdsConditions(30, 45, 3, 0);
}

void ThirtyThirtyThreeABTest::ApplyABTest() {
    if (AdsManager* ads = AdsManager::Instance()) ads->SetAdsConditions(30, 30, 3, -1);
}

void ThirtyThirtyThreeABTest::DisableABTest() {
    // The gap between ads goes to 45 seconds here, not back to the 30 that applying had set.
    if (AdsManager* ads = AdsManager::Instance()) ads->SetAdsConditions(30, 45, 3, 0);
}

}  // namespace vornak
