#include "scene/ShopModels.h"

#include <algorithm>

#include "ball/ExtraGravityBehaviour.h"
#include "ball/JackhammerBehaviour.h"
#include "ball/JumpingBehaviour.h"
#include "ball/MoveOnTopOfSegmentBehaviour.h"
#include "ball/NewJumpingBehaviour.h"
#include "ball/RollingBehaviour.h"
#include "ball/SegmentBreakerBehaviour.h"
#include "ball/SphereBehaviour.h"
#include "ball/UpdatePerfectBehaviour.h"
#include "ball/UpdateProgressBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/resources/Resources.h"
#include "scene/BallTemplate.h"
#include "scene/SceneLook.h"
#include "scene/ShopModelMeshes.h"
#include "shop/ShopPanel.h"
#include "tower/PartCutterBehaviour.h"

namespace vornak::scene {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

const std::vector<ShopModelEntry>& ShopCatalogue() {
    // Targets and prices keep something new within reach every few levels (measured with the
    // bot: about 4 crystals a level, paid every fifth level, a game or more per level, 300
    // points by level 5): the unlocks come at levels 3 to 6, the first model to buy at level 5,
    // and the dearer ones every five to ten levels after.
    // clang-format off
    static const std::vector<ShopModelEntry> entries{
        {"Ball1", ShopUnlock::Open, 0, false},           {"Cube", ShopUnlock::Open, 0, false},
        {"Dice", ShopUnlock::PassLevels, 3, false},      {"Football", ShopUnlock::PlayGames, 5, false},
        {"Knife", ShopUnlock::PassLevels, 6, true},      {"Egg", ShopUnlock::PlayDays, 2, false},
        {"Torus", ShopUnlock::Score, 300, false},        {"Planet", ShopUnlock::UnlockSkins, 6, false},
        {"Star", ShopUnlock::Crystals, 20, false},       {"Gem", ShopUnlock::Crystals, 30, false},
        {"Jackhammer", ShopUnlock::Crystals, 40, true}, {"Rolling", ShopUnlock::Crystals, 60, true},
    };
    // clang-format on
    return entries;
}

const ShopModelEntry* FindShopModel(const std::string& name) {
    for (const ShopModelEntry& e : ShopCatalogue())
        if (e.Name == name) return &e;
    return nullptr;
}

std::string ShopModelNameList() {
    std::string out;
    for (const ShopModelEntry& e : ShopCatalogue()) {
        if (!out.empty()) out += ", ";
        out += e.Name;
    }
    return out;
}

namespace {

// The parts every whole-template ball shares with the player's ball: body, colliders, landing
// and breaker, the cutting probe, decals and the progress feed. `controller` adds the motion.
struct TemplateBall {
    BallObjects parts;
    BallSettings settings;
};

TemplateBall MakeBall(engine::Scene& scene, Transform* parent, const char* name) {
    TemplateBall t;
    t.settings = BallSettings::Load();
    t.parts = BuildBall(scene, t.settings, parent);
    t.parts.ball->Name = name;
    // The run controller keeps its own jump object; this one goes with the ball.
    t.parts.jumpingObject->SetParent(t.parts.ball->GetTransform(), true);
    auto* cutter =
        scene.CreateGameObject("Cutter", t.parts.ball->GetTransform())->AddComponent<PartCutterBehaviour>();
    t.parts.breaker->Cutter = cutter;
    t.parts.breaker->Decal = DecalTemplate();
    t.parts.ball->AddComponent<UpdatePerfectBehaviour>();
    t.parts.ball->AddComponent<UpdateProgressBehaviour>();
    return t;
}

void UseModelMesh(Transform* model, std::shared_ptr<engine::Mesh> mesh, float scale) {
    GameObject* go = model->GetGameObject();
    go->GetComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    model->SetLocalScale(Vector3(scale));
    AddMeshSetter(go, SkinColorType::Ball);
}

GameObject* BuildKnifeBall(engine::Scene& scene, Transform* parent) {
    TemplateBall t = MakeBall(scene, parent, "Knife Ball");
    UseModelMesh(t.parts.model, KnifeMesh(), 2.0f * t.settings.ModelRadius);
    t.parts.model->GetGameObject()->Name = "Knife";
    auto* look = t.parts.model->GetGameObject()->AddComponent<SphereBehaviour>();
    look->ScaleWhenFallingDown = false;
    look->SpinWhenFalling = true;
    t.parts.jumping->sphereBehaviour = look;
    // The knife stays blade down: no random turn at each bounce.
    t.parts.jumping->RotateWhenJumping = false;
    // Bounces by tween whenever the cohort plays the tween-driven jump.
    t.parts.ball->AddComponent<NewJumpingBehaviour>();
    return t.parts.ball;
}

// Idle: the tool stands and breathes. Fall: it leans into the dash and hammers, its body
// bouncing a few times a second.
std::shared_ptr<const engine::AnimatorController> JackhammerController() {
    static const auto controller = [] {
        using engine::AnimationCurve;
        auto c = std::make_shared<engine::AnimatorController>();
        engine::AnimationClip idle("Idle", 1.2f, true);
        idle.Position("Body", 1, AnimationCurve{{0.0f, 0.0f}, {0.6f, 0.03f}, {1.2f, 0.0f}});
        idle.Euler("Body", 2, AnimationCurve::Constant(0.0f, 1.2f, 0.0f));
        engine::AnimationClip fall("Fall", 0.12f, true);
        fall.Position("Body", 1, AnimationCurve{{0.0f, 0.0f}, {0.06f, -0.07f}, {0.12f, 0.0f}});
        fall.Euler("Body", 2, AnimationCurve::Constant(0.0f, 0.12f, 8.0f));
        c->AddClip(std::move(idle));
        c->AddClip(std::move(fall));
        const int layer = c->AddLayer("Base");
        c->AddState(layer, JackhammerBehaviour::IDLE_STATE, "Idle");
        c->AddState(layer, JackhammerBehaviour::FALL_STATE, "Fall");
        return c;
    }();
    return controller;
}

GameObject* BuildJackhammerBall(engine::Scene& scene, Transform* parent) {
    TemplateBall t = MakeBall(scene, parent, "Jackhammer Ball");
    // The controller sits on a pivot whose children are the visible parts, so a death can
    // switch them off without touching the ball's probe and effects.
    GameObject* pivot = t.parts.model->GetGameObject();
    pivot->Name = "Jackhammer";
    auto* pivotRenderer = pivot->GetComponent<engine::MeshRenderer>();
    const auto material = pivotRenderer ? pivotRenderer->SharedMaterial() : nullptr;
    if (pivotRenderer) engine::Scene::DestroyImmediate(pivotRenderer);
    if (auto* filter = pivot->GetComponent<engine::MeshFilter>()) engine::Scene::DestroyImmediate(filter);
    GameObject* body = scene.CreateGameObject("Body", pivot->GetTransform());
    body->AddComponent<engine::MeshFilter>()->SetSharedMesh(JackhammerMesh());
    body->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    body->GetTransform()->SetLocalScale(Vector3(2.0f * t.settings.ModelRadius));
    AddMeshSetter(body, SkinColorType::Ball);
    auto* animator = pivot->AddComponent<engine::Animator>();
    animator->SetController(JackhammerController());
    auto* hammer = pivot->AddComponent<JackhammerBehaviour>();
    hammer->Animator = animator;
    t.parts.jumping->sphereTransform = nullptr;
    t.parts.jumping->RotateWhenJumping = false;
    // A heavier tool: part of its pull comes from the extra-gravity component.
    t.parts.jumping->ExtraGravity =
        std::max(0.0f, t.settings.ExtraGravity - ExtraGravityBehaviour::FORCE * 0.5f);
    t.parts.ball->AddComponent<ExtraGravityBehaviour>();
    return t.parts.ball;
}

GameObject* BuildRollingBall(engine::Scene& scene, Transform* parent) {
    const BallSettings s = BallSettings::Load();
    GameObject* ball = scene.CreateGameObject("Rolling Ball", parent);
    ball->GetTransform()->SetPosition(s.StartPosition);
    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->SetMass(s.Mass);
    body->SetUseGravity(s.UseGravity);
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation |
                         engine::RigidbodyConstraints::FreezePositionX |
                         engine::RigidbodyConstraints::FreezePositionZ);
    ball->AddComponent<engine::SphereCollider>()->SetRadius(s.SolidRadius);
    ball->AddComponent<engine::BoxCollider>()->SetSize(s.TriggerSize);
    ball->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    // Order matters as on the player's ball: motion, then landing, then the breaker.
    auto* rolling = ball->AddComponent<RollingBehaviour>();
    auto* landing = ball->AddComponent<MoveOnTopOfSegmentBehaviour>();
    auto* breaker = ball->AddComponent<SegmentBreakerBehaviour>();
    rolling->MaxSpeed = s.MaxSpeed;
    rolling->DashDownSpeed = s.MaxSpeed;
    rolling->ExtraGravity = s.ExtraGravity;
    // Short enough that the bot (and a player) finds a clear moment on a crowded ring.
    rolling->BreakingDelay = 0.15f;
    rolling->IsJumping = false;
    rolling->JumpForce = s.JumpForce;
    if (!engine::SoundBank::Get().Jumps.empty()) rolling->JumpSound = engine::SoundBank::Get().Jumps.front();
    landing->SegmentOffsetY = s.SegmentOffsetY;

