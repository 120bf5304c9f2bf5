/*
 * Builds the tower out of scene objects in code: the prefabs for rings, platforms, the start and
 * the finish, and the managers that place them. BuildTower is the entry point: it creates the
 * managers, gives them the built-in values and the prefabs, lets the data files override those
 * values, and sets the target last. A prefab's Build function runs later, whenever another copy is
 * wanted, so whatever it captures must outlive the call that made it. Materials, fixed meshes and
 * most prefabs sit in function-local statics, so all towers in the process share them.
 */
#include "scene/TowerTemplates.h"

#include <memory>
#include <utility>

#include "ball/SegmentBreakerBehaviour.h"
#include "core/DifficultyManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TurningFrame.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "scene/SceneLook.h"
#include "scene/TowerData.h"
#include "skins/SkinColorSetterBehaviour.h"
#include "tower/CentreCylinderBehaviour.h"
#include "tower/FinishBehaviour.h"
#include "tower/FinishButtonBehaviour.h"
#include "tower/PercussionBehaviour.h"
#include "tower/PlatformBehaviour.h"
#include "tower/RotateBySpeedBehaviour.h"
#include "tower/SegmentBehaviour.h"
#include "tower/SimpleDecal.h"
#include "tower/StartBehaviour.h"
#include "tower/TowerPartBehaviour.h"
#include "tower/generation/GenerationManager.h"

