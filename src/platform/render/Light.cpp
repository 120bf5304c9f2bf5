/*
 * Registers the light with its scene's render system while it is enabled; without a scene both
 * calls do nothing.
 */
#include "platform/render/Light.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"

namespace vornak::engine {

void Light::OnEnable() {
    if (Scene* s = GetScene()) s->GetSystem<RenderSystem>().Add(this);
}

void Light::OnDisable() {
    if (Scene* s = GetScene())
        if (RenderSystem* rs = s->FindSystem<RenderSystem>()) rs->Remove(this);
}

}  // namespace vornak::engine
