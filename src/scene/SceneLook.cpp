/*
 * Loads the skin files and builds what the player sees: camera rig, light, fog, the ball's trail
 * and tools, particles, meshes and decals. BuildLook puts a camera under a brain and aims the
 * virtual cameras at a point below the follow point. DressBall works on a ball that already exists
 * and hands the same effect objects to its breaker, its jumping behaviour and the model selector.
 * Meshes, splat sprites and prefabs are made once, on first use, and shared; the materials of the
 * background picture and the particle bursts are copied for each object.
 */
#include "scene/SceneLook.h"

#include <cmath>
#include <initializer_list>

#include "ball/JumpingBehaviour.h"
#include "ball/SegmentBreakerBehaviour.h"
#include "ball/SphereBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/GradientBackground.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/vcam/CameraBrain.h"
#include "platform/vcam/VirtualCamera.h"
#include "presentation/BackgroundPictureBehaviour.h"
#include "presentation/BackgroundScalerBehaviour.h"
#include "presentation/CameraManager.h"
#include "presentation/EffectsManager.h"
#include "scene/BallTemplate.h"
#include "scene/JsonData.h"
#include "scene/SolidBuilder.h"
#include "skins/ModelSelectorBehaviour.h"
#include "skins/SkinColorSetterFogBehaviour.h"
#include "skins/SpriteGradient.h"
#include "tower/DestroyAnimationBehaviour.h"
#include "tower/PartCutterBehaviour.h"
#include "tower/SimpleDecal.h"

