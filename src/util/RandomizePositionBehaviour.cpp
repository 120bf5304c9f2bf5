/*
 * Adds one random offset to the object's world x when it starts; y and z stay unchanged.
 */
#include "util/RandomizePositionBehaviour.h"

#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace vornak {

void RandomizePositionBehaviour::Start() {
    engine::Transform* t = GetTransform();
    engine::Vector3 p = t->Position();
    p.x += engine::Random::Range(MinRandomPositionX, MaxRandomPositionX);
    t->SetPosition(p);
}

}  // namespace vornak
