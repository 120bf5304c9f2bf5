#pragma once
// The button on a finish: the ball touching it arms the finish to burst at the next level change.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "tower/FinishBehaviour.h"

namespace vornak {

class FinishButtonBehaviour : public engine::Behaviour {
public:
    engine::Ref<FinishBehaviour> Finish;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace vornak