namespace vornak::scene {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// ---- skins ---------------------------------------------------------------------------------

std::vector<SkinPtr> LoadSkinFiles(const std::string& index) {
    // An unusable index gives an empty list, while a bad entry or skin file drops only that skin;
    // the others keep the order of the index.
    std::vector<SkinPtr> skins;
    auto doc = LoadJsonAsset(index);
    if (!doc) return skins;
    auto list = doc->is_object() ? doc->find("Skins") : doc->end();
    if (!doc->is_object() || list == doc->end() || !list->is_array()) {
        WarnBadField(index, "Skins");
        return skins;
    }
    // Entries are relative to the index's own folder: "skins/index.json" gives "skins/", slash
    // included, and a bare "index.json" gives an empty prefix.
    const std::string folder =
        index.find('/') != std::string::npos ? index.substr(0, index.rfind('/') + 1) : "";
    for (const auto& entry : *list) {
        if (!entry.is_string()) {
            WarnBadField(index, "Skins");
            continue;
        }
        const std::string file = folder + entry.get<std::string>();
        auto skinDoc = LoadJsonAsset(file);
        if (!skinDoc) continue;
        auto skin = std::make_shared<Skin>();
        if (skinDoc->is_object())
            if (auto name = skinDoc->find("Name"); name != skinDoc->end() && name->is_string())
                skin->Name = name->get<std::string>();
        // A name that is absent, empty or not a string falls back to the index entry as written,
        // extension included.
        if (skin->Name.empty()) skin->Name = entry.get<std::string>();
        // A document that is not an object gets this far too, under its fallback name; the
        // overwrite decides whether it is accepted.
        if (!skin->OverwriteFromJsonValue(*skinDoc)) {
            engine::Log::Warningf("Skin file '{}' could not be read; it is left out", file);
            continue;
        }
        skins.push_back(std::move(skin));
    }
    return skins;
}

// Adds a new setter on every call, even if the object has one already, so a caller that wants a
// single setter must look first, as DressBall does for the ball's model.
SkinColorSetterBehaviour* AddMeshSetter(GameObject* go, SkinColorType meshCT, SkinChangeType type) {
    auto* setter = go->AddComponent<SkinColorSetterBehaviour>();
    setter->MeshCT = meshCT;
    setter->skinChangeType = type;
    return setter;
}

// ---- camera rig, light, fog ----------------------------------------------------------------

namespace {

// The plane sits under the camera, so it turns with the view; its scaler keeps it far out and
// sized to the view, and the picture on its child fills that with a small margin for the shake.
constexpr float PICTURE_GAIN = 1.05f;

// Builds a scaled plane under the camera with the picture on a child, so the scaler can resize the
// plane while the child keeps its own fixed local scale. Returns the child's renderer, still
// disabled.
engine::SpriteRenderer* BuildSpriteBackground(Scene& scene, Transform* camera) {
    GameObject* plane = scene.CreateGameObject("Background", camera);
    plane->AddComponent<BackgroundScalerBehaviour>();
    // The scaler makes the plane a fifteenth of the view's half height: 14 of those and a bit.
    GameObject* go = scene.CreateGameObject("Background Picture", plane->GetTransform());
    go->GetTransform()->SetLocalScale(Vector3(14.0f, 14.0f, 1.0f));
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    static const std::shared_ptr<engine::Material> material = [] {
        auto m = engine::Material::Create(engine::Shader::SPRITE_GRADIENT, "Sprite Background");
        // With the opaque scene, laying its depth: glass parts see it through their own depth pass,
        // and the gradient background behind is not shaded under it.
        m->SetRenderQueue(engine::RenderQueue::ALPHA_TEST);
        m->ZWrite = true;
        // Shown only while it is opaque (BackgroundPictureBehaviour): nothing to blend with.
        m->Blend = engine::BlendMode::Opaque;
        // The pictures only shade the sky down from white; lifted by this much they are as light
        // as the plain gradient on the whole, so the glass over them (and the obstacles against
        // it) keep the contrast they have without a picture.
        m->SetColor("_Color", Color(PICTURE_GAIN, PICTURE_GAIN, PICTURE_GAIN, 1.0f));
        return m;
    }();
    // The static material serves only as a pattern; with a copy, changes to this sprite's material
    // do not reach sprites built later.
    sprite->SetSharedMaterial(engine::Material::Copy(*material));
    // Starts hidden, so nothing is drawn here until the renderer is enabled.
    sprite->SetEnabled(false);
    go->AddComponent<SpriteGradient>();
    // The picture follows a skin change at once (blended skins carry none); its colours blend.
    auto* picture = go->AddComponent<SkinColorSetterBehaviour>();
    picture->SpriteRendererCT = SkinColorType::Background;
    picture->skinChangeType = SkinChangeType::Normal;
    // A second setter on the same object, because the change type applies to a whole setter: the
    // one for the picture is Normal, while this one keeps the default type for the colours.
    go->AddComponent<SkinColorSetterBehaviour>()->BackgroundCT = SkinColorType::Background;
    go->AddComponent<BackgroundPictureBehaviour>();
    return sprite;
}

}  // namespace

// Turns an existing object into a virtual camera. Its rotation is overwritten with the pitch
// alone, and the framing component holds the distance to the followed point. `follow` is stored as
// given, null included.
engine::VirtualCamera* MakeVirtualCamera(GameObject* go, Transform* follow, int priority, float pitch,
                                         float distance, float fov, float yDamping) {
    go->GetTransform()->SetRotation(engine::Quat::Euler(pitch, 0.0f, 0.0f));
    auto* framing = go->AddComponent<engine::VirtualCameraFraming>();
    framing->CameraDistance = distance;
    // With no damping across and in depth, only vertical movement is smoothed, by yDamping.
    framing->XDamping = 0.0f;
    framing->YDamping = yDamping;
    framing->ZDamping = 0.0f;
    auto* vcam = go->AddComponent<engine::VirtualCamera>();
    vcam->Priority = priority;
    vcam->Follow = follow;
    vcam->Lens.FieldOfView = fov;
    vcam->Lens.NearClipPlane = 0.3f;
    vcam->Lens.FarClipPlane = 200.0f;
    return vcam;
}

// `follow` and both finish camera objects may be null: without a follow point the cameras get no
// target, and a finish camera that was not given stays null in the result. The finish objects are
// turned into cameras in place, so they lose the rotation they came with.
LookObjects BuildLook(Scene& scene, Transform* follow, GameObject* finishCamera, GameObject* newFinishCamera,
                      const CameraLook& look) {
    LookObjects o;
    GameObject* rig = scene.CreateGameObject("Main Camera");
    o.brain = rig->AddComponent<engine::CameraBrain>();
    // Used when the brain passes from one virtual camera to another: an eased move of 0.6 seconds
    // instead of a cut.
    o.brain->DefaultBlend = {engine::CameraBlendStyle::EaseInOut, 0.6f};
    // The camera sits on a child, so the shake can move it without fighting the brain.
    GameObject* cameraObject = scene.CreateGameObject("Camera", rig->GetTransform());
    cameraObject->Tag = "MainCamera";
    o.camera = cameraObject->AddComponent<engine::Camera>();
    o.camera->FieldOfView = look.FieldOfView;
    o.background = cameraObject->AddComponent<engine::GradientBackground>();
    o.background->Type = engine::GradientType::Vertical;
    // One setter feeds two targets: the gradient takes the Background colour and the camera the
    // BackgroundSprite colour.
    auto* backgroundSetter = cameraObject->AddComponent<SkinColorSetterBehaviour>();
    backgroundSetter->BackgroundCT = SkinColorType::Background;
    backgroundSetter->CameraCT = SkinColorType::BackgroundSprite;
    o.backgroundPicture = BuildSpriteBackground(scene, cameraObject->GetTransform());

    GameObject* managerObject = scene.CreateGameObject("Camera Manager");
    o.cameraManager = managerObject->AddComponent<CameraManager>();
    o.cameraManager->ActiveCamera = o.camera;
    o.effects = scene.CreateGameObject("Effects Manager")->AddComponent<EffectsManager>();

    // The point the cameras aim at hangs below the follow point.
    Transform* aim = follow;
    if (follow) {
        GameObject* aimObject = scene.CreateGameObject("Camera Aim", follow);
        // As a child, the aim point moves along with the follow point. Aiming lower puts the
        // follow point above the middle of the view; a larger AimDrop raises it further.
        aimObject->GetTransform()->SetLocalPosition(Vector3(0.0f, -look.AimDrop, 0.0f));
        aim = aimObject->GetTransform();
    }
    // The game view has priority 10 and both finish views 20, so a finish view outranks it
    // whenever both are active. Keep that gap if cameras are added. The finish views are offsets
    // from the same look, so tuning Pitch or Distance moves all three.
    o.gameCamera = MakeVirtualCamera(scene.CreateGameObject("Game Camera"), aim, 10, look.Pitch,
                                     look.Distance, look.FieldOfView, look.YDamping);
    // The finish views: steeper and closer for the classic end, wider for the new transition.
    if (finishCamera)
        o.finishCamera = MakeVirtualCamera(finishCamera, aim, 20, look.Pitch + 15.0f, look.Distance - 3.0f,
                                           look.FieldOfView, look.YDamping);
    // For example, with a pitch of 30 and a distance of 12, the classic finish looks down at 45
    // degrees from 9 units away and this one at 20 degrees from 15, with a field of view 5 degrees
    // wider.
    if (newFinishCamera)
        o.newFinishCamera = MakeVirtualCamera(newFinishCamera, aim, 20, look.Pitch - 10.0f,
                                              look.Distance + 3.0f, look.FieldOfView + 5.0f, look.YDamping);

    GameObject* lightObject = scene.CreateGameObject("Directional Light");
    lightObject->GetTransform()->SetRotation(engine::Quat::Euler(50.0f, 30.0f, 0.0f));
    o.light = lightObject->AddComponent<engine::Light>();
    o.light->LightColor = Color(1.0f, 0.97f, 0.92f, 1.0f);
    o.light->Intensity = 1.0f;

    // These settings are static and belong to no scene: building another look replaces the ambient
    // light and fog for everything drawn afterwards.
    engine::RenderSettings::ambientLight = Color(0.55f, 0.55f, 0.6f, 1.0f);
    engine::RenderSettings::fogMode = engine::FogMode::Linear;
    engine::RenderSettings::fogStartDistance = look.FogStart;
    engine::RenderSettings::fogEndDistance = look.FogEnd;
    GameObject* fogObject = scene.CreateGameObject("Fog");
    o.fog = fogObject->AddComponent<SkinColorSetterFogBehaviour>();
    // Fog takes the same skin colour slot as the gradient, so distant parts fade towards the
    // colours behind them.
    o.fog->FogCT = SkinColorType::Background;
    return o;
}

// ---- effects -------------------------------------------------------------------------------

engine::ParticleSystem* MakeBurstParticles(Scene& scene, const char* name, Transform* parent, int burst,
                                           float speed, float size) {
    // Makes a one-shot effect that stays silent until something plays it: no play on awake, no
    // loop and no steady rate, just one burst at time zero.
    GameObject* go = scene.CreateGameObject(name, parent);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->PlayOnAwake = false;
    ps->Loop = false;
    ps->Duration = 0.4f;
    ps->RateOverTime = 0.0f;
    ps->Bursts = {{0.0f, burst}};
    ps->Shape = engine::ParticleShape::Sphere;
    ps->Radius = 0.25f;
    ps->StartLifetime = {0.25f, 0.5f};
    // `speed` and `size` are upper limits and the lower ones are half of them: a speed of 3 and a
    // size of 0.22 give particles from 1.5 to 3 and from 0.11 to 0.22.
    ps->StartSpeed = {speed * 0.5f, speed};
    ps->StartSize = {size * 0.5f, size};
    ps->GravityModifier = 0.6f;
    // In world space the particles stay where they were thrown, even when the parent is the moving
    // ball.
    ps->Space = engine::SimulationSpace::World;
    // Room for two bursts, since a particle can live 0.5 seconds and the effect may be played
    // again before the first ones are gone.
    ps->SetMaxParticles(burst * 2);
    auto* renderer = go->AddComponent<engine::ParticleSystemRenderer>();
    // A copy, so that changing one effect's material leaves the shared default and the other
    // effects alone.
    renderer->SetSharedMaterial(engine::Material::Copy(*engine::ParticleSystemRenderer::DefaultMaterial()));
    return ps;
}

engine::ParticleSystem* MakeTrailParticles(Scene& scene, Transform* parent) {
    // Unlike the bursts, this system plays from the start with its emission off, so showing the
    // trail takes only the emission switch and no call to play.
    GameObject* go = scene.CreateGameObject("Trail Particles", parent);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->PlayOnAwake = true;
    ps->Loop = true;
    ps->EmissionEnabled = false;
    ps->RateOverTime = 45.0f;
    ps->Shape = engine::ParticleShape::Sphere;
    ps->Radius = 0.3f;
    ps->StartLifetime = {0.25f, 0.45f};
    ps->StartSpeed = {0.3f, 1.2f};
    ps->StartSize = {0.08f, 0.2f};
    // World space is what makes it a trail: particles stay behind as the ball moves on, instead of
    // travelling with their parent.
    ps->Space = engine::SimulationSpace::World;
    ps->SizeOverLifetimeEnabled = true;
    ps->SizeOverLifetime = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    // At 45 a second and at most 0.45 seconds of life, about 20 particles are alive at once, so 48
    // does not cut the trail short. Raise it along with the rate or the lifetime.
    ps->SetMaxParticles(48);
    go->AddComponent<engine::ParticleSystemRenderer>();
    return ps;
}

// ---- the ball ------------------------------------------------------------------------------

BallLook DressBall(Scene& scene, const BallObjects& ball, float modelRadius) {
    // Needs both the ball and its model; without either, every pointer in the result keeps its
    // default. The breaker and the jumping behaviour are optional and are wired only when present.
    // Trail, colour setter and sphere behaviour are looked up on the model first, so a ball that
    // already has them gets no doubles.
    BallLook o;
    if (!ball.ball || !ball.model) return o;
    GameObject* model = ball.model->GetGameObject();
    Transform* ballTransform = ball.ball->GetTransform();

    o.trail = model->GetComponent<engine::TrailRenderer>();
    if (!o.trail) o.trail = model->AddComponent<engine::TrailRenderer>();
    // The trail is 85% of the ball's diameter at full width: a radius of 0.3 gives 2 * 0.3 * 0.85
    // = 0.51, and the curve below narrows that to a fifth, about 0.1, at its far end.
    o.trail->WidthMultiplier = 2.0f * modelRadius * 0.85f;
    o.trail->WidthCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.2f);
    o.trail->MinVertexDistance = 0.05f;
    // Invisible until a dash shows it in the ball's colour.
    o.trail->ColorGradient.SetKeys({{Color::White(), 0.0f}, {Color::White(), 1.0f}},
                                   {{0.0f, 0.0f}, {0.0f, 1.0f}});
    if (!model->GetComponent<SkinColorSetterBehaviour>()) AddMeshSetter(model, SkinColorType::Ball);
    o.trailParticles = MakeTrailParticles(scene, ball.model);
    o.sphere = model->GetComponent<SphereBehaviour>();
    if (!o.sphere) o.sphere = model->AddComponent<SphereBehaviour>();
    o.sphere->TrailParticleSystems.push_back(o.trailParticles);
    if (ball.jumping) ball.jumping->sphereBehaviour = o.sphere;

