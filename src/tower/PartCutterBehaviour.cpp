#include "tower/PartCutterBehaviour.h"

#include "core/VornakManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Renderer.h"
#include "tower/DestroyManager.h"

namespace vornak {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr const char* JUMP_PLATFORM = "Jump Platform";
constexpr float RAY_HEIGHT = 1.0f;
constexpr float RAY_LENGTH = 10.0f;
// A piece starts a little below the slice it replaces and a little to the side.
constexpr float PIECE_DROP = 0.3f;
constexpr float PIECE_SHIFT = 0.35f;

// A cut gives each piece the slice's and the cap's materials and two colours.
constexpr int PIECE_MATERIALS = 2;

GameObject* BuildPiece(Scene& scene, Transform* parent, const char* name) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->AddComponent<engine::Rigidbody>();
    go->AddComponent<engine::MeshFilter>();
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    // Built with room for what every cut fills in, so that a cut in play only writes into it
    // (empty slots draw nothing until then).
    renderer->SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>>(PIECE_MATERIALS));
    engine::MaterialPropertyBlock colours;
    colours.SetColor("_BaseColor", Color(0.0f, 0.0f, 0.0f, 1.0f));
    colours.SetColor("_EmissionColor", Color(0.0f, 0.0f, 0.0f, 1.0f));
    renderer->SetPropertyBlock(colours);
    return go;
}

// Made with the first ball's cutter, while the scene is built: a ball first woken in play (a
// model chosen in the shop) makes no buffers then.
class SharedMeshCutter final : public engine::SceneSystem {
public:
    SharedMeshCutter() { cutter.Init(); }
    engine::MeshCutter cutter;
};

}  // namespace

void PartCutterBehaviour::Awake() {
    if (Scene* scene = GetScene()) cutter = &scene->GetSystem<SharedMeshCutter>().cutter;
    // The pool knows templates by name and builder kind, so the two halves get their own.
    leftPrefab = engine::Prefab{"Cut Piece Left", [](Scene& s, Transform* parent) {
                                    return BuildPiece(s, parent, "Cut Piece Left");
                                }};
    rightPrefab = engine::Prefab{"Cut Piece Right", [](Scene& s, Transform* parent) {
                                     return BuildPiece(s, parent, "Cut Piece Right");
                                 }};
    // Pieces for a long dash wait in the pool from the start, woken (their bodies made and
    // parked): a cut in play never builds one, nor wakes one that no dash reached before.
    if (Scene* scene = GetScene()) {
        engine::ObjectPool& pool = engine::ObjectPool::Of(*scene);
        pool.Preload(leftPrefab, PRELOADED_PIECES, nullptr, engine::PreloadWake::Now);
        pool.Preload(rightPrefab, PRELOADED_PIECES, nullptr, engine::PreloadWake::Now);
    }
    int layer = engine::LayerMask::NameToLayer(JUMP_PLATFORM);
    if (layer < 0) layer = engine::LayerMask::AddLayer(JUMP_PLATFORM);
    jumpPlatformLayerMask = layer >= 0 ? (1 << layer) : 0;
}

Color PartCutterBehaviour::Cut() {
    Color result(0.0f, 0.0f, 0.0f, 1.0f);
    engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    Scene* scene = GetScene();
    if (!world || !scene) return result;

    Transform* self = GetTransform();
    engine::RaycastHit hit;
    if (!world->Raycast(self->Position() + Vector3(0.0f, RAY_HEIGHT, 0.0f), Vector3(0.0f, -1.0f, 0.0f), hit,
                        RAY_LENGTH, jumpPlatformLayerMask) ||
        !hit.collider)
        return result;

    GameObject* slice = hit.collider->GetGameObject();
    engine::MeshRenderer* renderer = slice->GetComponent<engine::MeshRenderer>();
    const VornakManager* vm = VornakManager::Instance();
    const bool inertial = vm && vm->UseInertialBreaking;
    // A press whose first slice had nothing to cut has no halves to reuse yet.
    const bool noHalves = renderer && (!leftMesh || !rightMesh);
    if (!Press || inertial || noHalves) {
        Press = true;
        if (renderer && cutter) {
            cutter->Cut(slice, self->Position(), self->Right(), renderer->SharedMaterial(), cutResult,
                        &pieceMaterials);
            leftMesh = cutResult.left;
            rightMesh = cutResult.right;
        }
    }
    if (!renderer) return result;

    renderer->GetPropertyBlock(propBlockMain);
    Color color = propBlockMain.GetColor("_BaseColor");
    // A slice that was never painted shows its material's colour; pieces must not come out
    // invisible.
    if (!propBlockMain.HasProperty("_BaseColor"))
        if (const auto material = renderer->SharedMaterial()) color = material->GetColor("_BaseColor");

    engine::ObjectPool& pool = engine::ObjectPool::Of(*scene);
    if (GameObject* l = pool.Spawn(leftPrefab)) PreparePiece(l, slice, true, color);
    if (GameObject* r = pool.Spawn(rightPrefab)) PreparePiece(r, slice, false, color);
    result = color;
    return result;
}

void PartCutterBehaviour::PreparePiece(GameObject* piece, GameObject* slice, bool isLeft,
                                       const Color& color) {
    auto* body = piece->GetComponent<engine::Rigidbody>();
    if (body) {
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
        body->ResetCenterOfMass();
        body->SetMass(1.0f);
        body->SetDensity(1.0f);
    }

    Transform* t = piece->GetTransform();
    Transform* st = slice->GetTransform();
    t->SetParent(st->Parent(), false);
    t->SetLocalPosition(st->LocalPosition() + Vector3(0.0f, -PIECE_DROP, 0.0f));
    t->SetLocalRotation(st->LocalRotation());
    t->SetLocalScale(st->LocalScale());
    t->SetParent(nullptr, true);
    t->SetPosition(t->Position() + Vector3(PIECE_SHIFT, 0.0f, 0.0f));

    if (DestroyManager* dm = DestroyManager::Instance())
        dm->AddCondition(piece, PIECE_LIFETIME, true, 0.0f, true);

    if (auto* filter = piece->GetComponent<engine::MeshFilter>())
        filter->SetSharedMesh(isLeft ? leftMesh : rightMesh);
    if (auto* renderer = piece->GetComponent<engine::MeshRenderer>()) {
        if (!pieceMaterials.empty() && renderer->SharedMaterials() != pieceMaterials)
            renderer->SetSharedMaterials(pieceMaterials);
        renderer->GetPropertyBlock(pieceBlock);
        pieceBlock.SetColor("_BaseColor", color);
        pieceBlock.SetColor("_EmissionColor", color / 4.0f);
        renderer->SetPropertyBlock(pieceBlock);
    }

    if (body) {
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
        body->ResetCenterOfMass();
        body->SetDensity(1.0f);
        const float u = engine::Random::Range(2.0f, 4.0f);
        const float v = engine::Random::Range(0.5f, 2.5f);
        body->AddForce(PIECE_FORCE * Vector3(isLeft ? -u : u, v, 0.0f), engine::ForceMode::Impulse);
        const float tx = engine::Random::Range(-1.0f, 1.0f);
        const float ty = engine::Random::Range(-1.0f, 1.0f);
        const float tz = engine::Random::Range(-1.0f, 1.0f);
        body->AddTorque(PIECE_TORQUE * Vector3(tx, ty, tz), engine::ForceMode::Force);
    }
}

}  // namespace vornak
