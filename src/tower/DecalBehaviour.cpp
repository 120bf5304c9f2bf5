/*
 * Picks a splat's sprite at random and, on enabling, starts a coroutine that waits TimeToDestroy
 * seconds and then destroys the whole object.
 */
#include "tower/DecalBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

namespace vornak {

std::shared_ptr<engine::Sprite> DecalBehaviour::GetRandomSprite() const {
    // An empty list has to leave here, as no index would be valid.
    if (Sprites.empty()) return nullptr;
    return Sprites[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Sprites.size())))];
}

void DecalBehaviour::OnEnable() {
    StartCoroutine(DestroyAfterDelay());
}

engine::Routine DecalBehaviour::DestroyAfterDelay() {
    co_await engine::WaitSeconds(TimeToDestroy);
    engine::Scene::Destroy(GetGameObject());
}

}  // namespace vornak
