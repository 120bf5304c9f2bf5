#pragma once
// Builds a level's content ahead of a moving target and removes it behind a deletion point.
// Objects are chained end to start: each is placed with its "start" marker on the block's edge,
// and its "end" marker becomes the next edge. What comes next is drawn by weight from the
// requirement of the current level; every level opens with a start object and closes with a
// finish at the level's length, and with endless generation the next level follows at once.

#include <limits>
#include <vector>

#include "core/LevelManager.h"
#include "core/LevelProgressRequirement.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "tower/generation/GenerationBlock.h"
#include "tower/generation/GenerationObject.h"
#include "tower/generation/GenerationRequirement.h"
#include "tower/generation/GenerationSettings.h"
#include "tower/generation/IGenerationObjectBehaviour.h"

namespace vornak {

class GenerationManager : public engine::Behaviour {
public:
    // Scene data.
    // Spawn and despawn through the object pool instead of building and destroying.
    bool useObjectPool = false;
    // Level lengths when useLevelProgressForDistance is off (same lookup as the level table).
    std::vector<LevelProgressRequirement> distanceRequirements;
    // Objects wholly behind it are removed.
    engine::Ref<engine::Transform> deletionPoint;
    // What generation keeps ahead of: the ball.
    engine::Ref<engine::Transform> target;
    std::vector<GenerationBlock> generationBlocks;
    // Place a finish at the level's length.
    bool isFinishBasedOnDistance = true;
    // Chain the next level after the finish; candidates are then not filtered by what still fits.
    bool endlessGeneration = true;
    // Initialize has run at least once.
    bool IsInitialized = false;
    // Generate while the edge is nearer to the target than this.
    float spawnDistance = 90.0f;
    // Level length = the level's RequiredProgress in the level manager's table.
    bool useLevelProgressForDistance = true;
    engine::RoutineHandle clearPastDeletionGenerationObjectsProcess;

    float SpawnDistance() const { return spawnDistance; }
    void SetSpawnDistance(float value) { spawnDistance = value; }
    bool EndlessGeneration() const { return endlessGeneration; }
    void SetEndlessGeneration(bool value) { endlessGeneration = value; }
    engine::Transform* DeletionPoint() const { return deletionPoint.Get(); }
    engine::Transform* Target() const { return target.Get(); }
    std::vector<GenerationBlock>& GenerationBlocks() { return generationBlocks; }
    void SetGenerationBlocks(std::vector<GenerationBlock> blocks) { generationBlocks = std::move(blocks); }
    const std::vector<LevelProgressRequirement>& DistanceRequirements() const { return distanceRequirements; }
    bool IsFinishBasedOnDistance() const { return isFinishBasedOnDistance; }
    bool UseLevelProgressForDistance() const { return useLevelProgressForDistance; }

    // The shared empty start and finish ("Empty Start", "Empty Finish"): the templates, and the
    // scene objects that stand for them. Made when the first generator is created.
    static const engine::Prefab& EmptyStartTemplate();
    static const engine::Prefab& EmptyFinishTemplate();
    static engine::GameObject* DefaultEmptyStartPrefab();
    static engine::GameObject* DefaultEmptyFinishPrefab();
    static GenerationObject& EmptyStartDescription();
    static GenerationObject& EmptyFinishDescription();

    // Placing and choosing (level -1 means the level manager's current level).
    bool GenerateNext(GenerationBlock& block, float distanceLeftToCover, GenerationObject& prefab);
    bool GenerateNext(GenerationBlock& block, float distanceLeftToCover, int level);
    void GenerateNext(float distanceLeftToCover, int level);
    void GenerateNext(int level = -1) { GenerateNext(std::numeric_limits<float>::max(), level); }
    void GenerateNext(int numberOfTimes, int level);
    void GenerateStart(GenerationBlock& block, int level);
    void GenerateStart();
    void GenerateFinish(GenerationBlock& block, GenerationRequirement& requirement,
                        float distanceLeftToCover);
    void GenerateFinish(int level);

    void ClearGeneratedObjects(GenerationBlock& block);
    void ClearGeneratedObjects();
    void ResetRootsPosition();
    void Initialize(GenerationBlock& block);
    void Initialize();
    void InitializeAlwaysAvailable(GenerationBlock& block);
    void InitializeAlwaysAvailable();

    void StartInitialGeneration();
    // Builds the pooled copies of every template the blocks can place (starts, finishes, the
    // objects of every requirement), so that no level start or finish builds one in play.
    void PreloadTemplates();
    static constexpr int PRELOADED_OBJECTS = 40;
    static constexpr int PRELOADED_ENDS = 2;  // a level's finish and the next level's start overlap
    void StartGeneration(GenerationBlock& block, int level);
    void StartClearPastDeletionGeneratedObjectsProcess();
    void StopClearPastDeletionGeneratedObjectsProcess();

    // The block's requirement for a level: the row whose range holds it, else the last row.
    // Null for a block without requirements.
    static GenerationRequirement* GetRequirement(GenerationBlock& block, int level);
    // The level manager's current level (1 when there is no level manager).
    static int CurrentLevel();
    // Length of a level, from the level table or from distanceRequirements.
    float GetLevelDistance(int level) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelChange();
    int IndexOf(const GenerationBlock& block) const;
    void StartGenerationAt(int blockIndex, int level);
    engine::Routine GenerationProcess(int blockIndex, int requirementIndex, float distance);
    engine::Routine ClearPastDeletionProcess();
    engine::GameObject* Produce(const engine::Prefab& prefab);
    void Remove(engine::GameObject* go);
    // Parents, appends and moves the edge past a freshly placed object.
    void Attach(GenerationBlock& block, engine::GameObject* go, float appearChance);
    bool IsCreatedRoot(const engine::Transform* t) const;
    void DestroyEmptyCreatedRoots();

    engine::Ref<LevelManager> levelManager;
    std::vector<GenerationSettings*> candidates;
    // "New Root" objects made by this generator, destroyed once they hold nothing.
    std::vector<engine::Ref<engine::Transform>> createdRoots;
    bool warnedNoTarget = false;
    bool warnedNoDistances = false;
};

}  // namespace vornak
