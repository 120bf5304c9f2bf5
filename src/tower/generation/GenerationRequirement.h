#pragma once

#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "tower/generation/GenerationObject.h"
#include "tower/generation/GenerationSettings.h"

namespace vornak {

// The rules of a generation block from one level on (scene data). Holds pointers into its own
// settings once initialised, so it is moved, not copied.
struct GenerationRequirement {
    GenerationRequirement() = default;
    GenerationRequirement(GenerationRequirement&&) = default;
    GenerationRequirement& operator=(GenerationRequirement&&) = default;
    GenerationRequirement(const GenerationRequirement&) = delete;
    GenerationRequirement& operator=(const GenerationRequirement&) = delete;

    // First level to which it applies.
    int fromLevel = 1;
    // Start and finish of a level; empty means the shared empty start or finish.
    engine::Prefab startPrefab;
    engine::Prefab finishPrefab;
    // Seed the generator with fromLevel, so every initialisation draws the same sequence.
    bool isRandomLevelBased = false;
    std::vector<GenerationSettings> generationSettings;

    // Built at initialisation.
    engine::Rng Random;
    // The settings flagged isFirst (the last of them when several are), or null.
    GenerationSettings* First = nullptr;

    // Descriptions of the start and finish templates (of the shared empty ones when none is
    // set), built on first use; their Template is what gets spawned.
    GenerationObject& StartPrefab();
    GenerationObject& FinishPrefab();

    GenerationObject startPrefabGenertionObject;
    GenerationObject finishPrefabGenertionObject;
};

}  // namespace vornak
