#include "ball/MoveOnTopOfSegmentBehaviour.h"

#include "core/VornakManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "tower/SegmentBehaviour.h"

namespace vornak {

using engine::Vector3;

namespace {
// The zero vector is the "nothing there" answer of the probes, so only an exact zero counts.
bool IsZero(const Vector3& v) {
    return glm::length(v) == 0.0f;
}

float HeightOf(const engine::Ref<SegmentBehaviour>& s) {
    return s->GetTransform()->Position().y;
}
}  // namespace

void MoveOnTopOfSegmentBehaviour::Awake() {
    thisRigidbody = GetComponent<engine::Rigidbody>();
    thisTransform = GetTransform();
    // The layer is the game's own: named here if the tower has not named it yet, so the mask
    // is never empty because of the order things wake in.
    const int layer = engine::LayerMask::AddLayer(JUMP_PLATFORM_LAYER);
    raycastLayerMask = layer >= 0 ? 1 << layer : 0;
}

void MoveOnTopOfSegmentBehaviour::FixedUpdate() {
    if (MoveZ || MoveY) MoveOnTopOfSegment(MoveZ, MoveY);
}

std::vector<engine::Ref<SegmentBehaviour>>* MoveOnTopOfSegmentBehaviour::Segments() const {
    VornakManager* vm = VornakManager::Instance();
    return vm ? &vm->Segments : nullptr;
}

SegmentBehaviour* MoveOnTopOfSegmentBehaviour::GetTopSegment() {
    std::vector<engine::Ref<SegmentBehaviour>>* list = Segments();
    if (!list) return nullptr;
    std::erase_if(*list, [](const engine::Ref<SegmentBehaviour>& s) { return !s; });
    // Insertion sort, highest first: the list is almost always in order already (rings are
    // added from the top down), so this is one pass, and it never allocates.
    for (size_t i = 1; i < list->size(); ++i) {
        engine::Ref<SegmentBehaviour> item = (*list)[i];
        const float h = HeightOf(item);
        size_t j = i;
        while (j > 0 && HeightOf((*list)[j - 1]) < h) {
            (*list)[j] = (*list)[j - 1];
            --j;
        }
        (*list)[j] = item;
    }
    return list->empty() ? nullptr : list->front().Get();
}

Vector3 MoveOnTopOfSegmentBehaviour::RaycastSegment(const Vector3& fromPosition, const Vector3& to) {
    Vector3 result(0.0f);
    ++raysThisProbe;
    const Vector3 direction = to - fromPosition;
    if (IsZero(direction)) return result;
    engine::Scene* scene = GetScene();
    engine::PhysicsWorld* world = scene ? scene->FindSystem<engine::PhysicsWorld>() : nullptr;
    if (!world) return result;
    raycastRay = engine::Ray(fromPosition, direction);
    const int n =
        world->RaycastAll(raycastRay, raycasts.data(), RAYCAST_CAPACITY, RAYCAST_DISTANCE, raycastLayerMask);
    float best = 0.0f;
    for (int i = 0; i < n; ++i) {
        const Vector3& point = raycasts[static_cast<size_t>(i)].point;
        const Vector3 d = point - fromPosition;
        const float sq = glm::dot(d, d);
        if (i == 0 || sq < best) {
            best = sq;
            result = point;
        }
    }
    return result;
}

Vector3 MoveOnTopOfSegmentBehaviour::GetSphereLandPoint() {
    raysThisProbe = 0;
    SegmentBehaviour* top = GetTopSegment();
    if (!top) {
        lastRaycastCount = 0;
        return Vector3(0.0f);
    }
    const Vector3 s = top->GetTransform()->Position();
    const float zBack = s.z - 10.0f;
    const Vector3 ball = thisTransform ? thisTransform->Position() : GetTransform()->Position();

    // The nearest hit of a ray down from well above the ball is the highest surface under it.
    Vector3 d = RaycastSegment(ball + Vector3(0.0f, 5.0f, 0.0f), ball - Vector3(0.0f, 1.0f, 0.0f));
    const bool surfaceFound = !IsZero(d);
    float y = surfaceFound ? d.y - 0.1f : s.y;

    // Two rays across the segment's depth, one from the axis outwards and one back in; their
    // midpoint is the middle of the part. A gap at that height is retried a little higher, twice.
    Vector3 a(0.0f), b(0.0f);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) y += 0.5f;
        a = RaycastSegment(Vector3(s.x, y, s.z), Vector3(s.x, y, zBack));
        b = RaycastSegment(Vector3(s.x, y, zBack), Vector3(s.x, y, s.z));
        if (!IsZero(a) && !IsZero(b)) break;
    }
    const Vector3 m = (a + b) / 2.0f;

    if (!surfaceFound) d = RaycastSegment(m + Vector3(0.0f, 5.0f, 0.0f), m);
    lastRaycastCount = raysThisProbe;
    return Vector3(m.x, d.y, m.z);
}

void MoveOnTopOfSegmentBehaviour::MoveOnTopOfSegment(bool moveZ, bool moveY) {
    engine::Transform* t = thisTransform ? thisTransform.Get() : GetTransform();
    const Vector3 p = t->Position();
    const Vector3 land = GetSphereLandPoint();
    float targetY = p.y;
    if (moveY) {
        if (engine::Rigidbody* rb = thisRigidbody.Get()) {
            Vector3 v = rb->Velocity();
            v.y = 0.0f;
            rb->SetVelocity(v);
        }
        float surface = land.y;
        // Held over a gap, the ball went down through it onto the ring below; once the ring
        // turns its part back over the ball, the probe from above finds that part first. The
        // ball stands on what lies under it, not on the ring it has left.
        if (!IsZero(land) && surface > p.y + PASSED_SURFACE_RISE) {
            const Vector3 under = RaycastSegment(p + Vector3(0.0f, PASSED_SURFACE_RISE, 0.0f), p);
            surface = IsZero(under) ? p.y - SegmentOffsetY : under.y;
        }
        targetY = surface + SegmentOffsetY;
    }
    if (!IsZero(land)) t->SetPosition(Vector3(p.x, targetY, moveZ ? land.z : p.z));
}

}  // namespace vornak
