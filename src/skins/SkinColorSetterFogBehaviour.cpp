/*
 * Turns the scene fog on and colours it from one point of a skin gradient, using the base class
 * for subscription and first paint.
 */
#include "skins/SkinColorSetterFogBehaviour.h"

#include "platform/render/RenderSettings.h"

namespace vornak {

void SkinColorSetterFogBehaviour::Awake() {
    engine::RenderSettings::fog = true;
    SkinColorSetterBehaviour::Awake();
}

// A relative height of 0.25 reads the gradient at 0.75.
void SkinColorSetterFogBehaviour::ChangeSkin(const SkinPtr& skin) {
    if (!skin) return;
    engine::RenderSettings::fogColor =
        skin->GetGradient(FogCT).Evaluate(1.0f - fogColorGradientRelativeHeight);
}

}  // namespace vornak