    // The tools below use the same shared material as the ball's model; if the model has no
    // renderer, it stays null for them too.
    const auto* filterRenderer = model->GetComponent<engine::MeshRenderer>();
    const std::shared_ptr<engine::Material> material =
        filterRenderer ? filterRenderer->SharedMaterial() : nullptr;
    auto otherModel = [&](const char* name, std::shared_ptr<engine::Mesh> mesh) {
        GameObject* m = scene.CreateGameObject(name, ballTransform);
        m->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
        m->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
        AddMeshSetter(m, SkinColorType::Ball);
        // Tool meshes are modelled for a ball of diameter 1, so the scale is the real diameter.
        // With a radius of 0.3 the knife's point, at -0.62 in its mesh, ends 0.37 below the ball's
        // centre.
        m->GetTransform()->SetLocalScale(Vector3(2.0f * modelRadius));
        auto* look = m->AddComponent<SphereBehaviour>();
        // Hard tools do not stretch: the knife spins, the jackhammer leans into the dash.
        look->ScaleWhenFallingDown = false;
        // Tools are built inactive, so the sphere stays the visible model until another one is
        // switched on.
        m->SetActive(false);
        return std::make_pair(m, look);
    };
    auto knife = otherModel("Knife", KnifeMesh());
    knife.second->SpinWhenFalling = true;
    o.knife = knife.first;
    auto jackhammer = otherModel("Jackhammer", JackhammerMesh());
    jackhammer.second->RotateWhenFallingDown = true;
    jackhammer.second->FallingRotation = Vector3(0.0f, 0.0f, 8.0f);
    o.jackhammer = jackhammer.first;

