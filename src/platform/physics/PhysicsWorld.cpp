#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsInternal.h"

namespace vornak::engine {
namespace physics_detail {
namespace {

// Bullet's own heap use goes through operator new, so that the engine's allocation counter sees
// it too. Outside sanitizer builds its small blocks (broadphase nodes and proxies, pairs, arrays)
// are also recycled: they come and go whenever pooled objects are switched on and off or settle,
// and a running level should not touch the heap for that. Freed blocks wait for reuse on a free
// list per size; the lists only grow to the peak the game reaches.
#if defined(__SANITIZE_ADDRESS__)
void* BulletAlloc(size_t size) {
    return ::operator new(size);
}
void BulletFree(void* p) {
    ::operator delete(p);
}
#else
class BlockRecycler {
public:
    void* Alloc(size_t size) {
        const size_t cls = std::max<size_t>(1, (size + BLOCK - 1) / BLOCK);
        if (cls > CLASSES) {
            auto* h = static_cast<Header*>(::operator new(size + sizeof(Header)));
            h->cls = 0;
            return h + 1;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (void* p = free[cls - 1]) {
                free[cls - 1] = *static_cast<void**>(p);
                return p;
            }
        }
        auto* h = static_cast<Header*>(::operator new(cls* BLOCK + sizeof(Header)));
        h->cls = static_cast<uint32_t>(cls);
        return h + 1;
    }
    void Free(void* p) {
        if (!p) return;
        Header* h = static_cast<Header*>(p) - 1;
        if (h->cls == 0) {
            ::operator delete(h);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        *static_cast<void**>(p) = free[h->cls - 1];
        free[h->cls - 1] = p;
    }

private:
    static constexpr size_t BLOCK = 32;
    static constexpr size_t CLASSES = 16;  // blocks up to 512 bytes are recycled
    struct alignas(16) Header {
        uint32_t cls;
    };
    std::mutex mutex;
    void* free[CLASSES] = {};
};

BlockRecycler& Recycler() {
    static BlockRecycler* r = new BlockRecycler;  // lives as long as Bullet's memory may
    return *r;
}
void* BulletAlloc(size_t size) {
    return Recycler().Alloc(size);
}
void BulletFree(void* p) {
    Recycler().Free(p);
}
#endif

void InstallBulletAllocator() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(BulletAlloc, BulletFree);
        return true;
    }();
    (void)installed;
}

// Slot of the collider whose shape made a contact: the nearest wrapper up the chain that carries
// one (a triangle of a mesh is wrapped inside the mesh's wrapper, a compound child inside the
// compound's).
int SlotOf(const btCollisionObjectWrapper* w) {
    for (; w; w = w->m_parent) {
        int slot = w->getCollisionShape()->getUserIndex();
        if (slot >= 0) return slot;
    }
    return -1;
}

bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                    const btCollisionObjectWrapper* w1, int, int) {
    cp.m_index0 = SlotOf(w0);
    cp.m_index1 = SlotOf(w1);
    return false;
}

bool NearlyEqual(const btTransform& a, const btTransform& b) {
    const float eps = 1e-6f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    for (int r = 0; r < 3; ++r)
        if ((a.getBasis()[r] - b.getBasis()[r]).length2() > eps * eps) return false;
    return true;
}

template <typename T>
void EraseValue(std::vector<T*>& v, T* value) {
    auto it = std::find(v.begin(), v.end(), value);
    if (it != v.end()) v.erase(it);
}

template <typename T>
void InsertBySerial(std::vector<T*>& v, T* value) {
    auto it = std::lower_bound(v.begin(), v.end(), value,
                               [](const T* a, const T* b) { return a->serial < b->serial; });
    v.insert(it, value);
}

}  // namespace

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    auto* ra = static_cast<const ObjRecord*>(a->getUserPointer());
    auto* rb = static_cast<const ObjRecord*>(b->getUserPointer());
    if (!ra || !rb) return btCollisionDispatcher::needsCollision(a, b);
    if (!WorldImpl::RecordActive(ra) && !WorldImpl::RecordActive(rb)) return false;
    return world->PairAllowed(ra, rb);
}

bool FilterCallback::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a =
        static_cast<const ObjRecord*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b =
        static_cast<const ObjRecord*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!a || !b) return false;
    return world->PairAllowed(a, b);
}

