/*
 * Orients, colours and times a pooled splat. Awake finds the sprite and the layer to test against,
 * and each spawn casts a ray for the surface, dresses the sprite and starts a delayed fade that
 * returns the object to the pool.
 */
#include "tower/SimpleDecal.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"
#include "skins/SkinsManager.h"
#include "util/PoolExtensions.h"

namespace vornak {

using engine::Vector3;

namespace {
constexpr const char* JUMP_PLATFORM = "Jump Platform";
constexpr float RAY_LENGTH = 10.0f;
}  // namespace

void SimpleDecal::Awake() {
    spriteRenderer = GetComponentInChildren<engine::SpriteRenderer>(true);
    int layer = engine::LayerMask::NameToLayer(JUMP_PLATFORM);
    if (layer < 0) layer = engine::LayerMask::AddLayer(JUMP_PLATFORM);
    // The mask has one bit per layer, so layer 9 gives 512; without a layer it is 0 and selects
    // nothing.
    raycastLayerMask = layer >= 0 ? (1 << layer) : 0;
}

engine::SpriteRenderer* SimpleDecal::GetSpriteRenderer() const {
    return spriteRenderer.Get();
}

void SimpleDecal::OnSpawn() {
    engine::Transform* t = GetTransform();
    const Vector3 position = t->Position();
    // The ray runs through the splat itself: for a position of (0, 5, 0) it goes from (1, 6, 1)
    // towards (-1, 4, -1).
    const Vector3 from = position + Vector3(1.0f);
    raycastRay = engine::Ray(from, (position - Vector3(1.0f)) - from);

    // Lie flat on whatever the splat landed on: the nearest face along the diagonal ray.
    Vector3 normal(0.0f, 1.0f, 0.0f);
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::Current()) {
        const int hits =
            world->RaycastAll(raycastRay, raycasts.data(), RAYCAST_CAPACITY, RAY_LENGTH, raycastLayerMask);
        // Compares distances instead of relying on the order of the hits. With no hit the normal
        // stays straight up.
        float nearest = INFINITY;
        for (int i = 0; i < hits; ++i)
            if (raycasts[static_cast<size_t>(i)].distance < nearest) {
                nearest = raycasts[static_cast<size_t>(i)].distance;
                normal = raycasts[static_cast<size_t>(i)].normal;
            }
    }
    t->SetRotation(engine::Quat::LookRotation(-normal));

    engine::SpriteRenderer* sprite = spriteRenderer.Get();
    if (!sprite) return;
    if (!Sprites.empty())
        sprite->Sprite =
            Sprites[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Sprites.size())))];
    engine::Color color = sprite->Color;
    // The last fade left the alpha at 0, so a reused splat would be invisible without this. A skin
    // colour replaces it, alpha included.
    color.a = 1.0f;
    if (SkinsManager* skins = SkinsManager::Instance())
        if (const SkinPtr& skin = skins->ActiveSkin()) color = skin->GetColor(SkinColorType::Ball);
    sprite->Color = color;

    // Waits 4 seconds and fades for 1, so the splat goes back after 5.
    engine::Tweens::To([this] { return spriteRenderer ? spriteRenderer->Color.a : 0.0f; },
                       [this](float a) {
                           if (engine::SpriteRenderer* s = spriteRenderer.Get()) s->Color.a = a;
                       },
                       0.0f, FADE_TIME)
        .SetDelay(SHOWN_TIME)
        .SetTarget(this)
        .OnComplete([this] { PoolExtensions::Despawn(GetGameObject()); });
}

void SimpleDecal::OnDespawn() {
    // A splat returned early must not keep its tween, which would fade and despawn it during its
    // next use.
    engine::Tweens::Kill(this);
}

}  // namespace vornak
