/*
 * Sends an object to the pool of its own scene, ignoring null or sceneless objects.
 */
#include "util/PoolExtensions.h"

#include "platform/core/Scene.h"
#include "platform/pool/ObjectPool.h"

namespace vornak {

void PoolExtensions::Despawn(engine::GameObject* go) {
    if (!go || !go->GetScene()) return;
    engine::ObjectPool::Of(*go->GetScene()).Despawn(go);
}

}  // namespace vornak
