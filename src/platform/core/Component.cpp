/*
 * Reaches the scene and transform through the owning game object, giving null or false when there
 * is none, and turns changes of the enabled flag into scene transitions.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace vornak::engine {

Component::~Component() = default;

Transform* Component::GetTransform() const {
    return gameObject ? gameObject->GetTransform() : nullptr;
}
Scene* Component::GetScene() const {
    return gameObject ? gameObject->GetScene() : nullptr;
}

bool Component::IsActiveAndEnabled() const {
    return enabled && gameObject && gameObject->ActiveInHierarchy();
}

bool Component::CompareTag(const char* tag) const {
    return gameObject && gameObject->Tag == tag;
}

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    // On an inactive object only the flag changes; no hook runs from here.
    if (!gameObject || !gameObject->ActiveInHierarchy()) return;
    Scene* s = gameObject->GetScene();
    if (value) {
        // The first enabling goes through Wake; once awoken, a component only goes live again.
        if (!awoken) {
            // Still waiting for its build scope to close; it will go live then.
            if (s->buildDepth > 0) return;
            s->Wake(this);
        } else {
            s->GoLive(this);
        }
    } else {
        s->GoDormant(this);
    }
}

}  // namespace vornak::engine
