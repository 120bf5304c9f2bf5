/*
 * Keeps one running total of progress and finds the level by subtracting level heights from it.
 * Awake restores the total; AddProgress then goes through SetProgress, which stores it, cuts it at
 * the end of the level and raises the progress events, while SetLevel announces a changed number.
 * GetCurrentProgress walks no further than `level`, so the order in which progress and level are
 * written matters.
 */
#include "core/LevelManager.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace vornak {

using engine::Log;
using engine::Store;

static constexpr float MAX_STORED_PROGRESS = 1.0e7f;

void LevelManager::Awake() {
    progress = Store::GetFloat(PROGRESS_KEY, 0.0f);
    // The level is found by walking the levels' heights, so a progress of 1e9 (level two million)
    // made every frame crawl. No player gets near this bound (some twenty thousand levels).
    if (!std::isfinite(progress) || progress < 0.0f || progress > MAX_STORED_PROGRESS) {
        Log::Warningf(
            "Stored \"{}\" is {}, outside 0 to {}; starting from 0 (the stored value is kept aside)",
            PROGRESS_KEY, progress, MAX_STORED_PROGRESS);
        Store::PutAside(PROGRESS_KEY);
        progress = 0.0f;
    }
    if (StoreLevelInSettings && Store::HasKey(LEVEL_KEY)) {
        const int stored = Store::GetInt(LEVEL_KEY, 1);
        if (stored >= 1 && stored <= MAX_STORED_LEVEL) {
            GoToLevel(stored);
        } else {
            Log::Warningf(
                "Stored \"{}\" is {}, outside 1 to {}; the level follows the progress (the stored value "
                "is kept aside)",
                LEVEL_KEY, stored, MAX_STORED_LEVEL);
            Store::PutAside(LEVEL_KEY);
        }
    }
    // Assigned directly, not through SetLevel, so this step raises no event; previousLevelValue is
    // matched so that the next SetLevel compares with the restored level.
    level = previousLevelValue = CalculateLevel(progress);
}

// With rows from levels 1, 10 and 20, level 12 gives index 1, level 25 falls out of the loop to
// index 2, and an empty table gives -1.
int LevelManager::GetLevelProgressRequirementIndex(int levelNumber) const {
    const int count = static_cast<int>(LevelProgressRequirements.size());
    for (int i = 0; i < count - 1; ++i) {
        const auto& row = LevelProgressRequirements[static_cast<size_t>(i)];
        const auto& next = LevelProgressRequirements[static_cast<size_t>(i) + 1];
        if (row.FromLevel <= levelNumber && levelNumber < next.FromLevel) return i;
    }
    return count - 1;
}

LevelProgressRequirement LevelManager::GetLevelProgressRequirement(int levelNumber) const {
    const int index = GetLevelProgressRequirementIndex(levelNumber);
    // The walks ask for a row at each step, so the warning is given once. The height of 0 returned
    // here is what makes them stop.
    if (index < 0) {
        if (!warnedEmptyTable) {
            warnedEmptyTable = true;
            Log::Warningf(
                "'{}' has no level progress requirements; every level is treated as having no height",
                GetGameObject() ? GetGameObject()->Name : TypeName);
        }
        return {1, 0.0f};
    }
    return LevelProgressRequirements[static_cast<size_t>(index)];
}

float LevelManager::GetRequiredProgress(int levelNumber) const {
    return GetLevelProgressRequirement(levelNumber).RequiredProgress;
}

// With heights of 100, p = 250 shrinks to 150 and then 50, which gives level 3. Exactly 100 gives
// level 2, since a filled level counts as passed.
int LevelManager::CalculateLevel(float p) const {
    if (p <= 0.0f) return 1;
    float r = GetRequiredProgress(1);
    if (r <= 0.0f) return level;
    int n = 1;
    while (p >= r) {
        const float rest = p - r;
        if (rest == p) {
            // The level's height is lost below the precision of the progress: walking on would
            // never get anywhere, so the progress is taken to end in this level.
            Log::Warningf("Progress {} is too large to walk levels of height {}; stopped at level {}", p, r,
                          n);
            break;
        }
        n += 1;
        p = rest;
        r = GetRequiredProgress(n);
        if (r <= 0.0f) {
            // A level without height could never be passed (and the walk would never end):
            // the progress stops here.
            const auto row = GetLevelProgressRequirement(n);
            Log::Warningf(
                "Level progress requirement from level {} has RequiredProgress {}, which is not "
                "positive; levels from {} on cannot be reached",
                row.FromLevel, r, n);
            break;
        }
    }
    return n;
}

