/*
 * Answers how many tunnels a depth calls for and keeps the tunnel's running state. The count comes
 * from one of three formulas picked by the progression switches, each using a generator seeded
 * with the level number. SaveTunnelIndex either adopts an offered index or counts one more
 * platform, and that counter is what CanChangeTunnelIndex and CanBeBad test.
 */
#include "core/DifficultyManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace vornak {

namespace {

int CurrentLevelNumber() {
    const LevelManager* lm = LevelManager::Instance();
    return lm ? lm->Level() : 1;
}

float CurrentRequiredProgress() {
    const LevelManager* lm = LevelManager::Instance();
    return lm ? lm->CurrentLevelProgressRequirement().RequiredProgress : 0.0f;
}

// The first draw of a freshly seeded generator, as a non-negative int.
int FirstDraw(engine::Rng& rng) {
    // Dropping the top bit keeps the later remainders from going negative.
    return static_cast<int>(rng.NextU32() & 0x7fffffffu);
}

// A curve read at depth/height: a zero level height would give 0/0, which the curve holds at
// its first key; an infinite ratio would be clamped to an end anyway.
float Ratio(float num, float den) {
    return den != 0.0f ? num / den : 0.0f;
}

}  // namespace

const engine::AnimationCurve& DifficultyManager::CurveOf(
    const std::vector<engine::AnimationCurve>& curves) const {
    // Static because the function returns a reference, which must outlive the call.
    static const engine::AnimationCurve empty;
    if (curves.empty()) return empty;
    const int n = static_cast<int>(curves.size());
    // The second remainder keeps the index in range for a negative level: with 4 curves, level 7
    // gives 3 and level -1 also gives 3.
    const int i = ((CurrentLevelNumber() % n) + n) % n;
    return curves[static_cast<size_t>(i)];
}

int DifficultyManager::GetCurrentNumberOfTunnels(float positionY) const {
    const int level = CurrentLevelNumber();
    const float req = CurrentRequiredProgress();

    // The data guarantees a non-zero level for the end value and at least one tunnel; a scene
    // that breaks this must not divide by zero, so such values count as 1.
    const int stopLevel = LevelWhenDifficultyStopsIncreasing != 0 ? LevelWhenDifficultyStopsIncreasing : 1;
    const float factor = engine::Mathf::Clamp01(static_cast<float>(level / stopLevel));
    const int t0 = static_cast<int>(engine::Mathf::Lerp(
        static_cast<float>(StartNumberOfTunnels), static_cast<float>(EndNumberOfNumberOfTunnels), factor));

    // Seeding afresh on each call gives every ring of a level the same draws; a generator kept
    // between calls would change them from ring to ring.
    engine::Rng rng(static_cast<uint64_t>(static_cast<int64_t>(level)));

    if (!UseNewProgressionCurve) {
        const int k = FirstDraw(rng) % std::max(1, t0);
        const float b = DifficultyCurve().Evaluate(Ratio(positionY, req));
        const float c = engine::Mathf::Clamp01(b);
        const int a = static_cast<int>(c * static_cast<float>(k + 1));
        // The floor is half the level, held between 1 and at most 7. At level 10 with b at 0.5 the
        // cap is 7 and the floor 5, so a smaller curve result still returns 5.
        const int m = engine::Mathf::Clamp(level / 2, 1,
                                           engine::Mathf::Clamp(static_cast<int>(b * 6.0f + 6.0f), 0, 6) + 1);
        return a >= m ? a : m;
    }

    const bool u = UseUpdatedProgressionCurve;
    const int reqInt = static_cast<int>(req);
    const int lo = reqInt / (u ? 3 : 50);
    const int hi = reqInt / (u ? 1 : 3);
    // The divisor is 1 or 2 with the updated curve, otherwise 3 to 49. This draw also comes before
    // the Range call below, so removing or moving it would change the period a level gets.
    const int s = FirstDraw(rng) % (u ? 2 : 47) + (u ? 1 : 3);
    const int c = reqInt / s;
    float d = NewDifficultyCurve().Evaluate(Ratio(positionY, req));
    if (u) {
        int e = rng.Range(100, 200);
        const VornakManager* vm = VornakManager::Instance();
        if (vm && vm->UseFasterDifficultyIncrease) e /= 2;
        const float period = (vm && vm->UseManualGeneration) ? 100.0f : static_cast<float>(e);
        // The curve repeats along the depth: with a period of 100, depth 250 reads it at 0.5. Its
        // value is the count itself, cut to a whole number and at least 1.
        d = UpdatedDifficultyCurve().Evaluate(std::fmod(positionY, period) / period);
        return std::max(1, static_cast<int>(d));
    }
    // With 150 required and a divisor of 10, c is 15; a curve value of 0.5 gives 7, inside the
    // bounds 3 and 50.
    return engine::Mathf::Clamp(static_cast<int>(engine::Mathf::Clamp01(d) * static_cast<float>(c)), lo, hi);
}

bool DifficultyManager::CanChangeTunnelIndex() const {
    return NumberOfPlatformsSinceIndexChanged >= NumberOfPlatformsInBetweenObstacles;
}

bool DifficultyManager::CanBeBad() const {
    // Strictly greater, unlike the test above: with a gap of 0, the counter must reach 1 after a
    // move before this is true.
    return NumberOfPlatformsSinceIndexChanged > MinimumGapBetweenLaneChange;
}

void DifficultyManager::SaveTunnelIndex(int newTunnelIndex) {
    if (newTunnelIndex == CurrentTunnelIndex) {
        ++NumberOfPlatformsSinceIndexChanged;
        return;
    }
    // A refused move still counts as a platform, so the wait ends by itself: with a gap of 2,
    // three offers after a move are refused and the fourth is taken.
    if (UseUpdatedProgressionCurve && NumberOfPlatformsSinceIndexChanged <= MinimumGapBetweenLaneChange) {
        ++NumberOfPlatformsSinceIndexChanged;
        return;
    }
    CurrentTunnelIndex = newTunnelIndex;
    NumberOfPlatformsSinceIndexChanged = 0;
    ++SecondaryTunnelIndex;
}

bool DifficultyManager::IsRewardLevelNumber(int level) const {
    // The period is tested first, so a period of 0 never reaches the remainder.
    return RewardLevelPeriod > 0 && level % RewardLevelPeriod == 0;
}

bool DifficultyManager::IsRewardLevel(float yPosition) const {
    const VornakManager* vm = VornakManager::Instance();
    const int n = vm ? vm->GetLevelOnPosition(engine::Vector3(0.0f, yPosition, 0.0f)) : CurrentLevelNumber();
    return IsRewardLevelNumber(n);
}

bool DifficultyManager::IsRewardLevel() const {
    return IsRewardLevelNumber(CurrentLevelNumber());
}

void DifficultyManager::OnEnable() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->OnGameAwake.Add<&DifficultyManager::OnGameAwake>(this);
        subscribed = true;
    }
}

void DifficultyManager::OnDisable() {
    if (subscribed)
        if (GameManager* gm = GameManager::Instance())
            gm->OnGameAwake.Remove<&DifficultyManager::OnGameAwake>(this);
    subscribed = false;
}

void DifficultyManager::OnGameAwake() {
    // The counter since the last move is left alone; zeroing it would make CanBeBad false for the
    // first rings.
    TotalNumberOfPlatformsSinceStart = 0;
}

}  // namespace vornak
