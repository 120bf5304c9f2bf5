#pragma once
// A constant extra pull downwards on its rigid body, every physics step.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class Rigidbody;
}

namespace vornak {

class ExtraGravityBehaviour : public engine::Behaviour {
public:
    static constexpr float FORCE = 30.0f;

    engine::Ref<engine::Rigidbody> thisRigidbody;

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace vornak
