#pragma once
// Gives the colour setter on its object a random tower role, good or obstacle.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak {

class SkinColorSetterBehaviour;

class RandomizeSkinColorBehaviour : public engine::Behaviour {
public:
    engine::Ref<SkinColorSetterBehaviour> skinColorSetter;

    void Awake() override;
};

}  // namespace vornak
