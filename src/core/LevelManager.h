#pragma once
// The player's level number and the progress made through all levels played. Progress is one
// float that grows with the distance descended; the level is derived from it by walking the
// requirement table, so both are stored and restored together.

#include <vector>

#include "core/LevelProgressRequirement.h"
#include "core/Singleton.h"
#include "platform/core/Event.h"

namespace vornak {

class LevelManager : public Singleton<LevelManager> {
public:
    static constexpr const char* TypeName = "LevelManager";
    static constexpr const char* PROGRESS_KEY = "Progress";
    static constexpr const char* LEVEL_KEY = "Level";
    // The highest level a stored level number (or a tester's jump) may name: far beyond any
    // player, and low enough that walking the levels' heights stays quick.
    static constexpr int MAX_STORED_LEVEL = 20000;

    // Scene data, set before the component wakes. Rows in ascending FromLevel; the last row
    // also covers any level below the first row. Experiments may swap the whole table.
    std::vector<LevelProgressRequirement> LevelProgressRequirements;
    // AddProgress recomputes the level at once.
    bool automaticLeveling = false;
    // A stored level number overrides the stored progress at start.
    bool StoreLevelInSettings = false;

    int Level() const { return level; }
    float Progress() const { return progress; }

    // After every write of the progress.
    engine::Event<>& OnProgressChange() { return onProgressChange; }
    // The first time in a level that its requirement is met.
    engine::Event<>& OnRequiredProgressReached() { return onRequiredProgressReached; }
    // When the level number changes; OnLevelChangeInt follows with the new level.
    engine::Event<>& OnLevelChange() { return onLevelChange; }
    engine::Event<int>& OnLevelChangeInt() { return onLevelChangeInt; }

    LevelProgressRequirement CurrentLevelProgressRequirement() const;
    // The row after the current level's row, or the last row when there is none after it.
    LevelProgressRequirement NextLevelProgressRequirement() const;
    int LevelDifferenceInProgressRequirement() const;
    float ProgressionToNextProgressRequirementsRatio() const;
    float RequiredProgressForNextLevel() const;

    int GetLevelProgressRequirementIndex(int levelNumber) const;
    LevelProgressRequirement GetLevelProgressRequirement(int levelNumber) const;
    float GetRequiredProgress(int levelNumber) const;
    // The level reached with progress p: level n once p covers the heights of levels 1..n-1.
    int CalculateLevel(float p) const;
    // Progress made inside the current level.
    float GetCurrentProgress() const;

    void AddProgress(float amount);
    // Drops the partial progress of the current level.
    void ResetProgressByLevel();
    void GoToLevel(int levelNumber);
    void GoToNextLevel();
    void GoToPreviousLevel();
    void EvaluateLevel();

    void Awake() override;

private:
    void SetProgress(float value);
    void SetLevel(int value);

    engine::Event<> onProgressChange;
    engine::Event<> onRequiredProgressReached;
    engine::Event<> onLevelChange;
    engine::Event<int> onLevelChangeInt;
    bool onRequiredProgressReachedTriggeredForThisLevel = false;
    int level = 1;
    int previousLevelValue = 1;
    float progress = 0.0f;
    mutable bool warnedEmptyTable = false;
};

}  // namespace vornak
