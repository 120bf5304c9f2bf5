// The level map: a small 3D scene of its own, far from the tower, with its own camera. A column
// of map parts (four numbered platforms round a pillar, a drum under them) down which the map
// ball falls to the current level; the close button and the caption over it.
//
// The map's platforms are slices of a ring like the tower's; a broken one hangs in two halves
// below the ball. Level numbers stand in the world beside their platforms.

#include <memory>
#include <string>

#include "core/LevelManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/ui/Screens.h"
#include "scene/ui/UiStyle.h"
#include "shop/MapBallBehaviour.h"
#include "shop/MapGeneratorBehaviour.h"
#include "shop/MapPartBehaviour.h"
#include "shop/MapPlatformBehaviour.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizationTextSetterBehaviour.h"
#include "ui/StartPanel.h"
#include "ui/UIPanel.h"

namespace vornak::scene {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::Transform;
using engine::UIPlace;
using engine::Vector3;

// Far from the tower, so neither camera sees the other's scene.
constexpr Vector3 MAP_PLACE{1000.0f, 0.0f, 0.0f};
constexpr int PART_COUNT = 5;
// Platform heights in a part, top to bottom, and the drum under them.
constexpr float PLATFORM_Y[] = {1.8f, 0.75f, -0.3f, -1.35f};
constexpr float DRUM_Y = -2.0f;
// The ball's lane: in front of the pillar, towards the camera.
constexpr float LANE_Z = MapBallBehaviour::HOME_Z;
constexpr float BALL_RADIUS = 0.32f;

constexpr Color PILLAR_A{0.93f, 0.90f, 0.96f, 1.0f};
constexpr Color PILLAR_B{0.84f, 0.88f, 0.97f, 1.0f};
constexpr Color PLATFORM_COLOURS[] = {{0.98f, 0.45f, 0.50f, 1.0f},
                                      {0.40f, 0.72f, 0.98f, 1.0f},
                                      {1.0f, 0.76f, 0.25f, 1.0f},
                                      {0.45f, 0.85f, 0.58f, 1.0f}};
constexpr Color DRUM{0.36f, 0.30f, 0.55f, 1.0f};
constexpr Color BALL{1.0f, 0.36f, 0.42f, 1.0f};
constexpr Color GROUND{1.0f, 0.95f, 0.55f, 1.0f};
constexpr Color SKY{0.16f, 0.17f, 0.30f, 1.0f};

std::shared_ptr<engine::Material> Lit(const char* name, const Color& c) {
    auto m = engine::Material::Create(engine::Shader::LIT, name);
    m->SetColor("_BaseColor", c);
    m->SetColor("_EmissionColor", c / 4.0f);
    return m;
}

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimatorController;
using engine::AnimatorTransition;

// A state entered from any state by the trigger of the same name.
void TriggeredState(AnimatorController& c, int layer, const std::string& name) {
    c.AddTrigger(name);
    c.AddState(layer, name, name);
    AnimatorTransition t;
    t.From = "*";
    t.To = name;
    t.Conditions = {{name, true}};
    c.AddTransition(layer, t);
}

// A platform: it breaks into two halves turned down and apart (and holds that pose), rises a
// little under the ball at the current level, and is put back whole.
std::shared_ptr<const AnimatorController> PlatformController() {
    auto c = std::make_shared<AnimatorController>();
    AnimationClip broken("Break", 0.45f);
    for (auto [path, side] :
         {std::pair<const char*, float>{"Body/Right Half", 1.0f}, {"Body/Left Half", -1.0f}}) {
        broken.Position(path, 0, AnimationCurve::EaseInOut(0.0f, 0.0f, 0.45f, 0.3f * side))
            .Position(path, 1, AnimationCurve{{0.0f, 0.0f}, {0.3f, -0.22f}, {0.45f, -0.16f}})
            .Position(path, 2, AnimationCurve::EaseInOut(0.0f, 0.0f, 0.45f, -0.1f))
            .Euler(path, 2, AnimationCurve::EaseInOut(0.0f, 0.0f, 0.35f, -24.0f * side));
    }
    c->AddClip(broken);
    AnimationClip up("UpPlatform", 0.5f);
    up.Position("Body", 1, AnimationCurve{{0.0f, 0.0f}, {0.15f, 0.18f}, {0.3f, -0.04f}, {0.5f, 0.0f}});
    c->AddClip(up);
    AnimationClip whole("Reset", 0.01f);
    for (const char* path : {"Body/Right Half", "Body/Left Half"}) {
        for (int axis = 0; axis < 3; ++axis)
            whole.Position(path, axis, AnimationCurve::Constant(0.0f, 0.01f, 0.0f));
        whole.Euler(path, 2, AnimationCurve::Constant(0.0f, 0.01f, 0.0f));
    }
    whole.Position("Body", 1, AnimationCurve::Constant(0.0f, 0.01f, 0.0f));
    c->AddClip(whole);
    const int layer = c->AddLayer("Base");
    c->AddState(layer, "Idle");
    for (const char* name : {"Break", "UpPlatform", "Reset"}) TriggeredState(*c, layer, name);
    return c;
}

// A level number: it opens large on the current level, and bounces open on a passed one.
std::shared_ptr<const AnimatorController> LabelController() {
    auto c = std::make_shared<AnimatorController>();
    AnimationClip open("Open", 0.35f);
    open.UniformScale("", AnimationCurve{{0.0f, 0.2f}, {0.22f, 1.4f}, {0.35f, 1.25f}});
    c->AddClip(open);
    AnimationClip bounce("BounceOpen", 0.3f);
    bounce.UniformScale("", AnimationCurve{{0.0f, 0.2f}, {0.18f, 1.15f}, {0.3f, 1.0f}});
    c->AddClip(bounce);
    const int layer = c->AddLayer("Base");
    c->AddState(layer, "Idle");
    for (const char* name : {"Open", "BounceOpen"}) TriggeredState(*c, layer, name);
    return c;
}

// The big cylinder swells once the celebration is over.
std::shared_ptr<const AnimatorController> CylinderController() {
    auto c = std::make_shared<AnimatorController>();
    AnimationClip up("UP", 0.5f);
    up.Scale("", 0, AnimationCurve{{0.0f, 1.0f}, {0.15f, 1.25f}, {0.5f, 1.0f}})
        .Scale("", 1, AnimationCurve{{0.0f, 1.0f}, {0.15f, 1.6f}, {0.5f, 1.0f}})
        .Scale("", 2, AnimationCurve{{0.0f, 1.0f}, {0.15f, 1.25f}, {0.5f, 1.0f}});
    c->AddClip(up);
    const int layer = c->AddLayer("Base");
    c->AddState(layer, "Idle");
    TriggeredState(*c, layer, "UP");
    return c;
}

// The map ball's bounce on its platform, for as long as the animator is on.
std::shared_ptr<const AnimatorController> BallController(float rest) {
    auto c = std::make_shared<AnimatorController>();
    AnimationClip bounce(MapBallBehaviour::BOUNCE_STATE, 0.64f, true);
    bounce.Position("", 1, AnimationCurve{{0.0f, rest}, {0.32f, rest + 0.55f}, {0.64f, rest}})
        .Scale("", 1, AnimationCurve{{0.0f, 0.82f}, {0.08f, 1.05f}, {0.56f, 1.0f}, {0.64f, 0.82f}})
        .Scale("", 0, AnimationCurve{{0.0f, 1.12f}, {0.08f, 0.97f}, {0.56f, 1.0f}, {0.64f, 1.12f}})
        .Scale("", 2, AnimationCurve{{0.0f, 1.12f}, {0.08f, 0.97f}, {0.56f, 1.0f}, {0.64f, 1.12f}});
    c->AddClip(bounce);
    const int layer = c->AddLayer("Base");
    c->AddState(layer, MapBallBehaviour::BOUNCE_STATE, MapBallBehaviour::BOUNCE_STATE);
    return c;
}

engine::Animator* AnimatorOn(GameObject* go, std::shared_ptr<const AnimatorController> controller) {
    engine::Animator* a = go->AddComponent<engine::Animator>();
    a->SetController(std::move(controller));
    return a;
}

struct MapLook {
    std::shared_ptr<engine::Mesh> pillar =
        engine::Mesh::Cylinder(0.45f, MapGeneratorBehaviour::PART_HEIGHT, 32);
    std::shared_ptr<engine::Mesh> drum = engine::Mesh::Cylinder(0.85f, 0.4f, 40);
    // Two halves of a slice of ring facing the camera (-Z is 180 degrees from +Z).
    std::shared_ptr<engine::Mesh> right = engine::Mesh::AnnularSector(0.45f, 1.95f, 128.0f, 52.0f, 0.26f, 12);
    std::shared_ptr<engine::Mesh> left = engine::Mesh::AnnularSector(0.45f, 1.95f, 180.0f, 52.0f, 0.26f, 12);
    std::shared_ptr<engine::Mesh> ground = engine::Mesh::Cylinder(0.42f, 0.03f, 32);
    std::shared_ptr<engine::Mesh> crystal = engine::Mesh::Box({0.32f, 0.32f, 0.32f});
    std::shared_ptr<engine::Mesh> prop = engine::Mesh::Sphere(0.16f, 16, 10);
    std::shared_ptr<engine::Mesh> ball = engine::Mesh::Sphere(BALL_RADIUS, 24, 16);
    std::shared_ptr<engine::Material> pillarA = Lit("Map Pillar", PILLAR_A);
    std::shared_ptr<engine::Material> pillarB = Lit("Map Pillar", PILLAR_B);
    std::shared_ptr<engine::Material> drumMaterial = Lit("Map Drum", DRUM);
    std::shared_ptr<engine::Material> groundMaterial = Lit("Map Ground", GROUND);
    std::shared_ptr<engine::Material> crystalMaterial = Lit("Map Crystal", Color(0.36f, 0.92f, 1.0f, 1.0f));
    std::shared_ptr<engine::Material> propMaterial = Lit("Map Prop", Color(1.0f, 0.82f, 0.3f, 1.0f));
    std::shared_ptr<engine::Material> ballMaterial = Lit("Map Ball", BALL);
    std::shared_ptr<const AnimatorController> platformAnimation = PlatformController();
    std::shared_ptr<const AnimatorController> labelAnimation = LabelController();
    std::shared_ptr<const AnimatorController> cylinderAnimation = CylinderController();
    std::shared_ptr<engine::Material> platform[4] = {
        Lit("Map Platform", PLATFORM_COLOURS[0]), Lit("Map Platform", PLATFORM_COLOURS[1]),
        Lit("Map Platform", PLATFORM_COLOURS[2]), Lit("Map Platform", PLATFORM_COLOURS[3])};
};

GameObject* Shape(Scene& scene, const char* name, Transform* parent,
                  const std::shared_ptr<engine::Mesh>& mesh,
                  const std::shared_ptr<engine::Material>& material, const Vector3& at = Vector3(0.0f)) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->GetTransform()->SetLocalPosition(at);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

engine::ParticleSystem* Burst(Scene& scene, const char* name, Transform* parent, const Vector3& at,
                              const Color& a, const Color& b, int count, float speed) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->GetTransform()->SetLocalPosition(at);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->PlayOnAwake = false;
    ps->Loop = false;
    ps->Duration = 0.6f;
    ps->RateOverTime = 0.0f;
    ps->Bursts.push_back({0.0f, count});
    ps->Shape = engine::ParticleShape::Sphere;
    ps->Radius = 0.2f;
    ps->StartLifetime = engine::MinMax(0.5f, 1.0f);
    ps->StartSpeed = engine::MinMax(speed * 0.5f, speed);
    ps->StartSize = engine::MinMax(0.08f, 0.2f);
    ps->StartColor = a;
    ps->StartColor2 = b;
    ps->GravityModifier = 0.8f;
    ps->Space = engine::SimulationSpace::World;
    ps->SetMaxParticles(count);
    auto* renderer = go->AddComponent<engine::ParticleSystemRenderer>();
    renderer->SetSharedMaterial(engine::ParticleSystemRenderer::DefaultMaterial());
    return ps;
}

