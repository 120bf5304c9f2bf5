#pragma once
// One slice of a ring: coloured and tagged as breakable or as an obstacle, tinted along the
// level's height from the skin's tower gradient, and thrown off under physics when its ring breaks.

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "skins/SkinColorType.h"

namespace vornak {

class SkinColorSetterBehaviour;
class Skin;

}  // namespace vornak

namespace vornak::engine {
class MeshRenderer;
class Rigidbody;
class Collider;
}  // namespace vornak::engine

namespace vornak {

class PercussionBehaviour : public engine::Behaviour {
public:
    // The slice's skin colour setter, on the slice object; its colour role tells good
    // (DefaultTower) from bad (Obstacle). ColorType mirrors that role, and is the role itself for
    // a slice built without a setter.
    SkinColorSetterBehaviour* skinColorSetter = nullptr;
    SkinColorType ColorType = SkinColorType::DefaultTower;

    engine::MeshRenderer* thisMeshRenderer = nullptr;
    engine::MaterialPropertyBlock propBlock;
    engine::Rigidbody* thisRigidbody = nullptr;
    engine::Collider* thisCollider = nullptr;
    engine::Vector3 startingPosition{0.0f};
    engine::Quaternion startingRotation{1, 0, 0, 0};
    engine::Vector3 startingScale{1.0f};
    engine::Ref<engine::Transform> startingParent;
    int defaultLayerMask = 0;
    int jumpPlatformLayerMask = 0;

    void MakeGood();
    void MakeBad();
    void ChangeColor();
    void StartFalling();
    void StopFalling();
    void Subscribe();
    void OnSpawn();
    void OnDespawn();

    bool IsObstacle() const;
    // The tower colour of this slice at its height (the level's gradient, top to bottom).
    engine::Color TowerColor() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void AddExplosionForce();
    void OnSkinChange(const std::shared_ptr<Skin>& skin);
    void Unsubscribe();
    void SetColorType(SkinColorType type);
    bool subscribed = false;
};

}  // namespace vornak
