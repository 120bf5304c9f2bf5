/*
 * Enables the sprite renderer on its own object while that has a sprite and an alpha above zero,
 * and disables it otherwise.
 */
#include "presentation/BackgroundPictureBehaviour.h"

#include "platform/core/GameObject.h"

namespace vornak {

void BackgroundPictureBehaviour::Awake() {
    picture = GetComponent<engine::SpriteRenderer>();
}

void BackgroundPictureBehaviour::LateUpdate() {
    engine::SpriteRenderer* r = picture.Get();
    if (!r) return;
    const bool show = r->Sprite && r->Color.a > 0.0f;
    if (r->Enabled() != show) r->SetEnabled(show);
}

bool BackgroundPictureBehaviour::Showing() const {
    const engine::SpriteRenderer* r = picture.Get();
    // Checks the picture again because the enabled flag changes only in LateUpdate.
    return r && r->Enabled() && r->Sprite && r->Color.a > 0.0f;
}

}  // namespace vornak