    GameObject* model = scene.CreateGameObject("Rolling", ball->GetTransform());
    model->AddComponent<engine::MeshFilter>()->SetSharedMesh(BandedBallMesh());
    static const auto material = [] {
        auto m = engine::Material::Create(engine::Shader::LIT, "Rolling Ball");
        m->SetColor("_BaseColor", engine::Color(1.0f, 0.3f, 0.45f, 1.0f));
        m->SetColor("_EmissionColor", engine::Color(1.0f, 0.3f, 0.45f, 1.0f) / 4.0f);
        return m;
    }();
    model->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    model->GetTransform()->SetLocalScale(Vector3(2.0f * s.ModelRadius));
    AddMeshSetter(model, SkinColorType::Ball);
    auto* look = model->AddComponent<SphereBehaviour>();
    look->ScaleWhenFallingDown = false;
    // Rolls on the turning tower.
    look->SpinWhenFalling = true;

    auto* cutter =
        scene.CreateGameObject("Cutter", ball->GetTransform())->AddComponent<PartCutterBehaviour>();
    breaker->Cutter = cutter;
    breaker->Decal = DecalTemplate();
    ball->AddComponent<UpdatePerfectBehaviour>();
    ball->AddComponent<UpdateProgressBehaviour>();
    return ball;
}

}  // namespace