// A platform: two halves of a ring slice, its number, its crystal, the ground the ball stands
// on at the current level and the flash of its breaking.
MapPlatformBehaviour* BuildPlatform(Scene& scene, const MapLook& look, Transform* part, int index) {
    GameObject* root = scene.CreateGameObject("Platform " + std::to_string(index + 1), part);
    root->GetTransform()->SetLocalPosition({0.0f, PLATFORM_Y[index], 0.0f});
    Transform* r = root->GetTransform();
    GameObject* body = scene.CreateGameObject("Body", r);
    Transform* bodyT = body->GetTransform();
    const auto& material = look.platform[index % 4];
    Shape(scene, "Right Half", bodyT, look.right, material);
    Shape(scene, "Left Half", bodyT, look.left, material);

    MapPlatformBehaviour* platform = root->AddComponent<MapPlatformBehaviour>();
    platform->BreakAnimation = AnimatorOn(root, look.platformAnimation);

    // The number, beside the ball's lane, facing the camera.
    GameObject* label = scene.CreateGameObject("Show Level Number Text", r);
    label->GetTransform()->SetLocalPosition({1.25f, 0.42f, -1.75f});
    engine::WorldText* text = label->AddComponent<engine::WorldText>();
    text->SetCharacterSize(0.62f);
    text->SetColor(style::TEXT);
    text->SetOutline(Color(0.10f, 0.08f, 0.18f, 1.0f), 0.55f);
    AnimatorOn(label, look.labelAnimation);
    Transform* labelT = label->GetTransform();
    label->SetActive(false);
    platform->ShowLevelNumberText = labelT;

    // Moved beside the ball's lane when the platform wakes.
    GameObject* diamond =
        Shape(scene, "Diamond", r, look.crystal, look.crystalMaterial, {-1.6f, 0.28f, LANE_Z});
    diamond->GetTransform()->SetLocalEulerAngles({35.0f, 45.0f, 0.0f});
    diamond->SetActive(false);
    platform->Diamond = diamond;
    GameObject* ground =
        Shape(scene, "Current Ground", r, look.ground, look.groundMaterial, {0.0f, 0.145f, LANE_Z});
    ground->SetActive(false);
    platform->CurrentGround = ground;
    platform->EnergyNovaYellow =
        Burst(scene, "Energy Nova Yellow", r, {0.0f, 0.1f, LANE_Z}, Color(1.0f, 0.9f, 0.3f, 1.0f),
              Color(1.0f, 0.7f, 0.1f, 1.0f), 16, 2.5f);
    return platform;
}

