#pragma once

#include "platform/core/Scene.h"
#include "tower/generation/GenerationObject.h"

namespace vornak {

// One candidate object of a generation requirement (scene data).
struct GenerationSettings {
    // Weight in the random choice.
    float appearChance = 1.0f;
    engine::Prefab prefab;
    // Candidate in every later requirement of the block too.
    bool alwaysAvailable = false;
    // The requirement's first object.
    bool isFirst = false;
    // Other objects that must be generated in the block before this one may come again.
    int cooldown = 0;

    // Generated since the last initialisation, and the block's count when it last was.
    bool GenerationIdInitialized = false;
    int GenerationId = 0;

    // The template's description, built on first use.
    GenerationObject& Prefab();

    GenerationObject prefabGenerationObject;
};

}  // namespace vornak