// Bounded by `level`, so an overshoot stays visible: with heights of 100, level 2 and progress 210
// give 110, not 10. SetProgress depends on this to notice the end of the level.
float LevelManager::GetCurrentProgress() const {
    float p = progress;
    float r = GetRequiredProgress(1);
    if (r <= 0.0f) return progress;
    int n = 1;
    while (r <= p && n < level) {
        n += 1;
        p -= r;
        r = GetRequiredProgress(n);
    }
    return p;
}

LevelProgressRequirement LevelManager::CurrentLevelProgressRequirement() const {
    return GetLevelProgressRequirement(level);
}

LevelProgressRequirement LevelManager::NextLevelProgressRequirement() const {
    const int index = GetLevelProgressRequirementIndex(level);
    const int count = static_cast<int>(LevelProgressRequirements.size());
    if (index < 0) return GetLevelProgressRequirement(level);
    if (index + 1 < count) return LevelProgressRequirements[static_cast<size_t>(index) + 1];
    return LevelProgressRequirements.back();
}

int LevelManager::LevelDifferenceInProgressRequirement() const {
    return NextLevelProgressRequirement().FromLevel - CurrentLevelProgressRequirement().FromLevel;
}

// With rows from levels 1 and 11, level 6 gives 5 / 10 = 0.5.
float LevelManager::ProgressionToNextProgressRequirementsRatio() const {
    return static_cast<float>(level - CurrentLevelProgressRequirement().FromLevel) /
           static_cast<float>(LevelDifferenceInProgressRequirement());
}

float LevelManager::RequiredProgressForNextLevel() const {
    return CurrentLevelProgressRequirement().RequiredProgress - GetCurrentProgress();
}

void LevelManager::SetProgress(float value) {
    progress = value;
    Store::SetFloat(PROGRESS_KEY, value);
    Store::SetInt(LEVEL_KEY, level);
    // What is left of the level. With a height of 100 at level 1, a value of 120 gives d = -20,
    // and adding it brings the progress back to 100.
    const float d = CurrentLevelProgressRequirement().RequiredProgress - GetCurrentProgress();
    if (d <= 0.0f) {
        // Never run past the end of the level; the level itself moves on elsewhere.
        progress += d;
        // SetLevel clears this latch when the number changes. It is set before the event, so a
        // listener that writes progress again does not raise the event twice.
        if (!onRequiredProgressReachedTriggeredForThisLevel) {
            onRequiredProgressReachedTriggeredForThisLevel = true;
            onRequiredProgressReached.Invoke();
        }
    }
    onProgressChange.Invoke();
}

void LevelManager::SetLevel(int value) {
    level = value;
    // Compared with the last announced level, because `level` itself has just been overwritten.
    if (value == previousLevelValue) return;
    onRequiredProgressReachedTriggeredForThisLevel = false;
    previousLevelValue = value;
    onLevelChange.Invoke();
    onLevelChangeInt.Invoke(value);
}

void LevelManager::AddProgress(float amount) {
    SetProgress(progress + amount);
    // The progress now ends at the current level's end at most, so one call climbs no more than
    // one level, however large the amount.
    if (automaticLeveling) SetLevel(CalculateLevel(progress));
}

void LevelManager::ResetProgressByLevel() {
    // With heights of 100, progress 250 at level 3 becomes 200, the start of that level.
    SetProgress(progress - GetCurrentProgress());
}

void LevelManager::GoToLevel(int levelNumber) {
    // Levels 2..levelNumber, so a table whose heights grow lands part-way into the level; the
    // next session start trims it back to the level's start.
    float p = 0.0f;
    // With equal heights of 100, going to level 3 adds up levels 2 and 3 to 200, which
    // CalculateLevel reads as the start of level 3.
    for (int n = 2; n <= levelNumber; ++n) p += GetLevelProgressRequirement(n).RequiredProgress;
    progress = p;
    SetLevel(CalculateLevel(p));
}

void LevelManager::GoToNextLevel() {
    GoToLevel(level + 1);
}

void LevelManager::GoToPreviousLevel() {
    // Steps 10 units above the start of the current level, which lands in the previous one if that
    // is at least 10 high, then trims to its start. With heights of 100, progress 250 at level 3
    // goes to 190, then 100, which is level 2. At level 1 the result is 0.
    progress -= GetCurrentProgress() + 10.0f;
    SetProgress(progress - GetCurrentProgress());
    SetLevel(CalculateLevel(progress));
}

void LevelManager::EvaluateLevel() {
    SetLevel(CalculateLevel(progress));
}

}  // namespace vornak
