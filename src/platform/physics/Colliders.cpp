/*
 * Turns collider parameters into Bullet shapes and reports their changes to the physics world. A
 * setter that alters a shape parameter stores it and calls ShapeChanged, which marks the state
 * dirty and queues a resolve while the collider is registered; CreateShape and Volume then work
 * from the current fields at the scale they are given. Mesh colliders go through GetMeshShapeData,
 * which prepares tree, volume, centroid and hull points for a CollisionMesh and shares them
 * between its users. Awake has to come before the other lifecycle calls, which do nothing until it
 * has created the state.
 */
#include "platform/physics/Colliders.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsInternal.h"

namespace vornak::engine {

using physics_detail::ColliderState;
using physics_detail::FromBt;
using physics_detail::MeshShapeData;
using physics_detail::ToBt;

namespace {

// Floor for half extents and radii, so that a zero size or scale still gives a shape with positive
// dimensions.
constexpr float MIN_EXTENT = 1e-4f;
// Bullet pads a convex hull by its margin; this keeps the padding well below the library's default
// of 0.04.
constexpr float HULL_MARGIN = 0.005f;

float MaxAbs(const Vector3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// A scale component of zero would flatten a mesh to nothing (and divide by zero in its casts).
Vector3 SafeScale(const Vector3& s) {
    // The sign is kept so that a mirrored axis stays mirrored: -1e-9 becomes -1e-6, while 0
    // becomes 1e-6.
    auto fix = [](float v) { return std::fabs(v) < 1e-6f ? (v < 0 ? -1e-6f : 1e-6f) : v; };
    return Vector3(fix(s.x), fix(s.y), fix(s.z));
}

// Mesh shapes keep their shared triangle data alive for as long as they exist.
class SharedMeshShape final : public btScaledBvhTriangleMeshShape {
public:
    // Bases are constructed before members, so `d` is still filled when the tree is read from it
    // and is moved from only afterwards. The tree must exist, so callers test `valid` first.
    SharedMeshShape(std::shared_ptr<MeshShapeData> d, const btVector3& scale)
        : btScaledBvhTriangleMeshShape(d->bvh.get(), scale), data(std::move(d)) {}

private:
    std::shared_ptr<MeshShapeData> data;
};

class SharedHullShape final : public btConvexHullShape {
public:
    // Reads hullPoints[0], so the data must hold at least one point; `valid` is set only after the
    // points were filled. The stride is that of btVector3, which carries a fourth float beside x,
    // y and z.
    explicit SharedHullShape(std::shared_ptr<MeshShapeData> d)
        : btConvexHullShape(&d->hullPoints[0].x(), static_cast<int>(d->hullPoints.size()), sizeof(btVector3)),
          data(std::move(d)) {}

private:
    std::shared_ptr<MeshShapeData> data;
};

}  // namespace

// ---- value types ----

Rigidbody* RaycastHit::GetRigidbody() const {
    // Asked of the collider at call time, so the answer follows a later change of body; a hit
    // without a collider gives null.
    return collider ? collider->AttachedRigidbody() : nullptr;
}
Transform* RaycastHit::GetTransform() const {
    return collider ? collider->GetTransform() : nullptr;
}
Transform* Collision::GetTransform() const {
    return gameObject ? gameObject->GetTransform() : nullptr;
}

bool CollisionMesh::IsValid(std::string* why) const {
    auto fail = [&](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    if (indices.size() < 3) return fail("it has no triangle");
    for (const Vector3& p : positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return fail("a position is not finite");
    const size_t used = indices.size() / 3 * 3;
    for (size_t i = 0; i < used; ++i)
        if (indices[i] >= positions.size())
            return fail(fmt::format("index {} names vertex {} of {}", i, indices[i], positions.size()));
    return true;
}

// ---- shared mesh data ----

namespace physics_detail {

// The tree points into the triangle array, so it is released first, whatever order the members are
// declared in.
MeshShapeData::~MeshShapeData() {
    bvh.reset();
    triangles.reset();
}

// Looks the mesh up by address, not by content: two equal meshes at different addresses get
// separate data. The table has no lock, so calls must not overlap on different threads.
std::shared_ptr<MeshShapeData> GetMeshShapeData(const std::shared_ptr<const CollisionMesh>& mesh) {
    // Weak entries do not keep the data alive; it lasts as long as some shape or caller holds the
    // returned pointer, and a later request after that builds it again.
    static std::unordered_map<const CollisionMesh*, std::weak_ptr<MeshShapeData>> cache;
    if (auto it = cache.find(mesh.get()); it != cache.end())
        if (auto live = it->second.lock()) return live;
    // Forget what expired, so the table does not grow with every mesh ever cut.
    std::erase_if(cache, [](const auto& kv) { return kv.second.expired(); });

    auto data = std::make_shared<MeshShapeData>();
    data->mesh = mesh;
    cache[mesh.get()] = data;
    std::string why;
    if (!mesh->IsValid(&why)) {
        Log::Warningf("Collision mesh rejected ({}); colliders using it have no shape", why);
        // This result has no tree and no hull points, so callers must test `valid` before they use
        // anything in it.
        return data;
    }
    if (mesh->indices.size() % 3 != 0)
        Log::Warningf("Collision mesh has {} indices, not a multiple of 3; the last {} are ignored",
                      mesh->indices.size(), mesh->indices.size() % 3);
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "positions are handed to Bullet as packed floats");
    const auto& pos = mesh->positions;
    const auto& idx = mesh->indices;
    const int triangles = mesh->TriangleCount();

    btIndexedMesh part;
    part.m_numTriangles = triangles;
    // Bullet keeps these base pointers and copies neither indices nor positions. The mesh must
    // therefore outlive the tree, and its vectors must not be resized or edited meanwhile.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(idx.data());
    part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(uint32_t));
    part.m_numVertices = static_cast<int>(pos.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(pos.data());
    part.m_vertexStride = static_cast<int>(sizeof(Vector3));
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    data->triangles = std::make_unique<btTriangleIndexVertexArray>();
    data->triangles->addIndexedMesh(part, PHY_INTEGER);
    // The two flags ask for quantised node bounds and for the tree to be built right here.
    data->bvh = std::make_unique<btBvhTriangleMeshShape>(data->triangles.get(), true, true);

    // Signed volume and centroid of the closed surface (tetrahedra from the origin).
    double volume = 0.0;
    // Summed in double, because for a mesh far from the origin large positive and negative terms
    // nearly cancel.
    glm::dvec3 weighted(0.0);
    for (int t = 0; t < triangles; ++t) {
        const glm::dvec3 a(pos[idx[3 * t]]), b(pos[idx[3 * t + 1]]), c(pos[idx[3 * t + 2]]);
        // A sixth of the triple product is the signed volume of the tetrahedron (origin, a, b, c).
        // For the unit points on X, Y and Z it is 1/6, and the centroid is (a + b + c) / 4 =
        // (0.25, 0.25, 0.25).
        const double v = glm::dot(a, glm::cross(b, c)) / 6.0;
        volume += v;
        weighted += v * (a + b + c) / 4.0;
    }
    // Starts inverted so that the first point sets both corners. The loop walks the indices, so a
    // vertex that no index names does not widen the box.
    glm::vec3 mn(INFINITY), mx(-INFINITY);
    for (uint32_t i : idx) {
        mn = glm::min(mn, pos[i]);
        mx = glm::max(mx, pos[i]);
    }
    if (std::fabs(volume) > 1e-9) {
        if (volume < 0)
            Log::Warning(
                "Collision mesh is wound inside out (its faces point inwards); rays will miss it from "
                "outside");
        data->volume = static_cast<float>(std::fabs(volume));
        // Dividing by the signed volume cancels the sign in `weighted`, so either winding gives
        // the same centroid: -16 / -8 is 2, just as 16 / 8 is.
        data->centroid = Vector3(weighted / volume);
    } else {
        // Open or flat: spread the mass over its box instead.
        const Vector3 size = mx - mn;
        // A sheet of 2 x 0 x 3 gives volume 0 here, but its centroid is still the middle of the
        // box.
        data->volume = size.x * size.y * size.z;
        data->centroid = (mn + mx) * 0.5f;
    }

    // The hull needs each position once. Sorting brings equal points together, which std::unique
    // relies on; a cube of 12 triangles shrinks from 36 entries to 8. Positions are known to be
    // finite here, so the comparison is a proper ordering.
    std::vector<Vector3> unique;
    unique.reserve(idx.size());
    for (uint32_t i : idx) unique.push_back(pos[i]);
    std::sort(unique.begin(), unique.end(), [](const Vector3& l, const Vector3& r) {
        if (l.x != r.x) return l.x < r.x;
        if (l.y != r.y) return l.y < r.y;
        return l.z < r.z;
    });
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    data->hullPoints.reserve(unique.size());
    for (const Vector3& p : unique) data->hullPoints.push_back(ToBt(p));
    // Set last, once tree, volume and hull points are all in place, since the mesh collider
    // methods rely on this flag alone.
    data->valid = true;
    return data;
}

}  // namespace physics_detail

// ---- Collider ----

Collider::Collider() = default;

// The world works with raw pointers to the state, so it has to drop them before the unique_ptr
// frees it. A collider that never awoke has nothing to drop.
Collider::~Collider() {
    if (state && world) world->impl->ForgetCollider(state.get());
}

// Sets up the state once; a repeated call keeps the existing one, so pointers already handed to
// the world stay valid.
void Collider::Awake() {
    if (!state) {
        world = &GetScene()->GetSystem<PhysicsWorld>();
        state = std::make_unique<ColliderState>();
        state->owner = this;
        state->transform = GetTransform();
    }
}

void Collider::OnEnable() {
    if (state) world->impl->RegisterCollider(state.get());
}

void Collider::OnDisable() {
    if (state) world->impl->UnregisterCollider(state.get());
}

void Collider::OnDestroy() {
    if (state) world->impl->ForgetCollider(state.get());
}

// The shape itself does not depend on this flag, so only a resolve is queued and shapeDirty is
// left alone.
void Collider::SetIsTrigger(bool value) {
    if (isTrigger == value) return;
    isTrigger = value;
    if (state && state->registered) world->impl->QueueResolve(state.get());
}

// CreateShape does not read the centre, so moving it needs a resolve but no new shape.
void Collider::SetCenter(const Vector3& value) {
    if (center == value) return;
    center = value;
    if (state && state->registered) world->impl->QueueResolve(state.get());
}

// The dirty mark is set even while the collider is unregistered, so a change made while disabled
// is not lost. Before Awake there is no shape to outdate, and the fields already hold the new
// values.
void Collider::ShapeChanged() {
    if (!state) return;
    state->shapeDirty = true;
    if (state->registered) world->impl->QueueResolve(state.get());
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (!state || !state->registered) return nullptr;
    // Pending world changes are applied before `body` is read, or the answer could be the previous
    // body. This const query can therefore cause work in the world.
    world->impl->ApplyTopology();
    return state->body ? state->body->owner : nullptr;
}

Bounds Collider::WorldBounds() const {
    if (!state || !state->registered) return {};
    world->impl->ApplyTopology();
    // Tested after ApplyTopology, which may change mode and shape. A registered collider can still
    // lack a shape, for example a mesh collider without a mesh.
    if (state->mode == physics_detail::ColliderMode::None || !state->shape) return {};
    btVector3 mn, mx;
    state->shape->getAabb(world->impl->ColliderWorld(state.get()), mn, mx);
    Bounds b;
    b.SetMinMax(FromBt(mn), FromBt(mx));
    return b;
}

// ---- Box ----

void BoxCollider::SetSize(const Vector3& value) {
    if (size == value) return;
    size = value;
    ShapeChanged();
}

btCollisionShape* BoxCollider::CreateShape(const Vector3& scale, bool) const {
    // Bullet takes half extents. Size (2, 0, -1) at scale (1, 1, 2) gives (2, 0, -2), then (1, 0,
    // 1), and the floor lifts the flat axis to 1e-4.
    const Vector3 he = glm::max(glm::abs(size * scale) * 0.5f, Vector3(MIN_EXTENT));
    auto* box = new btBoxShape(ToBt(he));
    // A Bullet box holds its margin inside its extents, so a thin box needs a smaller one: a
    // thinnest half extent of 0.05 gives 0.025, while 1 gives the cap of 0.04.
    box->setMargin(std::min(0.04f, 0.5f * std::min({he.x, he.y, he.z})));
    return box;
}

float BoxCollider::Volume(const Vector3& scale) const {
    // No floor is applied here, so a box that is flat on one axis has volume 0 although its shape
    // has some thickness.
    const Vector3 s = glm::abs(size * scale);
    return s.x * s.y * s.z;
}

// ---- Sphere ----

void SphereCollider::SetRadius(float value) {
    if (radius == value) return;
    radius = value;
    ShapeChanged();
}

btCollisionShape* SphereCollider::CreateShape(const Vector3& scale, bool) const {
    // A sphere cannot be stretched along one axis, so radius 0.5 at scale (1, 3, 2) becomes 1.5
    // all round.
    return new btSphereShape(std::max(std::fabs(radius) * MaxAbs(scale), MIN_EXTENT));
}

float SphereCollider::Volume(const Vector3& scale) const {
    const float r = std::fabs(radius) * MaxAbs(scale);
    return 4.0f / 3.0f * Mathf::PI * r * r * r;
}

// ---- Capsule ----

void CapsuleCollider::SetRadius(float value) {
    if (radius == value) return;
    radius = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    if (height == value) return;
    height = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
    // CapsuleDims uses the direction as an index into the scale vector, so a value outside 0..2
    // must not be stored.
    if (value < 0 || value > 2) {
        Log::Warningf("CapsuleCollider on '{}': direction {} is not 0 (X), 1 (Y) or 2 (Z); it stays {}",
                      GetGameObject() ? GetGameObject()->Name : "?", value, direction);
        return;
    }
    if (direction == value) return;
    direction = value;
    ShapeChanged();
}

namespace {
// Cap radius and cylinder length of a capsule at a scale.
void CapsuleDims(float radius, float height, int axis, const Vector3& scale, float& r, float& cylinder) {
    const Vector3 s = glm::abs(scale);
    const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    // Radius 0.5 and height 2 along Y at scale (1, 2, 3): across is 3, so r is 1.5, and the
    // cylinder is 2 * 2 - 3 = 1. When the caps use up the whole height the cylinder is clamped to
    // 0 and the capsule becomes a sphere.
    r = std::max(std::fabs(radius) * across, MIN_EXTENT);
    cylinder = std::max(std::fabs(height) * s[axis] - 2.0f * r, 0.0f);
}
}  // namespace

btCollisionShape* CapsuleCollider::CreateShape(const Vector3& scale, bool) const {
    float r, cyl;
    CapsuleDims(radius, height, direction, scale, r, cyl);
    if (direction == 0) return new btCapsuleShapeX(r, cyl);
    if (direction == 2) return new btCapsuleShapeZ(r, cyl);
    // Bullet has one class per axis, and the plain one runs along Y. Its length argument excludes
    // the caps, hence `cyl` and not the full height.
    return new btCapsuleShape(r, cyl);
}

float CapsuleCollider::Volume(const Vector3& scale) const {
    float r, cyl;
    CapsuleDims(radius, height, direction, scale, r, cyl);
    // A cylinder plus two half spheres, from the same clamped dimensions as the shape.
    return Mathf::PI * r * r * cyl + 4.0f / 3.0f * Mathf::PI * r * r * r;
}

// ---- Mesh ----

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> value) {
    if (mesh == value) return;
    mesh = std::move(value);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool value) {
    if (convex == value) return;
    convex = value;
    ShapeChanged();
}

btCollisionShape* MeshCollider::CreateShape(const Vector3& scale, bool onDynamicBody) const {
    if (!mesh) return nullptr;
    std::shared_ptr<MeshShapeData> data = physics_detail::GetMeshShapeData(mesh);
    if (!data->valid) return nullptr;
    if (convex || onDynamicBody) {
        if (!convex)
            Log::Warningf(
                "MeshCollider on '{}': a concave mesh cannot be solid on a non-kinematic body; its convex "
                "hull is used instead",
                GetGameObject()->Name);
        auto* hull = new SharedHullShape(data);
        // The shared points stay unscaled and each hull carries its own scale, so colliders of
        // different sizes can use the same data.
        hull->setLocalScaling(ToBt(SafeScale(scale)));
        hull->setMargin(HULL_MARGIN);
        return hull;
    }
    return new SharedMeshShape(data, ToBt(SafeScale(scale)));
}

float MeshCollider::Volume(const Vector3& scale) const {
    if (!mesh) return 0.0f;
    std::shared_ptr<MeshShapeData> data = physics_detail::GetMeshShapeData(mesh);
    return data->valid ? data->volume * std::fabs(scale.x * scale.y * scale.z) : 0.0f;
}

Vector3 MeshCollider::Centroid(const Vector3& scale) const {
    if (!mesh) return Vector3(0.0f);
    std::shared_ptr<MeshShapeData> data = physics_detail::GetMeshShapeData(mesh);
    // The signed scale mirrors the centroid with the mesh: x = 1 at scale -2 lands at -2. Volume
    // takes the absolute product instead, so mirroring never makes it negative.
    return data->valid ? data->centroid * scale : Vector3(0.0f);
}

}  // namespace vornak::engine
