#pragma once
// The experiments that only write fixed values: each is a table of switches and numbers with
// the value written when it applies and the one written when it is switched off. The tables
// are in FixedValueABTests.cpp; one piece of code writes them all.

#include <span>

#include "experiments/ABTest.h"
#include "experiments/ExperimentTargets.h"

namespace vornak {

class FixedValuesABTest : public ABTest {
public:
    void ApplyABTest() override { WriteFixed(writes, true); }
    void DisableABTest() override { WriteFixed(writes, false); }
    const char* ExperimentName() const override { return name; }

protected:
    FixedValuesABTest(const char* name, std::span<const FixedWrite> writes) : name(name), writes(writes) {}

private:
    const char* name;
    std::span<const FixedWrite> writes;
};

#define VORNAK_FIXED_AB_TEST(Name)                \
    class Name final : public FixedValuesABTest { \
    public:                                       \
        Name();                                   \
    }

VORNAK_FIXED_AB_TEST(AutoFeverABTest);
VORNAK_FIXED_AB_TEST(BlockJumpScaleABTest);
VORNAK_FIXED_AB_TEST(CounterMapABTest);
VORNAK_FIXED_AB_TEST(CounterUIABTest);
VORNAK_FIXED_AB_TEST(EasierFirstLevelABTest);
// Kept in the scene for its cohort; it changes nothing.
VORNAK_FIXED_AB_TEST(FallSpeedAndDieDelayABTest);
VORNAK_FIXED_AB_TEST(FiveBlocksMinABTest);
VORNAK_FIXED_AB_TEST(NearMissABTest);
VORNAK_FIXED_AB_TEST(NewCoyoteTimeABTest);
VORNAK_FIXED_AB_TEST(NewDesctructionABTest);
VORNAK_FIXED_AB_TEST(NewEndLevelUIABTest);
VORNAK_FIXED_AB_TEST(NewFeverABTest);
VORNAK_FIXED_AB_TEST(NewJumpingABTest);
VORNAK_FIXED_AB_TEST(NewProgressionCurveABTest);
VORNAK_FIXED_AB_TEST(NewScoreSystemABTest);
VORNAK_FIXED_AB_TEST(NewShopButtonABTest);
VORNAK_FIXED_AB_TEST(NewTowersABTest);
VORNAK_FIXED_AB_TEST(PerfectABTest);
VORNAK_FIXED_AB_TEST(PowerupABTest);
VORNAK_FIXED_AB_TEST(ResettingPerfectABTest);
// Every third level, as the experiment always did, whatever its name says.
VORNAK_FIXED_AB_TEST(RewardEveryTwoLevelABTest);
VORNAK_FIXED_AB_TEST(SpinningWheelABTest);
VORNAK_FIXED_AB_TEST(ThreeBlocksMinABTest);
VORNAK_FIXED_AB_TEST(UpdatedProgressionCurveABTest);
VORNAK_FIXED_AB_TEST(WinningSpreeABTest);

#undef VORNAK_FIXED_AB_TEST

// The new look goes through the run controller's setters (they hand the skins over and show
// the gradient), so it is not a plain write.
class NewLookABest final : public ABTest {
public:
    void ApplyABTest() override;
    void DisableABTest() override;
    const char* ExperimentName() const override { return "NewLookABest"; }
};

// Ad pacing experiments. Switched off, both fall back to 30/45 with deaths and wins counted.
class ThirtyFourtyFiveThreeABTest final : public ABTest {
public:
    void ApplyABTest() override;
    void DisableABTest() override;
    const char* ExperimentName() const override { return "ThirtyFourtyFiveThreeABTest"; }
};

class ThirtyThirtyThreeABTest final : public ABTest {
public:
    void ApplyABTest() override;
    void DisableABTest() override;
    const char* ExperimentName() const override { return "ThirtyThirtyThreeABTest"; }
};

}  // namespace vornak