int SafeLayer(const GameObject* go) {
    return go->Layer >= 0 && go->Layer < 32 ? go->Layer : 0;
}

WorldImpl::WorldImpl(PhysicsWorld* o) : owner(o) {
    InstallBulletAllocator();
    gContactAddedCallback = OnContactAdded;
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(config.get(), this);
    broadphase = std::make_unique<btDbvtBroadphase>();
    // Moved proxies are paired in one tree-against-tree pass per step rather than one by one.
    broadphase->m_deferedcollide = true;
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get());
    world->setGravity(ToBt(gravity));
    // We update the boxes of what moved ourselves; Bullet only refreshes the active bodies.
    world->setForceUpdateAllAabbs(false);
    filter.world = this;
    world->getPairCache()->setOverlapFilterCallback(&filter);
    for (auto& row : layerMatrix) row = ~0u;
    stack.reserve(512);
    hits.reserve(256);
    overlaps.reserve(256);
    raw.reserve(256);
    points.reserve(256);
    mirrored.reserve(64);
    current.reserve(64);
    active.reserve(64);
    pendingExits.reserve(64);
    exitsNow.reserve(64);
    events.reserve(128);
    scratchColliders.reserve(64);
}

WorldImpl::~WorldImpl() {
    // Components outlive nothing here: the scene destroys its objects before its systems. Anything
    // still registered (a world torn down on its own) is taken out of Bullet before Bullet goes.
    for (ColliderState* s : slots) {
        if (!s) continue;
        if ((s->inWorld || s->parked) && s->object) world->removeCollisionObject(s->object.get());
        s->inWorld = s->parked = false;
        s->registered = false;
    }
    for (BodyState* b : worldBodies) world->removeRigidBody(b->body.get());
    world.reset();
}

// ---- registration ----

void WorldImpl::RegisterCollider(ColliderState* c) {
    if (c->registered) return;
    if (c->slot < 0) {
        if (!freeSlots.empty()) {
            c->slot = freeSlots.back();
            freeSlots.pop_back();
            slots[static_cast<size_t>(c->slot)] = c;
        } else {
            c->slot = static_cast<int>(slots.size());
            slots.push_back(c);
        }
    }
    c->registered = true;
    c->serial = nextSerial++;
    QueueResolve(c);
}

void WorldImpl::UnregisterCollider(ColliderState* c) {
    if (!c->registered) return;
    c->registered = false;
    ForgetPairsOf(c->serial);
    Detach(c);
}

void WorldImpl::ForgetCollider(ColliderState* c) {
    UnregisterCollider(c);
    if (c->parked) {
        world->removeCollisionObject(c->object.get());
        c->parked = false;
    }
    if (c->queued) {
        EraseValue(resolveQueue, c);
        c->queued = false;
    }
    if (c->slot >= 0) {
        slots[static_cast<size_t>(c->slot)] = nullptr;
        freeSlots.push_back(c->slot);
        c->slot = -1;
    }
    c->object.reset();
    c->shape.reset();
}

void WorldImpl::RegisterBody(BodyState* b) {
    if (b->registered) return;
    b->registered = true;
    b->serial = nextSerial++;
    QueueRebuild(b);
    QueueSubtree(b);
}

void WorldImpl::UnregisterBody(BodyState* b) {
    if (!b->registered) return;
    b->registered = false;
    // Its colliders look for another body (or become static) at the next topology pass.
    while (!b->parts.empty()) {
        ColliderState* p = b->parts.back();
        Detach(p);
        QueueResolve(p);
    }
    while (!b->triggers.empty()) {
        ColliderState* t = b->triggers.back();
        Detach(t);
        QueueResolve(t);
    }
    TakeBodyOut(b);
    b->hasMovePosition = b->hasMoveRotation = b->moveTargetActive = false;
    QueueRebuild(b);
}

void WorldImpl::ForgetBody(BodyState* b) {
    UnregisterBody(b);
    if (b->queued) {
        EraseValue(rebuildQueue, b);
        b->queued = false;
    }
}

void WorldImpl::QueueResolve(ColliderState* c) {
    topologyDirty = true;
    if (c->queued) return;
    c->queued = true;
    resolveQueue.push_back(c);
}

void WorldImpl::QueueRebuild(BodyState* b) {
    topologyDirty = true;
    if (b->queued) return;
    b->queued = true;
    rebuildQueue.push_back(b);
}

