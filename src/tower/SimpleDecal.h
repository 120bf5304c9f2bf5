#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Bounds.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/pool/ISpawnable.h"
#include "platform/render/Texture.h"

namespace vornak::engine {
class SpriteRenderer;
}

namespace vornak {

// A pooled splat: lies flat on the ring it was dropped on, in the ball's colour, and fades back
// into the pool after a few seconds.
class SimpleDecal : public engine::Behaviour, public engine::ISpawnable {
public:
    static constexpr float SHOWN_TIME = 4.0f;
    static constexpr float FADE_TIME = 1.0f;
    // What a ring part keeps room for among its children (the marks that lie on it at once), so
    // that laying one on it never grows its list.
    static constexpr int MARKS_PER_PART = 8;
    static constexpr int RAYCAST_CAPACITY = 8;

    std::vector<std::shared_ptr<engine::Sprite>> Sprites;

    void Awake() override;
    void OnSpawn() override;
    void OnDespawn() override;

    engine::SpriteRenderer* GetSpriteRenderer() const;

private:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    std::array<engine::RaycastHit, RAYCAST_CAPACITY> raycasts{};
    engine::Ray raycastRay;
    int raycastLayerMask = 0;
};

}  // namespace vornak
