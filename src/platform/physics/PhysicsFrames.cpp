// Turning frames: the triggers below a TurningFrame are the children of one compound object whose
// broadphase box does not change while the frame turns about its up axis. Contacts still name the
// trigger that made them (each child shape carries its collider's slot) and queries test the
// triggers one by one, in the frame's space.

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsInternal.h"

namespace vornak::engine {

using physics_detail::FrameState;

TurningFrame::TurningFrame() = default;

TurningFrame::~TurningFrame() {
    if (state && world) world->impl->ForgetFrame(state.get());
}

void TurningFrame::Awake() {
    if (state) return;
    world = &GetScene()->GetSystem<PhysicsWorld>();
    state = std::make_unique<FrameState>();
    state->owner = this;
    state->transform = GetTransform();
    if (ExpectedTriggers > 0) {
        state->members.reserve(static_cast<size_t>(ExpectedTriggers));
        state->compound.Reserve(ExpectedTriggers);
    }
}

void TurningFrame::OnEnable() {
    if (state) world->impl->RegisterFrame(state.get());
}

void TurningFrame::OnDisable() {
    if (state) world->impl->UnregisterFrame(state.get());
}

void TurningFrame::OnDestroy() {
    if (state) world->impl->ForgetFrame(state.get());
}

int TurningFrame::MemberCount() const {
    if (!state) return 0;
    world->impl->ApplyTopology();
    return static_cast<int>(state->members.size());
}

namespace physics_detail {

void SpinCompound::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
    // The children's box in the frame, turned all the way round the frame's up axis: a cylinder
    // whose radius reaches the box's farthest corner from the axis.
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    if (getNumChildShapes() > 0) {
        lo = m_localAabbMin;
        hi = m_localAabbMax;
    }
    const btScalar rx = std::max(std::fabs(lo.x()), std::fabs(hi.x()));
    const btScalar rz = std::max(std::fabs(lo.z()), std::fabs(hi.z()));
    const btScalar radius = std::sqrt(rx * rx + rz * rz);
    const btVector3 axis = t.getBasis().getColumn(1);
    const btVector3 bottom = t * btVector3(0, lo.y(), 0);
    const btVector3 top = t * btVector3(0, hi.y(), 0);
    btVector3 reach;
    for (int i = 0; i < 3; ++i) reach[i] = radius * std::sqrt(std::max(btScalar(0), 1 - axis[i] * axis[i]));
    const btVector3 margin(getMargin(), getMargin(), getMargin());
    aabbMin = bottom;
    aabbMin.setMin(top);
    aabbMax = bottom;
    aabbMax.setMax(top);
    aabbMin -= reach + margin;
    aabbMax += reach + margin;
}

// ---- registration ----

void WorldImpl::QueueSubtree(Component* root) {
    scratchColliders.clear();
    root->GetComponentsInChildren<Collider>(scratchColliders);
    for (Collider* c : scratchColliders)
        if (c->state && c->state->registered) QueueResolve(c->state.get());
    scratchColliders.clear();
}

void WorldImpl::RegisterFrame(FrameState* f) {
    if (f->registered) return;
    f->registered = true;
    frames.push_back(f);
    QueueFrame(f);
    QueueSubtree(f->owner);
}

void WorldImpl::UnregisterFrame(FrameState* f) {
    if (!f->registered) return;
    f->registered = false;
    EraseValue(frames, f);
    // Its triggers go on their own (or under another frame) at the next topology pass.
    while (!f->members.empty()) {
        ColliderState* m = f->members.back();
        Detach(m);
        QueueResolve(m);
    }
    QueueFrame(f);
}

void WorldImpl::ForgetFrame(FrameState* f) {
    UnregisterFrame(f);
    if (f->queued) {
        EraseValue(frameQueue, f);
        f->queued = false;
    }
    if (f->inWorld) {
        world->removeCollisionObject(&f->object);
        f->inWorld = false;
    }
}

void WorldImpl::QueueFrame(FrameState* f) {
    topologyDirty = true;
    if (f->queued) return;
    f->queued = true;
    frameQueue.push_back(f);
}

// ---- topology ----

FrameState* WorldImpl::FindFrame(ColliderState* c) const {
    for (Transform* t = c->transform; t; t = t->Parent()) {
        if (TurningFrame* tf = t->GetGameObject()->GetComponent<TurningFrame>())
            if (tf->state && tf->state->registered) return tf->state.get();
    }
    return nullptr;
}

bool WorldImpl::FrameSignature(const ColliderState* c, uint64_t& signature) {
    // Monotonic counters: their sum moves whenever any of them does.
    uint64_t sum = 0;
    const Transform* end = c->frame->transform;
    const Transform* t = c->transform;
    for (; t && t != end; t = t->Parent()) sum += t->LocalVersion();
    signature = sum;
    return t == end;
}

void WorldImpl::JoinFrame(ColliderState* c) {
    InsertBySerial(c->frame->members, c);
    QueueFrame(c->frame);
}

void WorldImpl::LeaveFrame(ColliderState* c) {
    FrameState* f = c->frame;
    EraseValue(f->members, c);
    // Out of the compound at once: the shape may be freed before the frame is rebuilt.
    if (c->shape) f->compound.removeChildShape(c->shape.get());
    QueueFrame(f);
    c->frame = nullptr;
}

btTransform WorldImpl::FramePose(const FrameState* f) const {
    const Transform* t = f->transform;
    return btTransform(ToBt(t->Rotation()), ToBt(t->Position()));
}

ColliderState* WorldImpl::MemberForSlot(FrameState* f, int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return nullptr;
    ColliderState* c = slots[static_cast<size_t>(slot)];
    return c && c->frame == f ? c : nullptr;
}

void WorldImpl::RebuildFrame(FrameState* f) {
    while (f->compound.getNumChildShapes() > 0)
        f->compound.removeChildShapeByIndex(f->compound.getNumChildShapes() - 1);
    const btTransform pose = FramePose(f);
    const btTransform toFrame = pose.inverse();
    ObjRecord& rec = f->rec;
    rec.kind = ObjKind::Trigger;
    rec.collider = nullptr;
    rec.body = nullptr;
    rec.frame = f;
    rec.layerBits = 0;
    rec.collideMask = 0;
    rec.concaveOnly = true;
    rec.awake = false;
    int index = 0;
    for (ColliderState* m : f->members) {
        m->localToBody = toFrame * ColliderWorld(m);
        m->childIndex = index++;
        f->compound.addChildShape(m->localToBody, m->shape.get());
        m->shape->getAabb(m->localToBody, m->frameBounds[0], m->frameBounds[1]);
        FrameSignature(m, m->frameSignature);
        m->poseVersion = m->transform->PoseVersion();
        rec.layerBits |= 1u << m->layer;
        rec.collideMask |= layerMatrix[m->layer];
        rec.concaveOnly = rec.concaveOnly && m->concave;
        rec.awake = rec.awake || (m->body && !m->body->Dynamic());
    }
    f->compound.recalculateLocalAabb();
    rec.live = f->registered && !f->members.empty();
    btCollisionObject* obj = &f->object;
    obj->setCollisionShape(&f->compound);
    obj->setWorldTransform(pose);
    obj->setInterpolationWorldTransform(pose);
    f->poseVersion = f->transform->PoseVersion();
    f->boxOrigin = pose.getOrigin();
    f->boxAxis = pose.getBasis().getColumn(1);
    if (!f->inWorld) {
        if (!rec.live) return;
        // The contact callback names the trigger behind each point; a trigger of the ball's own
        // object carries no flag that would ask for it, so the frame asks.
        obj->setCollisionFlags((obj->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE |
                               btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        obj->setUserPointer(&f->rec);
        world->addCollisionObject(obj, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // Not simulated: Bullet skips its box refresh, and we refresh it when the frame moves.
        obj->forceActivationState(ISLAND_SLEEPING);
        f->inWorld = true;
        return;
    }
    // Out of the world while empty, as single colliders are; object and compound are kept for
    // when the pooled ring comes back.
    if (!rec.live) {
        world->removeCollisionObject(obj);
        f->inWorld = false;
    } else {
        world->updateSingleAabb(obj);
    }
}

// ---- sync ----

void WorldImpl::SyncFrame(FrameState* f, bool full) {
    if (!f->inWorld || !f->rec.live || f->queued) return;
    bool inside = false;  // something moved within the frame
    // A query after the tower turned: nothing below the frame moved, so no member has news.
    const uint64_t below = f->transform->MovesBelow();
    const bool look = full || below != f->movesBelowSeen;
    f->movesBelowSeen = below;
    for (size_t i = 0; look && i < f->members.size(); ++i) {
        ColliderState* m = f->members[i];
        const Transform* t = m->transform;
        if (full && (t->Parent() != m->parentSeen || SafeLayer(m->owner->GetGameObject()) != m->layer)) {
            QueueResolve(m);
            continue;
        }
        // Queries sync many times a frame: a trigger whose world pose did not change has nothing to
        // tell. A turn changes every member's, and only the walk up to the frame tells it from a move.
        const uint64_t pv = t->PoseVersion();
        if (pv == m->poseVersion) continue;
        m->poseVersion = pv;
        uint64_t signature = 0;
        if (!FrameSignature(m, signature)) {
            QueueResolve(m);  // no longer below the frame
            continue;
        }
        if (signature == m->frameSignature) continue;
        m->frameSignature = signature;
        if (t->LossyScale() != m->scale) {
            QueueResolve(m);
            continue;
        }
        inside = true;
    }
    const uint64_t v = f->transform->PoseVersion();
    if (v == f->poseVersion && !inside) return;
    f->poseVersion = v;
    const btTransform pose = FramePose(f);
    btCollisionObject* obj = &f->object;
    obj->setWorldTransform(pose);
    if (inside) {
        const btTransform toFrame = pose.inverse();
        for (ColliderState* m : f->members) {
            const btTransform rel = toFrame * ColliderWorld(m);
            if (NearlyEqual(rel, m->localToBody)) continue;
            m->localToBody = rel;
            f->compound.updateChildTransform(m->childIndex, rel, false);
            m->shape->getAabb(rel, m->frameBounds[0], m->frameBounds[1]);
        }
        f->compound.recalculateLocalAabb();
    }
    const btVector3 axis = pose.getBasis().getColumn(1);
    if (inside || pose.getOrigin() != f->boxOrigin || axis != f->boxAxis) {
        f->boxOrigin = pose.getOrigin();
        f->boxAxis = axis;
        world->updateSingleAabb(obj);
    }
    ++movedLastSync;
}

}  // namespace physics_detail
}  // namespace vornak::engine