namespace vornak::scene {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Scene;
using engine::Transform;
using engine::Vector3;
using G = TowerGeometry;

namespace {

// Serves as both the slices' tag and the name of a physics layer. The finish's collider uses the
// same layer with the tag "finish", so the layer alone doesn't tell a ring slice from the finish.
constexpr const char* JUMP_PLATFORM = "Jump Platform";

// Takes over only positions and indices, so the collision shape can come from a mesh that is never
// drawn, as the rings' coarse one does.
std::shared_ptr<engine::CollisionMesh> ToCollisionMesh(const engine::Mesh& mesh) {
    auto c = std::make_shared<engine::CollisionMesh>();
    c->positions = mesh.Positions();
    c->indices = mesh.Indices();
    return c;
}

// The emission is a quarter of the base colour, which gives each part a faint glow of its own hue:
// a channel of 0.85 emits 0.2125.
std::shared_ptr<engine::Material> MakeMaterial(const char* name, const Color& color, bool transparent) {
    auto m = engine::Material::Create(engine::Shader::LIT, name);
    m->SetColor("_BaseColor", color);
    m->SetColor("_EmissionColor", color / 4.0f);
    if (transparent) m->SetTransparent(true);
    return m;
}

// Shared by every slice of every ring: the colours come per renderer through property blocks.
const std::shared_ptr<engine::Material>& SliceMaterial() {
    // The lambda runs once, on the first call, and later calls return the same pointer. Setting a
    // property on this material therefore changes all slices at once; anything meant for a single
    // slice belongs in its renderer's property block.
    static const auto m = [] {
        auto slice = MakeMaterial("Tower Slice", Color(0.85f, 0.85f, 0.9f, 1.0f), true);
        // Solid parts (obstacles) carry the glass's outline too: on a dark sky a dark obstacle
        // would otherwise have no border.
        slice->SetFloat("_PartEdge", 0.85f);
        return slice;
    }();
    return m;
}
const std::shared_ptr<engine::Material>& DiamondMaterial() {
    static const auto m = MakeMaterial("Diamond", Color(0.3f, 0.95f, 1.0f, 1.0f), false);
    return m;
}
const std::shared_ptr<engine::Material>& PowerupMaterial() {
    static const auto m = MakeMaterial("Powerup", Color(1.0f, 0.8f, 0.15f, 1.0f), false);
    return m;
}
// The whole disc and the pieces it bursts into both use this material, so the swap between them
// shows no change of surface.
const std::shared_ptr<engine::Material>& FinishMaterial() {
    static const auto m = MakeMaterial("Finish", Color(0.95f, 0.95f, 0.95f, 1.0f), false);
    return m;
}
const std::shared_ptr<engine::Material>& ButtonMaterial() {
    static const auto m = MakeMaterial("Finish Button", Color(1.0f, 0.35f, 0.3f, 1.0f), false);
    return m;
}
const std::shared_ptr<engine::Material>& CylinderMaterial() {
    static const auto m = MakeMaterial("Tower Cylinder", Color(0.92f, 0.92f, 0.95f, 1.0f), false);
    return m;
}

// Both pointers are taken by value and moved on, so a caller that passes a shared static keeps its
// own reference.
void AddMesh(GameObject* go, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material) {
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
}

// An empty object that marks a point in its parent's space. The "start" and "end" pairs made with
// it give the length of a part: RING_SPACING for a platform, START_LENGTH for the start,
// FINISH_THICKNESS for the finish.
GameObject* Marker(Scene& scene, const char* name, Transform* parent, const Vector3& local) {
    GameObject* m = scene.CreateGameObject(name, parent);
    m->GetTransform()->SetLocalPosition(local);
    return m;
}

// The meshes of one ring shape, made once and shared by every copy of the template.
struct RingMeshes {
    std::shared_ptr<engine::Mesh> render;
    std::shared_ptr<engine::CollisionMesh> collision;
};

// Builds one slice twice from the same radii, angles and thickness, once for drawing and once with
// at most two arc steps for physics. Change the measurements in both calls together, or the ball
// will meet a shape other than the one on screen.
RingMeshes MakeRingMeshes(const RingShape& shape) {
    // At least one slice, so the division below can't be by zero. BuildRing applies the same limit
    // and pitch, and the two must agree for the slices to close the circle.
    const int slices = std::max(1, shape.Slices);
    const float pitch = 360.0f / static_cast<float>(slices);
    // The gap is taken out of the slice, half at each side. With 9 slices and a gap of 4, the
    // pitch is 40 and the span 36, from -18 to +18 degrees. A gap as wide as the pitch or wider
    // still leaves a sliver of 1 degree.
    const float span = std::max(1.0f, pitch - shape.GapDegrees);
    // Centred on +Z; each slice is turned to its place, so all slices share one mesh.
    auto mesh = engine::Mesh::AnnularSector(shape.InnerRadius, shape.OuterRadius, -span / 2.0f, span,
                                            shape.Thickness, std::max(1, shape.ArcSegments));
    mesh->Name = shape.Name + " Slice";
    // The physics shape needs far fewer arc steps than the picture: two per slice stay within a
    // few hundredths of a unit of the drawn arc, and every query and sweep tests fewer triangles.
    auto coarse = engine::Mesh::AnnularSector(shape.InnerRadius, shape.OuterRadius, -span / 2.0f, span,
                                              shape.Thickness, std::min(2, std::max(1, shape.ArcSegments)));
    // For 8 slices without a gap, each coarse step spans 22.5 degrees, so at an outer radius of 3
    // the edge lies at most 3 * (1 - cos 11.25°), about 0.058, inside the true arc.
    return {mesh, ToCollisionMesh(*coarse)};
}

// Pickups sit outside and above the ring, so the cast towards the ring's centre lands them on
// the top of the slices, over the ball's lane (see SegmentBehaviour's placement).
constexpr float PICKUP_START_HEIGHT = 1.2f;
constexpr float PICKUP_START_RADIUS = 2.74f;
// A ring's two diamonds and its powerup.
constexpr int PICKUPS = 3;

// The pivot sits on the tower's axis and the pickup hangs off it like an arm, so turning the pivot
// carries the pickup round the ring. The pickup is returned but the pivot is what gets hidden: to
// show a pickup, activate its parent. All three start at yaw 0, in the same spot, until they are
// placed.
GameObject* Pickup(Scene& scene, Transform* group, const char* pivotName, const char* name, const char* tag,
                   float yaw, bool diamond) {
    GameObject* pivot = scene.CreateGameObject(pivotName, group->GetTransform());
    pivot->GetTransform()->SetLocalRotation(engine::Quat::Euler(0.0f, yaw, 0.0f));
    GameObject* pickup = scene.CreateGameObject(name, pivot->GetTransform());
    pickup->Tag = tag;
    // The arm points along -Z while a slice's mesh is centred on +Z. A pivot with the same yaw as
    // a slice therefore holds its pickup on the opposite side of the tower.
    pickup->GetTransform()->SetLocalPosition(Vector3(0.0f, PICKUP_START_HEIGHT, -PICKUP_START_RADIUS));
    static const auto diamondMesh = engine::Mesh::Sphere(0.28f, 6, 4);
    static const auto powerupMesh = engine::Mesh::Box(Vector3(0.45f, 0.45f, 0.45f));
    AddMesh(pickup, diamond ? diamondMesh : powerupMesh, diamond ? DiamondMaterial() : PowerupMaterial());
    // Crystals keep their own colour; a powerup glows in the fever colour it gives.
    if (!diamond) AddMeshSetter(pickup, SkinColorType::Perfect);
    auto* collider = pickup->AddComponent<engine::SphereCollider>();
    // Wider than the diamond's own 0.28, so a near miss still collects it.
    collider->SetRadius(0.4f);
    collider->SetIsTrigger(true);
    // Hidden until the ring places it (the diamonds only at the end of their first frame).
    pivot->SetActive(false);
    return pickup;
}

// Slice i is turned by i times the pitch: with 10 slices, slice 3 stands at 108 degrees. The
// meshes and the material are shared, so a further copy of a ring costs objects and components but
// no new geometry.
GameObject* BuildRing(Scene& scene, Transform* parent, const RingShape& shape, const RingMeshes& meshes) {
    const int layer = JumpPlatformLayer();
    GameObject* root = scene.CreateGameObject(shape.Name, parent);
    const int slices = std::max(1, shape.Slices);
    const float pitch = 360.0f / static_cast<float>(slices);
    for (int i = 0; i < slices; ++i) {
        GameObject* slice = scene.CreateGameObject("Slice " + std::to_string(i), root->GetTransform());
        slice->Tag = JUMP_PLATFORM;
        slice->Layer = layer;
        // Room for the marks one slice can carry, so that adding them in play doesn't make the
        // child list grow.
        slice->GetTransform()->ReserveChildren(SimpleDecal::MARKS_PER_PART);
        slice->GetTransform()->SetLocalRotation(
            engine::Quat::Euler(0.0f, pitch * static_cast<float>(i), 0.0f));
        AddMesh(slice, meshes.render, SliceMaterial());
        auto* collider = slice->AddComponent<engine::MeshCollider>();
        collider->SetMesh(meshes.collision);
        // As triggers the slices report a touch but don't push back, so the ball's bounce has to
        // come from code. The finish's collider, by contrast, is solid.
        collider->SetIsTrigger(true);
        // Kinematic, so the slice goes where its transform takes it as the ring turns, and gravity
        // and impacts don't move it.
        slice->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        // The slice's colours come per renderer from its gradient; the setter only keeps the
        // shared material in step, so it follows skin changes at once instead of every blend step.
        AddMeshSetter(slice, SkinColorType::DefaultTower, SkinChangeType::Normal);
        slice->AddComponent<PercussionBehaviour>();
    }
    // A cut piece passes under the ring for a moment on its way out (see PartCutterBehaviour).
    root->GetTransform()->ReserveChildren(slices + 1);
    root->AddComponent<TowerPartBehaviour>();
    return root;
}

// An inner radius of 0 and a full turn make a solid disc. The drawn part and the finish's
// collision shape are both taken from it, so they match exactly.
std::shared_ptr<engine::Mesh> FinishDisc() {
    static const auto m =
        engine::Mesh::AnnularSector(0.0f, G::FINISH_OUTER_RADIUS, 0.0f, 360.0f, G::FINISH_THICKNESS, 48);
    return m;
}

}  // namespace

// One instance for the whole program, created on first use. PlatformTemplate reads the rotation
// values while it builds a platform, so a later change doesn't reach platforms it has already
// built.
TowerLook& TowerLook::Get() {
    static TowerLook look;
    return look;
}

// Looks the layer up by name and adds it only if the lookup gives a negative index, so a layer
// registered elsewhere is reused. The index is then kept for the rest of the run.
int JumpPlatformLayer() {
    static const int layer = [] {
        int l = engine::LayerMask::NameToLayer(JUMP_PLATFORM);
        return l >= 0 ? l : engine::LayerMask::AddLayer(JUMP_PLATFORM);
    }();
    return layer;
}

// The order of a list matters when it goes to SettingsFor, which pairs start levels and cylinder
// radii with shapes by position. The classic shapes have no gap, so their slices meet edge to
// edge.
std::vector<RingShape> ClassicRingShapes() {
    return {
        {"Ring Classic 8", 8, 1.0f, 3.0f, 0.4f, 0.0f, 6},
        {"Ring Classic 10", 10, 1.0f, 3.0f, 0.4f, 0.0f, 5},
        {"Ring Classic 9", 9, 1.0f, 3.0f, 0.4f, 0.0f, 5},
    };
}

std::vector<RingShape> NewRingShapes() {
    return {
        {"Ring New 9 Gapped", 9, 1.0f, 3.0f, 0.45f, 4.0f, 6},
        {"Ring New 11 Wide", 11, 0.95f, 3.3f, 0.35f, 1.5f, 5},
        {"Ring New 12 Thick", 12, 1.05f, 2.9f, 0.6f, 2.5f, 4},
    };
}

// The gap of 3 degrees leaves spans of 42 degrees for the 8 slices and 33 for the 10.
std::vector<RingShape> ManualRingShapes() {
    return {
        {"Ring Manual 8", 8, 1.0f, 3.1f, 0.5f, 3.0f, 6},
        {"Ring Manual 10", 10, 1.0f, 3.1f, 0.5f, 3.0f, 5},
    };
}

// The largest slice count over the three shape lists, at present 12, which makes a platform expect
// 3 + 12 = 15 triggers. A new list of shapes must be added to the loop too, or a bigger ring in it
// would exceed that number.
static int MaxRingSlices() {
    static const int most = [] {
        int n = 0;
        for (const auto& list : {ClassicRingShapes(), NewRingShapes(), ManualRingShapes()})
            for (const RingShape& r : list) n = std::max(n, r.Slices);
        return n;
    }();
    return most;
}

// The shape and its meshes are held by shared pointers inside the Build function, so they live as
// long as any copy of the prefab and all copies use the same meshes. Each call here makes a new
// set, so keep the prefab rather than asking for it again.
engine::Prefab RingTemplate(const RingShape& shape) {
    auto meshes = std::make_shared<RingMeshes>(MakeRingMeshes(shape));
    auto kept = std::make_shared<RingShape>(shape);
    engine::Prefab p;
    p.Name = shape.Name;
    p.Build = [kept, meshes](Scene& scene, Transform* parent) {
        return BuildRing(scene, parent, *kept, *meshes);
    };
    return p;
}

// The root stays still and holds the markers; only the Segment child turns, carrying the pickups
// and later the ring. The markers lie half a RING_SPACING above and below the ring, so platforms
// joined end to start have their rings exactly one spacing apart.
const engine::Prefab& PlatformTemplate() {
    static const engine::Prefab p{
        "Tower Platform", [](Scene& scene, Transform* parent) {
            GameObject* root = scene.CreateGameObject("Platform", parent);
            Marker(scene, "start", root->GetTransform(), Vector3(0, G::RING_SPACING / 2, 0));
            Marker(scene, "end", root->GetTransform(), Vector3(0, -G::RING_SPACING / 2, 0));
            GameObject* seg = scene.CreateGameObject("Segment", root->GetTransform());
            auto* rotate = seg->AddComponent<RotateBySpeedBehaviour>();
            rotate->Speed = TowerLook::Get().RotationSpeed;
            rotate->Delay = TowerLook::Get().RotationDelay;
            // The ring only turns about the tower's axis: its triggers are kept in its frame
            // (the pickups below, and the slices of the ring placed under it later).
            seg->AddComponent<engine::TurningFrame>()->ExpectedTriggers = PICKUPS + MaxRingSlices();
            // Pickups of one ring are siblings under one group: the
            // ball collects a group's diamonds together.
            GameObject* group = scene.CreateGameObject("Pickups", seg->GetTransform());
            GameObject* d1 =
                Pickup(scene, group->GetTransform(), "Diamond Pivot", "Diamond", "Diamond", 0.0f, true);
            GameObject* d2 = Pickup(scene, group->GetTransform(), "Second Diamond Pivot", "Diamond",
                                    "Diamond", 0.0f, true);
            GameObject* pu =
                Pickup(scene, group->GetTransform(), "Powerup Pivot", "Powerup", "Powerup", 0.0f, false);
            // Room for the ring placed under it when the platform comes out of the pool.
            seg->GetTransform()->ReserveChildren(seg->GetTransform()->ChildCount() + 1);
            auto* segment = seg->AddComponent<SegmentBehaviour>();
            // These are the pickups themselves, not their pivots; whatever places them has to go
            // one parent up to turn or show them.
            segment->Diamond = d1->GetTransform();
            segment->DiamondSecond = d2->GetTransform();
            segment->Powerup = pu->GetTransform();
            root->AddComponent<PlatformBehaviour>()->Segment = segment;
            return root;
        }};
    return p;
}

// Has markers and behaviour but no mesh or collider. Its origin is at its top end, unlike the
// platform and the finish, whose origins are in the middle.
const engine::Prefab& StartTemplate() {
    static const engine::Prefab p{"Tower Start", [](Scene& scene, Transform* parent) {
                                      GameObject* root = scene.CreateGameObject("Start", parent);
                                      Marker(scene, "start", root->GetTransform(), Vector3(0.0f));
                                      Marker(scene, "end", root->GetTransform(),
                                             Vector3(0, -G::START_LENGTH, 0));
                                      root->AddComponent<StartBehaviour>();
                                      return root;
                                  }};
    return p;
}

// Keeps drawing and collision on separate objects, so the disc can be hidden or its collider
// switched off independently. FinishBehaviour is added first because the objects made after it are
// stored in its fields, and the button needs a pointer to it.
const engine::Prefab& FinishTemplate() {
    static const engine::Prefab p{
        "Tower Finish", [](Scene& scene, Transform* parent) {
            const int layer = JumpPlatformLayer();
            const float half = G::FINISH_THICKNESS / 2.0f;
            GameObject* root = scene.CreateGameObject("Finish", parent);
            Transform* rt = root->GetTransform();
            Marker(scene, "start", rt, Vector3(0, half, 0));
            Marker(scene, "end", rt, Vector3(0, -half, 0));
            auto* finish = root->AddComponent<FinishBehaviour>();

            GameObject* main = scene.CreateGameObject("Main Part", rt);
            AddMesh(main, FinishDisc(), FinishMaterial());
            AddMeshSetter(main, SkinColorType::DefaultTower);
            finish->MainPart = main;

            GameObject* solid = scene.CreateGameObject("Finish Collider", rt);
            solid->Tag = "finish";
            solid->Layer = layer;
            // The ball bounces on the finish until the level ends: it can take every mark at once.
            solid->GetTransform()->ReserveChildren(SegmentBreakerBehaviour::MAX_PRELOADED_DECALS + 1);
            static const auto collision = ToCollisionMesh(*FinishDisc());
            solid->AddComponent<engine::MeshCollider>()->SetMesh(collision);
            GameObject* splash = scene.CreateGameObject("Finish Splash", solid->GetTransform());
            // With a rate of 0, the single burst of 24 particles is all that one play emits. They
            // live up to 0.8 seconds, and the limit of 48 leaves room for a second splash while
            // the first is still in the air.
            auto* splashPs = splash->AddComponent<engine::ParticleSystem>();
            splashPs->PlayOnAwake = false;
            splashPs->Loop = false;
            splashPs->Duration = 0.5f;
            splashPs->RateOverTime = 0.0f;
            splashPs->Bursts = {{0.0f, 24}};
            splashPs->StartLifetime = {0.4f, 0.8f};
            splashPs->StartSpeed = {3.0f, 6.0f};
            splashPs->StartSize = {0.15f, 0.3f};
            splashPs->Shape = engine::ParticleShape::Sphere;
            splashPs->Radius = 0.5f;
            splashPs->SetMaxParticles(48);
            splash->AddComponent<engine::ParticleSystemRenderer>();
            finish->FinishCollider = solid;

            // The button: a raised ring over the ball's lane; any touch presses it.
            GameObject* button = scene.CreateGameObject("Button", rt);
            static const auto buttonMesh = engine::Mesh::AnnularSector(
                G::BALL_LANE_RADIUS - 0.45f, G::BALL_LANE_RADIUS + 0.45f, 0.0f, 360.0f, 0.1f, 48);
            button->GetTransform()->SetLocalPosition(Vector3(0, half + 0.05f, 0));
            AddMesh(button, buttonMesh, ButtonMaterial());
            AddMeshSetter(button, SkinColorType::Ball);
            auto* trigger = button->AddComponent<engine::BoxCollider>();
            // The trigger is far larger than the drawn ring: as wide as the whole disc, and
            // reaching from the button's centre to 0.6 above it, since it is 0.6 high and centred
            // at 0.3. The ball presses the button wherever it comes down on the finish.
            trigger->SetSize(Vector3(2 * G::FINISH_OUTER_RADIUS, 0.6f, 2 * G::FINISH_OUTER_RADIUS));
            trigger->SetCenter(Vector3(0, 0.3f, 0));
            trigger->SetIsTrigger(true);
            button->AddComponent<FinishButtonBehaviour>()->Finish = finish;

            // The pieces it bursts into: sectors of the disc, hidden until the burst.
            static const auto pieceMesh =
                engine::Mesh::AnnularSector(0.0f, G::FINISH_OUTER_RADIUS, -360.0f / G::FINISH_PIECES / 2,
                                            360.0f / G::FINISH_PIECES, G::FINISH_THICKNESS, 6);
            static const auto pieceCollision = ToCollisionMesh(*pieceMesh);
            // Each piece's mesh is centred on +Z and turned into place, so together they tile the
            // disc without gaps. If there were 8, each would span 45 degrees and piece 2 would
            // cover 67.5 to 112.5.
            for (int i = 0; i < G::FINISH_PIECES; ++i) {
                GameObject* piece = scene.CreateGameObject("Piece " + std::to_string(i), rt);
                piece->GetTransform()->SetLocalRotation(
                    engine::Quat::Euler(0.0f, 360.0f / G::FINISH_PIECES * static_cast<float>(i), 0.0f));
                AddMesh(piece, pieceMesh, FinishMaterial());
                AddMeshSetter(piece, SkinColorType::DefaultTower);
                auto* c = piece->AddComponent<engine::MeshCollider>();
                c->SetMesh(pieceCollision);
                // A sector that starts at the centre and spans no more than 180 degrees is already
                // convex, so this doesn't change its outline. That holds as long as there are at
                // least two pieces.
                c->SetConvex(true);
                auto* body = piece->AddComponent<engine::Rigidbody>();
                // Holds the piece in its place in the disc; it has to stop being kinematic before
                // forces can throw it.
                body->SetIsKinematic(true);
                finish->Parts.push_back(body);
                piece->SetActive(false);
            }

            GameObject* particles = scene.CreateGameObject("Finish Particles", rt);
            particles->GetTransform()->SetLocalPosition(Vector3(0, 1.5f, 0));
            auto* ps = particles->AddComponent<engine::ParticleSystem>();
            ps->Loop = true;
            // At 12 a second and at most 1.8 seconds of life, about 22 particles are alive at
            // once, well under the limit of 64.
            ps->RateOverTime = 12.0f;
            ps->StartLifetime = {1.0f, 1.8f};
            ps->StartSpeed = {1.0f, 2.5f};
            ps->StartSize = {0.12f, 0.25f};
            ps->StartColor = Color(1.0f, 0.85f, 0.3f, 1.0f);
            ps->StartColor2 = Color(0.4f, 0.9f, 1.0f, 1.0f);
            ps->GravityModifier = 0.3f;
            ps->Shape = engine::ParticleShape::Cone;
            ps->Angle = 35.0f;
            ps->Radius = G::FINISH_OUTER_RADIUS;
            ps->SetMaxParticles(64);
            // Turns the cone's forward axis straight up, the reverse of the turn that points the
            // tower's root down.
            particles->GetTransform()->SetLocalRotation(engine::Quat::Euler(-90.0f, 0.0f, 0.0f));
            particles->AddComponent<engine::ParticleSystemRenderer>();
            particles->AddComponent<SkinColorSetterBehaviour>()->PSStartColorCT = SkinColorType::Ball;
            particles->SetActive(false);
            finish->FinishParticles = particles;

            // Lies level with the disc's top face and hangs from the finish's root, so hiding the
            // main disc doesn't hide the marks placed here.
            GameObject* decals = scene.CreateGameObject("Decals", rt);
            decals->GetTransform()->SetLocalPosition(Vector3(0, half, 0));
            finish->DecalsParent = decals->GetTransform();
            return root;
        }};
    return p;
}

// The shapes decide how many entries come out. With three shapes and start levels {1, 5}, the
// third shape gets level 0; a missing radius likewise becomes 0, and surplus values are ignored.
std::vector<SegmentsSettings> SettingsFor(const std::vector<RingShape>& shapes,
                                          const std::vector<int>& startLevels,
                                          const std::vector<float>& cylinderRadii) {
    std::vector<SegmentsSettings> out;
    out.reserve(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
        SegmentsSettings s;
        s.Segment = RingTemplate(shapes[i]);
        s.StartLevel = i < startLevels.size() ? startLevels[i] : 0;
        s.CylinderRadius = i < cylinderRadii.size() ? cylinderRadii[i] : 0.0f;
        s.DecalSizeY = shapes[i].Thickness;
        out.push_back(std::move(s));
    }
    return out;
}

TowerScene BuildTower(Scene& scene, const TowerBuildOptions& options) {
    TowerScene tower;
    // Called for its side effect: the layer is registered before anything else in the tower is set
    // up, and not first when a ring is built.
    JumpPlatformLayer();

    GameObject* difficultyObject = scene.CreateGameObject("Difficulty Manager");
    tower.difficulty = difficultyObject->AddComponent<DifficultyManager>();
    ApplyDefaultDifficulty(*tower.difficulty);

    GameObject* generatorObject = scene.CreateGameObject("Generation Manager");
    tower.generation = generatorObject->AddComponent<GenerationManager>();
    GenerationManager& gen = *tower.generation;
    gen.useObjectPool = options.useObjectPool;
    // The classic game rebuilds the tower for every level; endless generation is an experiment's.
    gen.endlessGeneration = false;
    gen.isFinishBasedOnDistance = true;
    gen.useLevelProgressForDistance = true;
    // Enough rings ahead to fill the view below the ball, few enough that a level start builds
    // about a dozen rings in its first frame instead of the whole level.
    gen.spawnDistance = 50.0f;

    GameObject* rootObject = scene.CreateGameObject("Tower Root");
    // The chain grows along the root's forward axis: straight down.
    rootObject->GetTransform()->SetRotation(engine::Quat::Euler(90.0f, 0.0f, 0.0f));
    tower.generationRoot = rootObject->GetTransform();

    GameObject* deletion = scene.CreateGameObject("Deletion Point", options.deletionParent);
    // Under a parent the point keeps a fixed offset from it and moves along with it; without one
    // it stays at the world's origin until something moves it.
    deletion->GetTransform()->SetLocalPosition(
        options.deletionParent ? Vector3(0.0f, TowerScene::DELETION_OFFSET, 0.0f) : Vector3(0.0f));
    tower.deletionPoint = deletion->GetTransform();
    gen.deletionPoint = tower.deletionPoint;

    GenerationBlock block;
    block.root = tower.generationRoot;
    GenerationRequirement req;
    req.fromLevel = 1;
    req.startPrefab = StartTemplate();
    req.finishPrefab = FinishTemplate();
    req.isRandomLevelBased = true;
    GenerationSettings platform;
    platform.prefab = PlatformTemplate();
    platform.appearChance = 1.0f;
    // The block is filled from the inside out, and each part is moved into its holder. Set
    // everything on platform, req and block before its push_back, because later changes would not
    // reach the manager.
    req.generationSettings.push_back(std::move(platform));
    block.generationRequirements.push_back(std::move(req));
    gen.generationBlocks.push_back(std::move(block));

    GameObject* segmentsObject = scene.CreateGameObject("Segments Manager");
    tower.segments = segmentsObject->AddComponent<SegmentsManager>();
    tower.segments->GenerationManager = tower.generation;
    ApplyDefaultSegments(*tower.segments);

    // Must come after all built-in values are set, or those would overwrite the loaded ones. The
    // results are ignored because a failed load leaves the values as they were. Generation has no
    // ApplyDefault function of its own: its built-in values are the ones assigned to gen above.
    if (options.loadData) {
        LoadDifficultyData(*tower.difficulty);
        LoadSegmentsData(*tower.segments);
        LoadGenerationData(gen);
    }

    GameObject* cylinder = scene.CreateGameObject("Cylinder");
    static const auto cylinderMesh = engine::Mesh::Cylinder(0.5f, 2.0f, 32);
    AddMesh(cylinder, cylinderMesh, CylinderMaterial());
    AddMeshSetter(cylinder, SkinColorType::DefaultTower);
    // The mesh has a radius of 0.5 and a height of 2, so doubling the radius for X and Z and using
    // the half height for Y gives the cylinder exactly its intended size.
    cylinder->GetTransform()->SetLocalScale(
        Vector3(2.0f * G::CYLINDER_RADIUS, G::CYLINDER_HALF_HEIGHT, 2.0f * G::CYLINDER_RADIUS));
    tower.cylinder = cylinder->GetTransform();
    tower.cylinderFollower = cylinder->AddComponent<CentreCylinderBehaviour>();
    // X and Z are locked and Y is not, so the cylinder can follow the target's height while it
    // stays on the tower's axis.
    tower.cylinderFollower->LockX = true;
    tower.cylinderFollower->LockZ = true;

    SetTowerTarget(tower, options.target);
    return tower;
}

// Gives the generator and the cylinder the same target, so that rings and column keep to one
// object. It can be called again once the target exists or changes; a part the tower doesn't have
// is skipped, and a null target is passed on as it is.
void SetTowerTarget(TowerScene& tower, Transform* target) {
    if (tower.generation) tower.generation->target = target;
    if (tower.cylinderFollower) tower.cylinderFollower->Target = target;
}

}  // namespace vornak::scene