engine::Prefab KnifeBallTemplate() {
    return {"Knife", BuildKnifeBall};
}
engine::Prefab JackhammerBallTemplate() {
    return {"Jackhammer", BuildJackhammerBall};
}
engine::Prefab RollingBallTemplate() {
    return {"Rolling", BuildRollingBall};
}

void RegisterShopModels() {
    static const bool registered = [] {
        const std::string root = ShopPanel::MODELS_PATH;
        using Maker = std::shared_ptr<engine::Mesh> (*)();
        const std::pair<const char*, Maker> meshes[] = {
            {"Ball1", [] { return engine::Mesh::Sphere(0.5f); }},
            {"Cube", RoundedCubeMesh},
            {"Dice", DiceMesh},
            {"Football", FootballMesh},
            {"Egg", EggMesh},
            {"Torus", TorusMesh},
            {"Planet", RingedPlanetMesh},
            {"Star", StarPrismMesh},
            {"Gem", GemMesh},
        };
        for (const auto& [name, make] : meshes) engine::Resources::AddMesh(root + name, make);
        engine::Resources::AddTemplate(root + "Knife", KnifeBallTemplate());
        engine::Resources::AddTemplate(root + "Jackhammer", JackhammerBallTemplate());
        engine::Resources::AddTemplate(root + "Rolling", RollingBallTemplate());
        return true;
    }();
    (void)registered;
}

}  // namespace vornak::scene
