/*
 * Moves a slice between its fixed place in the ring and free flight, and keeps its colour role,
 * tag and property block in step. Awake stores the home pose and parent that StopFalling restores,
 * so it must run while the slice still sits in its ring. MakeGood and MakeBad choose the role, and
 * a skin change recolours good slices through ChangeColor. StartFalling gives up the parent, tag,
 * layer, collider and shadows; StopFalling returns the parent, OnSpawn the layer, collider and
 * shadows, and MakeGood or MakeBad the tag.
 */
#include "tower/PercussionBehaviour.h"

#include <cmath>

#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/tween/TweenManager.h"
#include "skins/Skin.h"
#include "skins/SkinColorSetterBehaviour.h"
#include "skins/SkinsManager.h"
#include "tower/SegmentsManager.h"

namespace vornak {

using engine::Color;
using engine::Vector3;

namespace {

constexpr const char* JUMP_PLATFORM = "Jump Platform";
constexpr const char* OBSTACLE = "Obstacle";
constexpr const char* UNTAGGED = "Untagged";

int BaseColorId() {
    static const int id = engine::Shader::PropertyToID("_BaseColor");
    return id;
}
int EmissionColorId() {
    static const int id = engine::Shader::PropertyToID("_EmissionColor");
    return id;
}

float BlockAlpha() {
    const SegmentsManager* sm = SegmentsManager::Instance();
    return sm ? sm->BlockAlpha() : 0.2f;
}

}  // namespace

void PercussionBehaviour::Awake() {
    thisMeshRenderer = GetComponent<engine::MeshRenderer>();
    propBlock.Clear();
    skinColorSetter = GetComponent<SkinColorSetterBehaviour>();
    if (skinColorSetter) skinColorSetter->IsActive = true;
    // Comes after the setter lookup, since SetColorType writes the role to the setter as well.
    SetColorType(SkinColorType::DefaultTower);

    thisRigidbody = GetComponent<engine::Rigidbody>();
    if (!thisRigidbody) thisRigidbody = GetGameObject()->AddComponent<engine::Rigidbody>();
    thisRigidbody->SetIsKinematic(true);
    thisCollider = GetComponent<engine::Collider>();
    if (thisCollider) thisCollider->SetIsTrigger(true);

    engine::Transform* t = GetTransform();
    startingPosition = t->LocalPosition();
    startingRotation = t->LocalRotation();
    startingScale = t->LocalScale();
    startingParent = t->Parent();
    defaultLayerMask = engine::LayerMask::NameToLayer("Default");
    // Despite their names, both fields hold layer numbers, not bit masks: StartFalling and OnSpawn
    // assign them straight to the object's Layer.
    jumpPlatformLayerMask = engine::LayerMask::NameToLayer(JUMP_PLATFORM);
    if (defaultLayerMask < 0) defaultLayerMask = 0;
}

void PercussionBehaviour::SetColorType(SkinColorType type) {
    ColorType = type;
    if (skinColorSetter) skinColorSetter->MeshCT = type;
}

// The setter's role wins over ColorType, so a role changed directly on the setter counts here too.
bool PercussionBehaviour::IsObstacle() const {
    return (skinColorSetter ? skinColorSetter->MeshCT : ColorType) == SkinColorType::Obstacle;
}

void PercussionBehaviour::Start() {
    // A slice without a parent is neither coloured here nor subscribed to skin changes.
    if (!GetTransform()->Parent()) return;
    if (skinColorSetter)
        if (const SkinsManager* skins = SkinsManager::Instance(); skins && skins->ActiveSkin())
            skinColorSetter->ChangeSkin(skins->ActiveSkin());
    if (!IsObstacle()) ChangeColor();
    Subscribe();
}

void PercussionBehaviour::OnDestroy() {
    Unsubscribe();
    // Uses the stored parent, because a slice destroyed while falling no longer has one of its
    // own.
    if (engine::Scene* scene = GetScene())
        if (engine::Transform* parent = startingParent.Get())
            if (engine::TweenManager* tweens = scene->FindSystem<engine::TweenManager>())
                tweens->Kill(parent);
}

void PercussionBehaviour::Subscribe() {
    if (subscribed) return;
    if (SkinsManager* skins = SkinsManager::Instance()) {
        skins->OnSkinChange.Add<&PercussionBehaviour::OnSkinChange>(this);
        subscribed = true;
    }
}

void PercussionBehaviour::Unsubscribe() {
    if (!subscribed) return;
    subscribed = false;
    if (SkinsManager* skins = SkinsManager::Instance())
        skins->OnSkinChange.Remove<&PercussionBehaviour::OnSkinChange>(this);
}

void PercussionBehaviour::OnSkinChange(const SkinPtr&) {
    ChangeColor();
}

Color PercussionBehaviour::TowerColor() const {
    const VornakManager* vm = VornakManager::Instance();
    const LevelManager* lm = LevelManager::Instance();
    const SkinsManager* skins = SkinsManager::Instance();
    const Vector3 position = GetTransform()->Position();
    // The level comes from the slice's height, so slices of the next level can already show that
    // level's skin; without the manager the current level is used, or 1.
    const int n = vm ? vm->GetLevelOnPosition(position) : (lm ? lm->Level() : 1);
    const float req = lm ? lm->GetRequiredProgress(n) : 0.0f;
    const SkinPtr skin = skins ? skins->GetSkin(n) : nullptr;
    const bool newColors = vm && vm->UseNewTowerColors();
    const engine::Gradient& gradient =
        skin ? skin->GetGradient(newColors ? SkinColorType::NewTower : SkinColorType::Tower)
             : Skin::DefaultGradient();
    // Depth below the start wraps at the level's length: with startY 0, a height of -130 and a
    // length of 100, the remainder is 30 and t is 0.3. A height of exactly -100 gives 0, the top
    // of the gradient again.
    const float startY = vm ? vm->GetStartPosition().y : 0.0f;
    // Once from the top to the bottom of each level.
    const float t = req != 0.0f ? std::fabs(std::fmod(-(position.y - startY), req)) / req : 0.0f;
    return gradient.Evaluate(t);
}

void PercussionBehaviour::MakeGood() {
    SetColorType(SkinColorType::DefaultTower);
    Color base = TowerColor();
    base.a = BlockAlpha();
    const VornakManager* vm = VornakManager::Instance();
    // A base red of 0.6 gives an emission red of 0.2 with the gradient on and 0.15 with it off.
    const float emissionDivisor = (vm && vm->UseGradient()) ? 3.0f : 4.0f;
    propBlock.SetColor(BaseColorId(), base);
    propBlock.SetColor(EmissionColorId(), base / emissionDivisor);
    if (thisMeshRenderer) thisMeshRenderer->SetPropertyBlock(propBlock);
    GetGameObject()->Tag = JUMP_PLATFORM;
    for (engine::Transform* child : GetTransform()->Children()) child->GetGameObject()->SetActive(false);
}

void PercussionBehaviour::MakeBad() {
    SetColorType(SkinColorType::Obstacle);
    const SkinsManager* skins = SkinsManager::Instance();
    // Unlike a good slice, an obstacle takes its colour from the active skin whatever its height,
    // and keeps that colour's own alpha.
    const Color color = (skins && skins->ActiveSkin())
                            ? skins->ActiveSkin()->GetColor(SkinColorType::Obstacle)
                            : Color(0.1f, 0.1f, 0.1f, 1.0f);
    propBlock.SetColor(BaseColorId(), color);
    propBlock.SetColor(EmissionColorId(), color / 4.0f);
    if (thisMeshRenderer) thisMeshRenderer->SetPropertyBlock(propBlock);
    GetGameObject()->Tag = OBSTACLE;
}

void PercussionBehaviour::ChangeColor() {
    // Obstacles keep the colour MakeBad gave them. For good slices only the base colour is
    // rewritten; the emission already in propBlock is sent again unchanged.
    if (IsObstacle()) return;
    Color base = TowerColor();
    base.a = BlockAlpha();
    propBlock.SetColor(BaseColorId(), base);
    if (thisMeshRenderer) thisMeshRenderer->SetPropertyBlock(propBlock);
}

void PercussionBehaviour::StartFalling() {
    if (thisRigidbody) thisRigidbody->SetIsKinematic(false);
    if (thisCollider) thisCollider->SetEnabled(false);
    GetTransform()->SetParent(nullptr, true);
    engine::GameObject* go = GetGameObject();
    // Off the jump platform layer, the slice is no longer found by the ray in
    // PartCutterBehaviour::Cut.
    go->Tag = UNTAGGED;
    go->Layer = defaultLayerMask;
    if (thisRigidbody) {
        thisRigidbody->SetVelocity(Vector3(0.0f));
        thisRigidbody->ResetCenterOfMass();
        thisRigidbody->SetDensity(1.0f);
    }
    AddExplosionForce();
    if (thisMeshRenderer) {
        thisMeshRenderer->CastShadows = false;
        thisMeshRenderer->ReceiveShadows = false;
    }
}

void PercussionBehaviour::AddExplosionForce() {
    if (!thisRigidbody) return;
    engine::Transform* t = GetTransform();
    const Vector3 position = t->Position();
    // The pivot may lie away from the visible mesh, so the centre of the bounds gives both the
    // centre of mass and the direction of the push.
    const Vector3 c = thisMeshRenderer ? thisMeshRenderer->GetBounds().center : position;
    thisRigidbody->SetCenterOfMass(engine::Quat::Inverse(t->Rotation()) * (c - position));
    const Vector3 d = engine::Vec::Normalized(c - position);
    // Only the sign of d.x counts, so the sideways push is equally strong for every slice on that
    // side, and depth is dropped: d = (0.6, 0, 0.8) gives (12, 12, 0).
    const Vector3 force = 15.0f * Vector3(engine::Mathf::Sign(d.x) * 0.8f, d.y + 0.8f, 0.0f);
    thisRigidbody->AddForce(force, engine::ForceMode::Impulse);
    const float tx = engine::Random::Range(-1.0f, 1.0f);
    const float ty = engine::Random::Range(-1.0f, 1.0f);
    const float tz = engine::Random::Range(-1.0f, 1.0f);
    thisRigidbody->AddTorque(10.0f * Vector3(tx, ty, tz), engine::ForceMode::Impulse);
}

void PercussionBehaviour::StopFalling() {
    // Physics lets go of the body before the slice is put back, so that it does not fall on from
    // its home pose.
    if (thisRigidbody) thisRigidbody->SetIsKinematic(true);
    GetGameObject()->SetActive(false);
    engine::Transform* t = GetTransform();
    t->SetParent(startingParent.Get(), false);
    t->SetLocalPosition(startingPosition);
    t->SetLocalRotation(startingRotation);
    t->SetLocalScale(startingScale);
}

void PercussionBehaviour::OnSpawn() {
    engine::GameObject* go = GetGameObject();
    go->SetActive(true);
    for (engine::Transform* child : GetTransform()->Children()) child->GetGameObject()->SetActive(false);
    if (thisCollider) thisCollider->SetEnabled(true);
    // A negative number means the layer name was not found in Awake; the slice then keeps the
    // layer it has.
    go->Layer = jumpPlatformLayerMask >= 0 ? jumpPlatformLayerMask : go->Layer;
    if (thisMeshRenderer) {
        thisMeshRenderer->CastShadows = true;
        thisMeshRenderer->ReceiveShadows = true;
    }
}

void PercussionBehaviour::OnDespawn() {
    StopFalling();
}

}  // namespace vornak