    // The cutting probe sits at the ball's centre; the breaker cuts each broken slice through it.
    o.cutter = scene.CreateGameObject("Cutter", ballTransform)->AddComponent<PartCutterBehaviour>();
    // The splash and the crash have no parent, so whoever plays them must place them first. The
    // near miss and diamond effects hang on the ball and start wherever it is.
    o.littleSplash = MakeBurstParticles(scene, "Little Splash", nullptr, 10, 3.0f, 0.22f);
    o.crashParticles = MakeBurstParticles(scene, "Crash Particles", nullptr, 16, 6.0f, 0.25f);
    o.nearMissParticles = MakeBurstParticles(scene, "Near Miss Particles", ballTransform, 14, 4.0f, 0.18f);
    o.diamondParticles = MakeBurstParticles(scene, "Diamond Particles", ballTransform, 12, 4.0f, 0.2f);
    if (SegmentBreakerBehaviour* breaker = ball.breaker) {
        // The breaker plays and cuts with these very objects, not with copies of its own, so they
        // must live as long as it does.
        breaker->Cutter = o.cutter;
        breaker->Decal = DecalTemplate();
        breaker->LittleSplash = o.littleSplash;
        breaker->CrashParticles = o.crashParticles;
        breaker->NearMissParticles = o.nearMissParticles;
    }
    if (ball.jumping) ball.jumping->DiamondParticles = o.diamondParticles;

