#pragma once

#include "platform/core/GameObject.h"

namespace vornak {

class PoolExtensions {
public:
    // Returns the scene object to the object pool of its scene (an object the pool never made is
    // destroyed instead, with a warning).
    static void Despawn(engine::GameObject* go);
};

}  // namespace vornak