engine::Prefab MapPartTemplate(std::shared_ptr<MapLook> look, int which) {
    engine::Prefab p;
    p.Name = "Map Part " + std::to_string(which + 1);
    p.Build = [look, which](Scene& scene, Transform* parent) {
        GameObject* root = scene.CreateGameObject("Map Part " + std::to_string(which + 1), parent);
        Transform* r = root->GetTransform();
        Shape(scene, "Pillar", r, look->pillar, which % 2 ? look->pillarB : look->pillarA);
        MapPartBehaviour* part = root->AddComponent<MapPartBehaviour>();
        for (int i = 0; i < MapPartBehaviour::PLATFORMS; ++i)
            part->AllPlatforms.emplace_back(BuildPlatform(scene, *look, r, i));
        GameObject* drum =
            Shape(scene, "Big Cylinder", r, look->drum, look->drumMaterial, {0.0f, DRUM_Y, 0.0f});
        engine::Animator* cylinder = AnimatorOn(drum, look->cylinderAnimation);
        part->BigCylinder = cylinder;
        // Lamps round the drum's rim, lit once the ball enters the part.
        GameObject* props = scene.CreateGameObject("Props", r);
        for (int i = 0; i < 6; ++i) {
            const float a = engine::Mathf::Deg2Rad * (60.0f * static_cast<float>(i) + 30.0f);
            Shape(scene, "Lamp", props->GetTransform(), look->prop, look->propMaterial,
                  {std::sin(a) * 0.9f, DRUM_Y + 0.3f, std::cos(a) * 0.9f});
        }
        props->SetActive(false);
        part->Props = props;
        part->ConfettiExplosion =
            Burst(scene, "Confetti Explosion", r, {0.0f, DRUM_Y + 0.6f, LANE_Z},
                  Color(1.0f, 0.4f, 0.6f, 1.0f), Color(0.3f, 0.9f, 1.0f, 1.0f), 60, 5.0f);
        return root;
    };
    return p;
}