    o.modelSelector = scene.CreateGameObject("Model Selector")->AddComponent<ModelSelectorBehaviour>();
    // The selector gets the same instances as the breaker and the jumping behaviour. An effect
    // replaced in one place must be replaced in the others, or they will act on different objects.
    ModelSelectorBehaviour& selector = *o.modelSelector;
    selector.SphereObject = model;
    selector.KnifeObject = o.knife;
    selector.JackhammerObject = o.jackhammer;
    selector.LittleSplash = o.littleSplash;
    selector.CrashParticles = o.crashParticles;
    selector.NearMissParticles = o.nearMissParticles;
    selector.DiamondParticles = o.diamondParticles;
    return o;
}

// ---- procedural models ---------------------------------------------------------------------

std::shared_ptr<engine::Mesh> KnifeMesh() {
    // Built on the first call and then shared by every caller, so a change to the returned mesh
    // shows on each knife.
    static const auto mesh = [] {
        Solid s;
        // The blade faces the camera, its point down where the ball would hit.
        s.Extrude({{0.0f, -0.62f}, {0.16f, -0.3f}, {0.17f, 0.12f}, {-0.12f, 0.12f}, {-0.12f, -0.34f}},
                  0.035f);
        s.Box({0.02f, 0.16f, 0.0f}, {0.42f, 0.06f, 0.12f});
        // The handle fits between its neighbours: it starts at 0.19, the top of the guard (0.16 +
        // 0.03), and ends at 0.54, the bottom of the end cap (0.57 - 0.03). Moving one part means
        // moving the others.
        s.Frustum(0.19f, 0.54f, 0.075f, 0.085f, 10, 0.02f, 0.0f);
        s.Box({0.02f, 0.57f, 0.0f}, {0.2f, 0.06f, 0.2f});
        return s.Make("Knife");
    }();
    return mesh;
}

