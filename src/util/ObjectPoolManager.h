#pragma once

#include "core/Singleton.h"

namespace vornak {

// The scene's anchor for the object pool. It has no fields or behaviour of its own: the pool
// itself is an engine facility of the scene (engine::ObjectPool).
class ObjectPoolManager : public Singleton<ObjectPoolManager> {
public:
    static constexpr const char* TypeName = "ObjectPoolManager";
};

}  // namespace vornak
