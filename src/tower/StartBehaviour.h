#pragma once
// Marks a level's start object: the first link of each level's chain. It has nothing to reset.

#include "platform/core/Behaviour.h"
#include "tower/generation/IGenerationObjectBehaviour.h"
#include "tower/generation/ISpawnable.h"

namespace vornak {

class StartBehaviour : public engine::Behaviour, public IGenerationObjectBehaviour, public ISpawnable {
public:
    void OnGenerate() override {}
    void OnSpawn() override {}
    void OnDespawn() override {}
};

}  // namespace vornak
