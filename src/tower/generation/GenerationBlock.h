#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "tower/generation/GenerationObject.h"
#include "tower/generation/GenerationRequirement.h"
#include "tower/generation/GenerationSettings.h"

namespace vornak {

// One independent chain of generated objects (scene data plus its running state). Holds
// pointers into its own requirements once initialised, so it is moved, not copied.
struct GenerationBlock {
    GenerationBlock() {
        AlwaysAvailableGenerationSettings.reserve(16);
        GeneratedObjects.reserve(32);
    }
    GenerationBlock(GenerationBlock&&) = default;
    GenerationBlock& operator=(GenerationBlock&&) = default;
    GenerationBlock(const GenerationBlock&) = delete;
    GenerationBlock& operator=(const GenerationBlock&) = delete;

    // Where the next object starts: an unparented marker at the last end marker's pose.
    engine::Ref<engine::Transform> GenerationEdge;
    // Always-available candidates gathered from the requirements up to the current level.
    std::vector<GenerationSettings*> AlwaysAvailableGenerationSettings;
    // The block has generated its first chosen object.
    bool WasFirstGenerated = false;
    // Ends the running generation at its next step.
    bool StopGenerationProcessAfterFinish = false;
    // Parent of the generated objects; its forward axis is the direction of generation.
    engine::Ref<engine::Transform> root;
    engine::Vector3 InitialRootPosition{0.0f};
    // Ordered by ascending fromLevel.
    std::vector<GenerationRequirement> generationRequirements;
    // Live generated objects, oldest first.
    std::vector<GenerationObject> GeneratedObjects;
    // Chosen objects generated since initialisation.
    int GenerationId = 0;
    // Level that the running generation builds.
    int TargetLevel = 0;
};

}  // namespace vornak
