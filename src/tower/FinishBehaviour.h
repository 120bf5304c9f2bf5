#pragma once
// The bottom platform of a level. Touching its "finish" colliders completes the level. When the
// tower runs on into the next level, the finish bursts into pieces one second after the level
// number changes, provided the ball pressed its button, and lets the ball fall through.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "tower/generation/IGenerationObjectBehaviour.h"
#include "tower/generation/ISpawnable.h"

namespace vornak::engine {
class Rigidbody;
}

namespace vornak {

class FinishBehaviour : public engine::Behaviour, public IGenerationObjectBehaviour, public ISpawnable {
public:
    static constexpr float EXPLOSION_DELAY = 1.0f;
    static constexpr float EXPLOSION_FORCE = 20.0f;
    static constexpr float EXPLOSION_RADIUS = 15.0f;
    static constexpr float EXPLOSION_UPWARDS = 15.0f;
    static constexpr float EXPLOSION_TORQUE = 10.0f;

    engine::Ref<engine::Transform> DecalsParent;
    engine::Ref<engine::GameObject> FinishParticles;
    engine::Ref<engine::GameObject> FinishCollider;
    std::vector<engine::Ref<engine::Rigidbody>> Parts;
    engine::Ref<engine::GameObject> MainPart;
    std::vector<engine::Vector3> PartPositions;
    std::vector<engine::Quaternion> PartRotations;
    bool HasPressedTheButton = false;

    void OnGenerate() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnButtonPress();

    void OnDestroy() override;

private:
    void OnLevelChange();
    void Unsubscribe();
    engine::Routine ExplosionProcess();
    bool subscribed = false;
    // Pieces whose pose was recorded (and that were unparented) by the last placement.
    bool partsRecorded = false;
};

}  // namespace vornak
