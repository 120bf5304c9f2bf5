/*
 * While enabled, listens for the ball's death on the game manager, asks the effects manager on its
 * own object for a shake and counts the requests that gave back a live handle.
 */
#include "presentation/DeathShakeBehaviour.h"

#include "core/VornakManager.h"

namespace vornak {

void DeathShakeBehaviour::OnEnable() {
    if (VornakManager* vm = VornakManager::Instance()) {
        vm->OnDie.Add<&DeathShakeBehaviour::OnDie>(this);
        subscribed = true;
    }
}

void DeathShakeBehaviour::OnDisable() {
    if (subscribed)
        if (VornakManager* vm = VornakManager::Instance())
            vm->OnDie.Remove<&DeathShakeBehaviour::OnDie>(this);
    subscribed = false;
}

void DeathShakeBehaviour::OnDie(engine::Vector3) {
    EffectsManager* effects = GetComponent<EffectsManager>();
    if (!effects) return;
    if (effects->CameraShake(ShakeType)) ++shakes;
}

}  // namespace vornak
