#pragma once

#include "platform/core/Behaviour.h"

namespace vornak {

// Shifts its object sideways by a random amount when it first runs, so copies of one template
// do not all line up.
class RandomizePositionBehaviour : public engine::Behaviour {
public:
    float MinRandomPositionX = 0.0f;
    float MaxRandomPositionX = 0.0f;

    void Start() override;
};

}  // namespace vornak