void WorldImpl::QueueSubtree(BodyState* b) {
    scratchColliders.clear();
    b->owner->GetComponentsInChildren<Collider>(scratchColliders);
    for (Collider* c : scratchColliders)
        if (c->state && c->state->registered) QueueResolve(c->state.get());
    scratchColliders.clear();
}

// ---- topology ----

void WorldImpl::ApplyTopology() {
    if (!topologyDirty) return;
    topologyDirty = false;
    for (size_t i = 0; i < resolveQueue.size(); ++i) {
        ColliderState* c = resolveQueue[i];
        c->queued = false;
        if (c->registered) Resolve(c);
    }
    resolveQueue.clear();
    for (size_t i = 0; i < rebuildQueue.size(); ++i) {
        BodyState* b = rebuildQueue[i];
        b->queued = false;
        RebuildBody(b);
    }
    rebuildQueue.clear();
}

BodyState* WorldImpl::FindBody(ColliderState* c) const {
    for (Transform* t = c->transform; t; t = t->Parent()) {
        if (Rigidbody* rb = t->GetGameObject()->GetComponent<Rigidbody>())
            if (rb->state && rb->state->registered) return rb->state.get();
    }
    return nullptr;
}

void WorldImpl::Resolve(ColliderState* c) {
    Detach(c);
    Collider* col = c->owner;
    GameObject* go = col->GetGameObject();
    Transform* t = col->GetTransform();
    BodyState* body = FindBody(c);
    c->parentSeen = t->Parent();
    c->ownBody = go->GetComponent<Rigidbody>() != nullptr;
    if (go->Layer < 0 || go->Layer >= 32)
        Log::Warningf("'{}' is on layer {}, outside 0..31; its collider acts as if on layer 0", go->Name,
                      go->Layer);
    c->layer = SafeLayer(go);
    const bool forDynamic = !col->isTrigger && body && body->Dynamic();
    const Vector3 scale = t->LossyScale();
    if (c->shapeDirty || !c->shape || scale != c->scale || forDynamic != c->builtForDynamic) {
        c->scale = scale;
        BuildShape(c, forDynamic);
    }
    c->body = body;
    if (!c->shape)
        c->mode = ColliderMode::None;
    else if (col->isTrigger)
        c->mode = ColliderMode::Trigger;
    else
        c->mode = body ? ColliderMode::Part : ColliderMode::Static;
    Attach(c);
}

void WorldImpl::BuildShape(ColliderState* c, bool forDynamic) {
    c->shapeDirty = false;
    c->builtForDynamic = forDynamic;
    if (c->parked) {
        world->removeCollisionObject(c->object.get());
        c->parked = false;
    }
    if (c->object) c->object->setCollisionShape(nullptr);
    c->shape.reset(c->owner->CreateShape(c->scale, forDynamic));
    if (!c->shape) return;
    c->shape->setUserIndex(c->slot);
    c->concave = c->shape->isConcave();
    c->volume = c->owner->Volume(c->scale);
    c->centroid = c->owner->Centroid(c->scale);
}

void WorldImpl::Detach(ColliderState* c) {
    if (c->inWorld) RemoveSingle(c);
    if (BodyState* b = c->body) {
        auto it = std::find(b->parts.begin(), b->parts.end(), c);
        if (it != b->parts.end()) {
            b->parts.erase(it);
            // Out of Bullet's hands at once: the shape may be freed before the body is rebuilt.
            TakeBodyOut(b);
            b->body->setCollisionShape(&emptyShape);
            if (c->shape) b->compound->removeChildShape(c->shape.get());
            QueueRebuild(b);
        }
        EraseValue(b->triggers, c);
    }
    c->body = nullptr;
    c->mode = ColliderMode::None;
    c->childIndex = -1;
}

void WorldImpl::Attach(ColliderState* c) {
    switch (c->mode) {
        case ColliderMode::None:
            return;
        case ColliderMode::Static:
        case ColliderMode::Trigger:
            AddSingle(c);
            if (c->mode == ColliderMode::Trigger && c->body) InsertBySerial(c->body->triggers, c);
            break;
        case ColliderMode::Part:
            InsertBySerial(c->body->parts, c);
            QueueRebuild(c->body);
            break;
    }
    c->poseVersion = c->transform->PoseVersion();
}

