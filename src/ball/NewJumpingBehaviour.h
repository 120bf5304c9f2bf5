#pragma once
// A minimal bouncer driven by a jump tween: every solid landing in play moves the run
// controller's jump object to the model and jumps it back to the same place.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/tween/TweenHandle.h"

namespace vornak::engine {
struct Collision;
}

namespace vornak {

class MoveOnTopOfSegmentBehaviour;

class NewJumpingBehaviour : public engine::Behaviour {
public:
    engine::Ref<MoveOnTopOfSegmentBehaviour> moveOnTopOfSegmentbehaviour;
    engine::Ref<engine::Transform> thisTransform;
    engine::TweenHandle jumpingTween;

    void Awake() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace vornak