// The map's camera keeps the ball a little below the middle of the view.
class MapCameraBehaviour : public engine::Behaviour {
public:
    Ref<Transform> Target;
    float Height = 1.2f;
    float Distance = 9.0f;

    void OnEnable() override { Follow(1.0f); }
    void LateUpdate() override { Follow(engine::Mathf::Clamp01(engine::Time::deltaTime * 6.0f)); }

private:
    void Follow(float t) {
        Transform* target = Target.Get();
        if (!target) return;
        Transform* self = GetTransform();
        const Vector3 want(0.0f, target->LocalPosition().y + Height, target->LocalPosition().z - Distance);
        self->SetLocalPosition(glm::mix(self->LocalPosition(), want, t));
    }
};

// Shows the map's interface while the map's scene is up, and puts the in-play corner panel
// (sound and leaderboard) away meanwhile, as the start panel does with the score and progress.
class MapScreenBehaviour : public engine::Behaviour {
public:
    Ref<GameObject> Screen;
    Ref<UIPanel> CornerPanel;
    void OnEnable() override {
        Set(true);
        if (UIPanel* corner = CornerPanel.Get(); corner && corner->IsOpenOrOpening()) {
            cornerWasOpen = true;
            corner->Close();
        }
    }
    void OnDisable() override {
        Set(false);
        if (UIPanel* corner = CornerPanel.Get(); corner && cornerWasOpen) corner->Open();
        cornerWasOpen = false;
    }

private:
    void Set(bool shown) {
        GameObject* s = Screen.Get();
        if (!s) return;
        // Over every other screen of the canvas while it shows.
        if (shown) s->GetTransform()->SetAsLastSibling();
        s->SetActive(shown);
    }
    bool cornerWasOpen = false;
};