void WorldImpl::RefreshRecord(ColliderState* c) {
    c->rec.kind = c->mode == ColliderMode::Trigger ? ObjKind::Trigger : ObjKind::Static;
    c->rec.collider = c;
    c->rec.body = c->mode == ColliderMode::Trigger ? c->body : nullptr;
    c->rec.layerBits = 1u << c->layer;
    c->rec.collideMask = layerMatrix[c->layer];
    c->rec.concaveOnly = c->concave;
    c->rec.live = true;
}

void WorldImpl::AddSingle(ColliderState* c) {
    if (!c->object) c->object = std::make_unique<btCollisionObject>();
    btCollisionObject* obj = c->object.get();
    obj->setCollisionShape(c->shape.get());
    int flags = obj->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (c->mode == ColliderMode::Trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT;
    else
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    obj->setCollisionFlags(flags);
    obj->setFriction(0.6f);
    obj->setRestitution(0.0f);
    RefreshRecord(c);
    obj->setUserPointer(&c->rec);
    const btTransform w = ColliderWorld(c);
    obj->setWorldTransform(w);
    obj->setInterpolationWorldTransform(w);
    if (c->parked) {
        // Back from the car park: a fresh box puts it among the moving proxies, which are paired
        // against everything at the next step.
        c->parked = false;
        world->updateSingleAabb(obj);
    } else {
        world->addCollisionObject(obj, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    // Not simulated: Bullet skips its box refresh, and we refresh it when the transform moves.
    obj->forceActivationState(ISLAND_SLEEPING);
    c->inWorld = true;
    singles.push_back(c);
}

void WorldImpl::RemoveSingle(ColliderState* c) {
    // Parked rather than removed: pooled objects come and go all level long, and taking a proxy
    // out of the broadphase and back costs allocations. A parked object pairs with nothing and
    // queries pass it by.
    c->rec.live = false;
    world->getPairCache()->removeOverlappingPairsContainingProxy(c->object->getBroadphaseHandle(),
                                                                 dispatcher.get());
    EraseValue(singles, c);
    c->inWorld = false;
    c->parked = true;
}

void WorldImpl::TakeBodyOut(BodyState* b) {
    if (b->inWorld) {
        world->removeRigidBody(b->body.get());
        EraseValue(worldBodies, b);
        b->inWorld = false;
    }
    if (b->free) {
        EraseValue(freeBodies, b);
        b->free = false;
    }
}

void WorldImpl::ApplyFactors(BodyState* b) {
    const RigidbodyConstraints k = b->owner->constraints;
    auto axis = [&](RigidbodyConstraints f) { return HasFlag(k, f) ? 0.0f : 1.0f; };
    btRigidBody* rb = b->body.get();
    rb->setLinearFactor(btVector3(axis(RigidbodyConstraints::FreezePositionX),
                                  axis(RigidbodyConstraints::FreezePositionY),
                                  axis(RigidbodyConstraints::FreezePositionZ)));
    rb->setAngularFactor(btVector3(axis(RigidbodyConstraints::FreezeRotationX),
                                   axis(RigidbodyConstraints::FreezeRotationY),
                                   axis(RigidbodyConstraints::FreezeRotationZ)));
}

void WorldImpl::ApplyBodyProperties(BodyState* b) {
    Rigidbody* o = b->owner;
    btRigidBody* rb = b->body.get();
    int flags = rb->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (o->isKinematic) {
        rb->setMassProps(0.0f, btVector3(0, 0, 0));
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->setCollisionFlags(flags);
        rb->setMassProps(o->mass, ToBt(b->inertia));
        rb->updateInertiaTensor();
        if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
    }
    if (o->useGravity && !o->isKinematic) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(ToBt(gravity));
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
    ApplyFactors(b);
    b->dampingStep = -1.0f;
}

void WorldImpl::RebuildBody(BodyState* b) {
    btRigidBody* rb = b->body.get();
    TakeBodyOut(b);
    while (b->compound->getNumChildShapes() > 0)
        b->compound->removeChildShapeByIndex(b->compound->getNumChildShapes() - 1);
    if (!b->registered) return;

    Rigidbody* o = b->owner;
    Transform* t = b->transform;
    const btTransform bodyPose(ToBt(t->Rotation()), ToBt(t->Position()));
    const btTransform toBody = bodyPose.inverse();

    // Mass spreads over the solid colliders by volume.
    float total = 0.0f;
    Vector3 weighted(0.0f);
    for (ColliderState* p : b->parts) {
        p->localToBody = toBody * ColliderWorld(p);
        total += p->volume;
        weighted += p->volume * FromBt(p->localToBody * ToBt(p->centroid));
    }
    b->solidVolume = total;
    if (b->owner->autoCenterOfMass) b->owner->centerOfMass = total > 0.0f ? weighted / total : Vector3(0.0f);
    const btVector3 com = ToBt(b->owner->centerOfMass);

    if (b->parts.empty() || o->isKinematic) {
        b->inertia = Vector3(1.0f);
    } else {
        btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
        const float n = static_cast<float>(b->parts.size());
        for (ColliderState* p : b->parts) {
            const float m = o->mass * (total > 0.0f ? p->volume / total : 1.0f / n);
            btVector3 li(0, 0, 0);
            p->shape->calculateLocalInertia(m, li);
            const btMatrix3x3& r = p->localToBody.getBasis();
            btMatrix3x3 local = r.scaled(li) * r.transpose();
            const btVector3 d = p->localToBody * ToBt(p->centroid) - com;
            const float dd = d.dot(d);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) local[i][j] += m * ((i == j ? dd : 0.0f) - d[i] * d[j]);
            for (int i = 0; i < 3; ++i) sum[i] += local[i];
        }
        b->inertia =
            Vector3(std::max(sum[0][0], 1e-6f), std::max(sum[1][1], 1e-6f), std::max(sum[2][2], 1e-6f));
    }

    int index = 0;
    for (ColliderState* p : b->parts) {
        btTransform child = p->localToBody;
        child.setOrigin(child.getOrigin() - com);
        p->localToBody = child;
        p->childIndex = index++;
        p->poseVersion = p->transform->PoseVersion();
    }
    // One collider sitting at the centre of mass is the body's shape itself: a compound would cost
    // an allocation for every new pair it meets.
    b->direct = b->parts.size() == 1 && NearlyEqual(b->parts[0]->localToBody, btTransform::getIdentity());
    if (b->direct) {
        b->parts[0]->localToBody = btTransform::getIdentity();
        rb->setCollisionShape(b->parts[0]->shape.get());
    } else {
        for (ColliderState* p : b->parts) b->compound->addChildShape(p->localToBody, p->shape.get());
        rb->setCollisionShape(b->parts.empty() ? static_cast<btCollisionShape*>(&emptyShape)
                                               : b->compound.get());
    }
    ApplyBodyProperties(b);
    const btTransform frame = BodyFrame(b);
    rb->setWorldTransform(frame);
    rb->setInterpolationWorldTransform(frame);
    b->poseVersion = t->PoseVersion();

    b->rec.kind = ObjKind::Body;
    b->rec.body = b;
    b->rec.collider = nullptr;
    b->rec.layerBits = 0;
    b->rec.collideMask = 0;
    b->rec.concaveOnly = !b->parts.empty();
    for (ColliderState* p : b->parts) {
        b->rec.layerBits |= 1u << p->layer;
        b->rec.collideMask |= layerMatrix[p->layer];
        b->rec.concaveOnly = b->rec.concaveOnly && p->concave;
    }
    rb->setUserPointer(&b->rec);
    if (!b->parts.empty()) {
        world->addRigidBody(rb);
        // addRigidBody hands out the world gravity by its own rules; ours (useGravity) win.
        ApplyBodyProperties(b);
        b->inWorld = true;
        InsertBySerial(worldBodies, b);
    } else if (!o->isKinematic) {
        // Nothing to collide with: integrated by us, outside the broadphase.
        b->free = true;
        InsertBySerial(freeBodies, b);
    }
}

// ---- poses ----

btTransform WorldImpl::ColliderWorld(const ColliderState* c) const {
    const Transform* t = c->transform;
    const Vector3& centre = c->owner->center;
    const Vector3 origin = centre == Vector3(0.0f) ? t->Position() : t->TransformPoint(centre);
    return btTransform(ToBt(t->Rotation()), ToBt(origin));
}

btTransform WorldImpl::BodyFrameAt(const BodyState* b, const Vector3& position,
                                   const Quaternion& rotation) const {
    return btTransform(ToBt(rotation), ToBt(position + rotation * b->owner->centerOfMass));
}

btTransform WorldImpl::BodyFrame(const BodyState* b) const {
    const Transform* t = b->transform;
    return BodyFrameAt(b, t->Position(), t->Rotation());
}

// ---- sync ----

void WorldImpl::Sync(bool full) {
    if (syncing) return;
    syncing = true;
    ApplyTopology();
    movedLastSync = 0;
    for (size_t i = 0; i < worldBodies.size(); ++i) SyncBody(worldBodies[i], full);
    for (size_t i = 0; i < freeBodies.size(); ++i) SyncBody(freeBodies[i], full);
    for (size_t i = 0; i < singles.size(); ++i) SyncSingle(singles[i], full);
    ApplyTopology();
    syncing = false;
}

void WorldImpl::SyncSingle(ColliderState* c, bool full) {
    const Transform* t = c->transform;
    // Re-parenting and layer changes only matter to pairs; steps look for them, queries need not.
    if (full &&
        ((!c->ownBody && t->Parent() != c->parentSeen) || SafeLayer(c->owner->GetGameObject()) != c->layer)) {
        QueueResolve(c);
        return;
    }
    const uint64_t v = t->PoseVersion();
    if (v == c->poseVersion) return;
    c->poseVersion = v;
    if (t->LossyScale() != c->scale) {
        QueueResolve(c);
        return;
    }
    btCollisionObject* obj = c->object.get();
    obj->setWorldTransform(ColliderWorld(c));
    world->updateSingleAabb(obj);
    ++movedLastSync;
}

void WorldImpl::SyncBody(BodyState* b, bool full) {
    btRigidBody* rb = b->body.get();
    Transform* t = b->transform;
    if (b->hasMovePosition || b->hasMoveRotation) {
        const Vector3 p = b->hasMovePosition ? b->movePosition : t->Position();
        const Quaternion q = b->hasMoveRotation ? b->moveRotation : t->Rotation();
        b->hasMovePosition = b->hasMoveRotation = false;
        const btTransform frame = BodyFrameAt(b, p, q);
        rb->setWorldTransform(frame);
        if (b->owner->isKinematic) {
            // The step sweeps from the old pose to the target and lands the transform there after.
            b->movePosition = p;
            b->moveRotation = q;
            b->moveTargetActive = true;
        } else {
            rb->setInterpolationWorldTransform(frame);
            rb->activate(true);
            t->SetPositionAndRotation(p, q);
            b->poseVersion = t->PoseVersion();
        }
        if (b->inWorld) world->updateSingleAabb(rb);
        ++movedLastSync;
    } else {
        const uint64_t v = t->PoseVersion();
        if (v != b->poseVersion) {
            b->poseVersion = v;
            // A transform set directly is a teleport, for kinematic bodies too: no sweep, no push.
            const btTransform frame = BodyFrame(b);
            rb->setWorldTransform(frame);
            rb->setInterpolationWorldTransform(frame);
            if (!b->owner->isKinematic) rb->activate(true);
            if (b->inWorld) world->updateSingleAabb(rb);
            ++movedLastSync;
        }
    }
    for (size_t i = 0; i < b->parts.size(); ++i) {
        ColliderState* p = b->parts[i];
        const Transform* pt = p->transform;
        if (full && ((!p->ownBody && pt->Parent() != p->parentSeen) ||
                     SafeLayer(p->owner->GetGameObject()) != p->layer)) {
            QueueResolve(p);
            continue;
        }
        const uint64_t pv = pt->PoseVersion();
        if (pv == p->poseVersion) continue;
        p->poseVersion = pv;
        if (pt->LossyScale() != p->scale) {
            QueueResolve(p);
            continue;
        }
        if (pt == t) continue;  // same object: the offset cannot change
        btTransform rel = rb->getWorldTransform().inverse() * ColliderWorld(p);
        if (NearlyEqual(rel, p->localToBody) || p->childIndex < 0) continue;
        if (b->direct) {
            QueueRebuild(b);  // now off the centre: it needs the compound
            continue;
        }
        p->localToBody = rel;
        b->compound->updateChildTransform(p->childIndex, rel, true);
        world->updateSingleAabb(rb);
    }
}

// ---- step ----

void WorldImpl::ApplyDamping(BodyState* b, float dt) {
    if (b->dampingStep == dt) return;
    b->dampingStep = dt;
    // The velocity is divided by (1 + drag * dt) each step; Bullet multiplies by (1 - d)^dt.
    auto toBullet = [dt](float drag) {
        if (drag <= 0.0f) return 0.0f;
        const float perStep = 1.0f / (1.0f + drag * dt);
        return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
    };
    b->body->setDamping(toBullet(b->owner->drag), toBullet(b->owner->angularDrag));
}

void WorldImpl::ClampAngular(BodyState* b) {
    btRigidBody* rb = b->body.get();
    const float maxW = b->owner->maxAngularVelocity;
    const btVector3 w = rb->getAngularVelocity();
    const float len2 = w.length2();
    if (maxW >= 0.0f && len2 > maxW * maxW) rb->setAngularVelocity(w * (maxW / std::sqrt(len2)));
}

void WorldImpl::PreStep(float dt) {
    for (BodyState* b : worldBodies) PreStepBody(b, dt);
    for (BodyState* b : freeBodies) PreStepBody(b, dt);
}

void WorldImpl::PreStepBody(BodyState* b, float dt) {
    {
        if (!b->Dynamic()) return;
        btRigidBody* rb = b->body.get();
        ApplyDamping(b, dt);
        if (b->hasPending) {
            const btVector3 lf = rb->getLinearFactor();
            const btVector3 af = rb->getAngularFactor();
            rb->updateInertiaTensor();
            btVector3 v = rb->getLinearVelocity() +
                          (ToBt(b->pendingImpulse) * (1.0f / b->owner->mass) + ToBt(b->pendingDeltaV)) * lf;
            btVector3 w =
                rb->getAngularVelocity() +
                (rb->getInvInertiaTensorWorld() * ToBt(b->pendingTorqueImpulse) + ToBt(b->pendingDeltaW)) *
                    af;
            rb->setLinearVelocity(v);
            rb->setAngularVelocity(w);
            rb->applyCentralForce(ToBt(b->pendingForce));
            const btMatrix3x3& r = rb->getWorldTransform().getBasis();
            const btMatrix3x3 inertiaWorld = r.scaled(ToBt(b->inertia)) * r.transpose();
            rb->applyTorque(ToBt(b->pendingTorque) + inertiaWorld * ToBt(b->pendingAngularAccel));
            b->pendingForce = b->pendingImpulse = b->pendingDeltaV = Vector3(0.0f);
            b->pendingTorque = b->pendingAngularAccel = b->pendingTorqueImpulse = b->pendingDeltaW =
                Vector3(0.0f);
            b->hasPending = false;
            rb->activate(true);
        }
        // Frozen axes hold still even when the game writes a velocity along them.
        rb->setLinearVelocity(rb->getLinearVelocity() * rb->getLinearFactor());
        rb->setAngularVelocity(rb->getAngularVelocity() * rb->getAngularFactor());
        ClampAngular(b);
        b->preStepVelocity = FromBt(rb->getLinearVelocity());
    }
}

void WorldImpl::IntegrateFreeBodies(float dt) {
    // The same integration Bullet gives its bodies (damping, then forces, then the pose), for
    // bodies without colliders, which need no broadphase.
    for (BodyState* b : freeBodies) {
        btRigidBody* rb = b->body.get();
        if (!b->Dynamic() || !rb->isActive()) continue;
        rb->applyGravity();
        rb->applyDamping(dt);
        if (rb->getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
            rb->setAngularVelocity(rb->getAngularVelocity() + rb->computeGyroscopicImpulseImplicit_Body(dt));
        rb->integrateVelocities(dt);
        btTransform next;
        rb->predictIntegratedTransform(dt, next);
        rb->proceedToTransform(next);
        rb->clearForces();
    }
}

void WorldImpl::PostStep() {
    for (BodyState* b : worldBodies) PostStepBody(b);
    for (BodyState* b : freeBodies) PostStepBody(b);
}

void WorldImpl::PostStepBody(BodyState* b) {
    {
        btRigidBody* rb = b->body.get();
        Transform* t = b->transform;
        if (b->moveTargetActive) {
            b->moveTargetActive = false;
            t->SetPositionAndRotation(b->movePosition, b->moveRotation);
            b->poseVersion = t->PoseVersion();
            for (ColliderState* p : b->parts) p->poseVersion = p->transform->PoseVersion();
            return;
        }
        if (!b->Dynamic() || !rb->isActive()) return;
        ClampAngular(b);
        const btTransform& frame = rb->getWorldTransform();
        const Quaternion q = glm::normalize(FromBt(frame.getRotation()));
        const Vector3 p = FromBt(frame.getOrigin()) - q * b->owner->centerOfMass;
        t->SetPositionAndRotation(p, q);
        b->poseVersion = t->PoseVersion();
        for (ColliderState* part : b->parts) part->poseVersion = part->transform->PoseVersion();
        if (b->inWorld) world->updateSingleAabb(rb);
    }
}

void WorldImpl::Step(float dt) {
    if (!(dt > 0.0f)) return;
    Sync(true);
    PreStep(dt);
    world->stepSimulation(dt, 0, dt);
    IntegrateFreeBodies(dt);
    ++steps;
    PostStep();
    GatherContacts();
    DeliverContacts();
}

// ---- pair rules ----

bool WorldImpl::RecordActive(const ObjRecord* r) {
    if (!r->body) return false;
    if (!r->body->Dynamic()) return true;
    return r->body->body->isActive();
}

bool WorldImpl::PairAllowed(const ObjRecord* a, const ObjRecord* b) const {
    if (!a->live || !b->live) return false;
    if (a->body && a->body == b->body) return false;
    if ((a->collideMask & b->layerBits) == 0 || (b->collideMask & a->layerBits) == 0) return false;
    if (a->concaveOnly && b->concaveOnly) return false;
    const bool triggerA = a->kind == ObjKind::Trigger;
    const bool triggerB = b->kind == ObjKind::Trigger;
    if (triggerA || triggerB) return a->body || b->body;
    return (a->body && a->body->Dynamic()) || (b->body && b->body->Dynamic());
}

}  // namespace physics_detail

using physics_detail::FromBt;
using physics_detail::ToBt;

// ---- public face ----

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<physics_detail::WorldImpl>(this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
    Scene* s = Scene::Current();
    return s ? &s->GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::OnFixedStep() {
    impl->Step(Time::fixedDeltaTime);
}
void PhysicsWorld::Simulate(float dt) {
    impl->Step(dt);
}

Vector3 PhysicsWorld::Gravity() const {
    return impl->gravity;
}

void PhysicsWorld::SetGravity(const Vector3& value) {
    impl->gravity = value;
    impl->world->setGravity(ToBt(value));
    for (physics_detail::BodyState* b : impl->worldBodies) {
        if (!b->Dynamic() || !b->owner->UseGravity()) continue;
        b->body->setGravity(ToBt(value));
        b->body->activate(true);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Warningf("IgnoreLayerCollision: layers {} and {} must be within 0..31; the matrix is unchanged",
                      a, b);
        return;
    }
    auto set = [&](int x, int y) {
        if (ignore)
            impl->layerMatrix[x] &= ~(1u << y);
        else
            impl->layerMatrix[x] |= 1u << y;
    };
    set(a, b);
    set(b, a);
    // Every pair is filtered again: objects re-enter the broadphase at the next sync.
    for (physics_detail::ColliderState* c : impl->singles) impl->QueueResolve(c);
    for (physics_detail::BodyState* body : impl->worldBodies) impl->QueueRebuild(body);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return !impl->LayersCollide(a, b);
}

bool PhysicsWorld::QueriesHitTriggers() const {
    return impl->queriesHitTriggers;
}
void PhysicsWorld::SetQueriesHitTriggers(bool value) {
    impl->queriesHitTriggers = value;
}
bool PhysicsWorld::AutoSyncTransforms() const {
    return impl->autoSync;
}
void PhysicsWorld::SetAutoSyncTransforms(bool value) {
    impl->autoSync = value;
}
void PhysicsWorld::SyncTransforms() {
    impl->Sync(true);
}

PhysicsWorld::Stats PhysicsWorld::GetStats() const {
    Stats s;
    s.colliders = 0;
    for (auto* c : impl->slots)
        if (c && c->registered && c->mode != physics_detail::ColliderMode::None) ++s.colliders;
    s.bodies = static_cast<int>(impl->worldBodies.size() + impl->freeBodies.size());
    s.movedLastSync = impl->movedLastSync;
    s.contactPairs = static_cast<int>(impl->active.size());
    s.steps = impl->steps;
    return s;
}

}  // namespace vornak::engine
