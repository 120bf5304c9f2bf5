/*
 * Looks up the rigid body once and pushes it down in each fixed step; without a body it does
 * nothing.
 */
#include "ball/ExtraGravityBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace vornak {

void ExtraGravityBehaviour::Awake() {
    thisRigidbody = GetComponent<engine::Rigidbody>();
}

void ExtraGravityBehaviour::FixedUpdate() {
    if (engine::Rigidbody* rb = thisRigidbody.Get()) rb->AddForce(engine::Vector3(0.0f, -FORCE, 0.0f));
}

}  // namespace vornak
