#pragma once
// Turns an object of the tower about the vertical axis from the shared rotation clock, with a
// phase that depends on its height, so that rings lower down lag behind and the tower shows a twist.

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace vornak {

class RotateBySpeedBehaviour : public engine::Behaviour {
public:
    // Degrees of phase per unit of height (lower objects are turned further back).
    static constexpr float HEIGHT_PHASE = -4.0f;

    float Speed = 0.0f;
    float Delay = 0.0f;
    engine::Quaternion startingRotation{1, 0, 0, 0};
    engine::Vector3 axis{0.0f, 1.0f, 0.0f};
    float previousAngle = 0.0f;
    float speedModifier = 1.9f;
    engine::Transform* thisTransform = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    bool IsInitialized() const { return initialized; }

private:
    engine::Routine InitializeAtEndOfFrame();
    void Initialize();
    bool initialized = false;
    // The angles of `startingRotation`, worked out again only when it changes: every ring asks
    // every frame.
    engine::Quaternion eulerOf{1, 0, 0, 0};
    bool eulerKnown = false;
    engine::Vector3 startingEuler{0.0f};
};

}  // namespace vornak
