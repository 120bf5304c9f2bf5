#pragma once
// Keeps the tower's central cylinder with the ball, without letting it sink below the bottom of
// the level (unless the tower runs on into the next level).

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vornak {

class CentreCylinderBehaviour : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Target;
    engine::Vector3 Offset{0.0f};
    bool LockX = false;
    bool LockY = false;
    bool LockZ = false;
    float mimimumY = 0.0f;

    void UpdatePosition();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnGameAwake();
    bool subscribed = false;
};

}  // namespace vornak
