#pragma once
// Shows the sprite background only while it has a picture to show. A skin without a background
// picture (an old stored one, or a blend between two skins) gives the sprite the role's colour,
// which is clear; the plane is then left out and the camera's gradient background shows in its
// place. The plane is drawn with the opaque scene and lays its depth, so that the gradient
// background is not shaded under it as well.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/render/SpriteRenderer.h"

namespace vornak {

class BackgroundPictureBehaviour : public engine::Behaviour {
public:
    void Awake() override;
    void LateUpdate() override;
    // Whether the plane is drawn this frame.
    bool Showing() const;

private:
    engine::Ref<engine::SpriteRenderer> picture;
};

}  // namespace vornak
