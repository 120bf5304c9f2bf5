#pragma once
// How hard the tower is at a given depth, and the running state of the tunnel: the column of
// breakable parts that lines up from one ring to the next. Rings ask it, one after another as
// they are placed, how many tunnels their depth calls for, whether the tunnel may move, and
// whether they may carry obstacles at all. The tunnel state runs on across sessions and levels
// on purpose: a restart must not hand the player a fresh, aligned column.

#include <vector>

#include "core/Singleton.h"
#include "platform/core/AnimationCurve.h"

namespace vornak {

class DifficultyManager : public Singleton<DifficultyManager> {
public:
    static constexpr const char* TypeName = "DifficultyManager";

    // Switches read by the breaker (near miss, coyote time) and by the rings.
    bool NearMissOff = false;
    bool UseNewCoyoteTime = false;
    bool PowerupEnabled = false;
    bool UseEasierFirstLevel = false;
    bool UseUpdatedProgressionCurve = false;
    float PowerupChance = 1.0f;
    bool UseNewProgressionCurve = false;

    // Delayed-death window of the breaker, growing from Min to Max over CoyoteTimeIncreaseTime.
    float MinCoyoteTime = 0.2f;
    float MaxCoyoteTime = 0.4f;
    float CoyoteTimeIncreaseTime = 3.0f;

    // Every level whose number is a multiple of this is a reward level; 0 or less: none.
    int RewardLevelPeriod = -1;

    // Tunnel state and its rules.
    int NumberOfPlatformsInBetweenObstacles = 0;
    int NumberOfPlatformsSinceIndexChanged = 0;
    int TotalNumberOfPlatformsSinceStart = 0;
    int MinimumGapBetweenLaneChange = 0;
    int CurrentTunnelIndex = 0;
    int SecondaryTunnelIndex = 0;

    // First model's tunnel-count bounds.
    int StartNumberOfTunnels = 2;
    int EndNumberOfNumberOfTunnels = 4;
    int LevelWhenDifficultyStopsIncreasing = 10;

    // Curves per level (indexed by level mod count).
    std::vector<engine::AnimationCurve> Curves;
    std::vector<engine::AnimationCurve> NewCurves;
    std::vector<engine::AnimationCurve> UpdatedCurves;
    std::vector<engine::AnimationCurve> BlackCurves;

    const engine::AnimationCurve& DifficultyCurve() const { return CurveOf(Curves); }
    const engine::AnimationCurve& NewDifficultyCurve() const { return CurveOf(NewCurves); }
    const engine::AnimationCurve& UpdatedDifficultyCurve() const { return CurveOf(UpdatedCurves); }
    const engine::AnimationCurve& BlackDifficultyCurve() const { return CurveOf(BlackCurves); }

    // positionY: the depth of a ring below the top of the tower (minus its world height).
    int GetCurrentNumberOfTunnels(float positionY) const;
    bool CanChangeTunnelIndex() const;
    bool CanBeBad() const;
    void SaveTunnelIndex(int newTunnelIndex);
    // Whether the level at a world height (or the current level) rewards instead of testing.
    bool IsRewardLevel(float yPosition) const;
    bool IsRewardLevel() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGameAwake();
    const engine::AnimationCurve& CurveOf(const std::vector<engine::AnimationCurve>& curves) const;
    bool IsRewardLevelNumber(int level) const;
    bool subscribed = false;
};

}  // namespace vornak