std::shared_ptr<engine::Mesh> JackhammerMesh() {
    // Shared in the same way as the knife.
    static const auto mesh = [] {
        Solid s;
        // Stacked from the tip upwards: each frustum begins at the height where the last one ended
        // (-0.6, -0.22, -0.14), so a height changed in one line must change in the next as well or
        // a gap opens. The zero radius closes the tip to a point.
        s.Frustum(-0.72f, -0.6f, 0.0f, 0.06f, 10);    // point
        s.Frustum(-0.6f, -0.22f, 0.06f, 0.06f, 10);   // bit
        s.Frustum(-0.22f, -0.14f, 0.12f, 0.16f, 14);  // chuck
        s.Frustum(-0.14f, 0.34f, 0.24f, 0.22f, 16);   // body
        s.Box({0.0f, 0.38f, 0.0f}, {0.34f, 0.08f, 0.34f});
        s.Box({0.0f, 0.48f, 0.0f}, {0.8f, 0.09f, 0.09f});  // handle bar
        // The grips sit at 0.36 on a bar that ends at 0.4; being 0.13 wide, they reach 0.425 and
        // cover its ends.
        s.Box({-0.36f, 0.48f, 0.0f}, {0.13f, 0.14f, 0.14f});
        s.Box({0.36f, 0.48f, 0.0f}, {0.13f, 0.14f, 0.14f});
        return s.Make("Jackhammer");
    }();
    return mesh;
}

// ---- decals and ghosts ---------------------------------------------------------------------

