#pragma once
// The root of a ring's platform object: hands the generator's and the pool's calls to its segment.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "tower/generation/IGenerationObjectBehaviour.h"
#include "tower/generation/ISpawnable.h"

namespace vornak {

class SegmentBehaviour;

class PlatformBehaviour : public engine::Behaviour, public IGenerationObjectBehaviour, public ISpawnable {
public:
    engine::Ref<SegmentBehaviour> Segment;

    void OnGenerate() override;
    void OnSpawn() override;
    void OnDespawn() override;
};

}  // namespace vornak