// "Level 12" over the map, the localised word and the level manager's number.
class MapCaptionBehaviour : public engine::Behaviour {
public:
    Ref<engine::Text> Caption;
    void OnEnable() override {
        engine::Text* t = Caption.Get();
        if (!t) return;
        std::string word = "Level";
        if (LocalizationManager* loc = LocalizationManager::Instance())
            if (std::string w = loc->GetText("level"); !w.empty()) word = w;
        LevelManager* levels = LevelManager::Instance();
        t->SetText(word + " " + std::to_string(levels ? levels->Level() : 1));
    }
};

}  // namespace

void BuildMapScreen(ScreenContext& ctx) {
    Scene& scene = ctx.scene;
    engine::UIFactory& ui = ctx.ui;
    auto look = std::make_shared<MapLook>();

    GameObject* map = scene.CreateGameObject("Map");
    map->GetTransform()->SetPosition(MAP_PLACE);
    Transform* m = map->GetTransform();

    GameObject* ballObject = scene.CreateGameObject("Map Ball", m);
    ballObject->GetTransform()->SetLocalPosition(
        {MapBallBehaviour::HOME_X, MapBallBehaviour::HOME_Y, MapBallBehaviour::HOME_Z});
    GameObject* model = Shape(scene, "Model", ballObject->GetTransform(), look->ball, look->ballMaterial,
                              {0.0f, BALL_RADIUS - 0.5f, 0.0f});
    const float rest = BALL_RADIUS - 0.5f;
    engine::Animator* jump = AnimatorOn(model, BallController(rest));
    jump->SetEnabled(false);
    MapBallBehaviour* mapBall = ballObject->AddComponent<MapBallBehaviour>();

    GameObject* cameraObject = scene.CreateGameObject("Map Camera", m);
    cameraObject->GetTransform()->SetLocalEulerAngles({6.0f, 0.0f, 0.0f});
    engine::Camera* camera = cameraObject->AddComponent<engine::Camera>();
    camera->Depth = 10.0f;
    camera->ClearFlags = engine::CameraClearFlags::SolidColor;
    camera->BackgroundColor = SKY;
    camera->FieldOfView = 55.0f;
    camera->FarClipPlane = 60.0f;
    MapCameraBehaviour* follow = cameraObject->AddComponent<MapCameraBehaviour>();
    follow->Target = ballObject->GetTransform();
    // Parts that rise this far above the view go to the bottom of the column.
    GameObject* deletion = scene.CreateGameObject("Deletion Point", cameraObject->GetTransform());
    deletion->GetTransform()->SetLocalPosition({0.0f, 9.0f, 0.0f});

    GameObject* column = scene.CreateGameObject("Map Generator", m);
    MapGeneratorBehaviour* generator = column->AddComponent<MapGeneratorBehaviour>();
    for (int i = 0; i < PART_COUNT; ++i) generator->AllMapParts.push_back(MapPartTemplate(look, i));
    generator->Ball = ballObject->GetTransform();
    generator->DeletionPoint = deletion->GetTransform();

    // The interface over the map: it takes every press (none reaches the play field), says
    // where the player stands and, once the ball is there, offers the way back.
    engine::RectTransform* screen = ui.Rect("Map Screen", ctx.canvas, UIPlace::Fill());
    ui.MakeImage("Blocker", screen->GetTransform(), UIPlace::Fill(), Color(0.0f, 0.0f, 0.0f, 0.0f), {}, true);
    engine::Text* title =
        ui.MakeText("Title", screen->GetTransform(), UIPlace::At({0.5f, 0.93f}, {980.0f, 120.0f}),
                    "Your journey", style::HEADING_SIZE, style::TEXT);
    title->GetGameObject()->AddComponent<LocalizationTextSetterBehaviour>()->TextField = "map_title";
    title->SetOutlineColor(Color(0.05f, 0.04f, 0.12f, 0.9f));
    title->SetOutlineWidth(0.3f);
    engine::Text* level =
        ui.MakeText("Level", screen->GetTransform(), UIPlace::At({0.5f, 0.87f}, {900.0f, 90.0f}), "Level 1",
                    style::BODY_SIZE, style::ACCENT);
    level->GetGameObject()->AddComponent<MapCaptionBehaviour>()->Caption = level;
    engine::RectTransform* closeCanvas = ui.Rect("Close Canvas", screen->GetTransform(), UIPlace::Fill());
    Ref<StartPanel> startRef(ctx.o.startPanel);
    engine::UIButtonStyle wide;
    wide.background = style::ACCENT;
    wide.label = style::TEXT_DARK;
    wide.fontSize = style::BUTTON_TEXT_SIZE;
    engine::Button* close =
        ui.MakeButton("Close Button", closeCanvas->GetTransform(),
                      UIPlace::At({0.5f, 0.17f}, style::BUTTON_SIZE), "Close", wide, [startRef] {
                          if (StartPanel* p = startRef.Get()) p->OnMapCloseClick();
                      });
    if (engine::Text* label = engine::UIFactory::LabelOf(close))
        label->GetGameObject()->AddComponent<LocalizationTextSetterBehaviour>()->TextField = "close";
    closeCanvas->GetGameObject()->SetActive(false);
    mapBall->CloseCanvas = closeCanvas->GetGameObject();
    screen->GetGameObject()->SetActive(false);
    MapScreenBehaviour* link = map->AddComponent<MapScreenBehaviour>();
    link->Screen = screen->GetGameObject();
    link->CornerPanel = ctx.o.uiPanel;

    map->SetActive(false);
    if (ctx.o.startPanel) ctx.o.startPanel->Map = map;
}

}  // namespace vornak::scene