const std::vector<std::shared_ptr<engine::Sprite>>& SplatSprites() {
    static const auto sprites = [] {
        std::vector<std::shared_ptr<engine::Sprite>> out;
        constexpr int SIZE = 64;
        for (int variant = 0; variant < 3; ++variant) {
            // A fixed seed per variant: the same splats in every run.
            engine::Rng rng(static_cast<uint64_t>(variant) + 77);
            struct Blob {
                float x, y, r;
            };
            std::vector<Blob> blobs{{0.5f, 0.5f, 0.3f}};
            // The variants get 5, 7 and 9 drops around the central blob.
            const int count = 5 + variant * 2;
            for (int i = 0; i < count; ++i) {
                // Drops lie 0.22 to 0.38 from the middle with radii up to 0.11, so the farthest
                // reach 0.49 and fit the half width of 0.5. Near ones melt into the central blob
                // of radius 0.3, far ones stand apart. The order of the draws matters: another
                // Range call in this loop would reshape the splats.
                const float a = rng.Range(0.0f, 2.0f * engine::Mathf::PI);
                const float d = rng.Range(0.22f, 0.38f);
                blobs.push_back({0.5f + std::cos(a) * d, 0.5f + std::sin(a) * d, rng.Range(0.05f, 0.11f)});
            }
            auto texture =
                std::make_shared<engine::Texture2D>(SIZE, SIZE, "Splat " + std::to_string(variant));
            for (int y = 0; y < SIZE; ++y)
                for (int x = 0; x < SIZE; ++x) {
                    // Sampled at pixel centres, so the grid is symmetric about 0.5: pixel 0 lies
                    // at 0.008 and pixel 63 at 0.992.
                    const float u = (static_cast<float>(x) + 0.5f) / SIZE,
                                v = (static_cast<float>(y) + 0.5f) / SIZE;
                    float coverage = 0.0f;
                    for (const Blob& b : blobs) {
                        const float d = std::hypot(u - b.x, v - b.y);
                        // Coverage is 0.5 on a blob's rim and reaches 1 one pixel (1/64) inside
                        // and 0 one pixel outside, which softens the edge. Taking the maximum
                        // joins overlapping blobs without a brighter seam.
                        coverage = std::max(coverage, engine::Mathf::Clamp01((b.r - d) * SIZE * 0.5f + 0.5f));
                    }
                    texture->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, coverage));
                }
            out.push_back(engine::Sprite::Create(texture, static_cast<float>(SIZE)));
        }
        return out;
    }();
    return sprites;
}

const engine::Prefab& DecalTemplate() {
    // The prefab is a recipe kept for the whole run: its function builds a fresh object each time
    // it is called, under whatever parent it is given.
    static const engine::Prefab p{"Decal", [](Scene& scene, Transform* parent) {
                                      GameObject* go = scene.CreateGameObject("Decal", parent);
                                      go->Tag = "Decal";
                                      auto* sprite = go->AddComponent<engine::SpriteRenderer>();
                                      // The first splat is only the starting picture; SimpleDecal
                                      // holds the whole set.
                                      sprite->Sprite = SplatSprites().front();
                                      sprite->SortingOrder = 1;
                                      go->AddComponent<SimpleDecal>()->Sprites = SplatSprites();
                                      return go;
                                  }};
    return p;
}

const engine::Prefab& DestroyAnimationTemplate() {
    static const engine::Prefab p{
        "Destroy Animation", [](Scene& scene, Transform* parent) {
            // Made when the first ghost is built and then handed to every later one without a
            // copy, so a change to this half-transparent material would show on all of them.
            static const auto material = [] {
                auto m = engine::Material::Create(engine::Shader::UNLIT_TRANSPARENT, "Ring Ghost");
                m->SetColor("_Color", Color(1.0f, 1.0f, 1.0f, 0.5f));
                return m;
            }();
            GameObject* go = scene.CreateGameObject("Destroy Animation", parent);
            go->AddComponent<DestroyAnimationBehaviour>()->DestroyMaterial = material;
            return go;
        }};
    return p;
}

}  // namespace vornak::scene
