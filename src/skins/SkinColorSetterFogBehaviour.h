#pragma once
// Colours the scene fog from a skin gradient instead of painting the object it sits on.

#include "skins/SkinColorSetterBehaviour.h"

namespace vornak {

class SkinColorSetterFogBehaviour : public SkinColorSetterBehaviour {
public:
    SkinColorType FogCT = SkinColorType::NotSet;
    // The fog colour is read at 1 - this value of the gradient.
    float fogColorGradientRelativeHeight = 0.5f;

    // Switches the scene fog on, then subscribes like any setter.
    void Awake() override;
    using SkinColorSetterBehaviour::ChangeSkin;
    void ChangeSkin(const SkinPtr& skin) override;
};

}  // namespace vornak
