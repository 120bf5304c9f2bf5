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
// list per size; new ones are carved from large chunks, so reaching a new peak in play (more
// objects switched on than ever before) takes no allocation either while the chunk has room.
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
        const size_t bytes = cls * BLOCK + sizeof(Header);
        std::lock_guard<std::mutex> lock(mutex);
        if (chunkLeft < bytes) {
            // What is left of the old chunk is smaller than this block; it stays unused.
            chunk = static_cast<char*>(::operator new(CHUNK_BYTES));
            chunkLeft = CHUNK_BYTES;
        }
        auto* h = reinterpret_cast<Header*>(chunk);
        chunk += bytes;
        chunkLeft -= bytes;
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
    static constexpr size_t CHUNK_BYTES = 256 * 1024;
    std::mutex mutex;
    void* free[CLASSES] = {};
    char* chunk = nullptr;
    size_t chunkLeft = 0;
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

// Installed before main, ahead of any Bullet allocation: a block must be freed by the allocator
// that made it. (The world's constructor asks again, for builds that drop unused static objects.)
bool InstallBulletAllocator() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(BulletAlloc, BulletFree);
        return true;
    }();
    return installed;
}
[[maybe_unused]] const bool bulletAllocatorInstalled = InstallBulletAllocator();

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
    rayCandidates.reserve(256);
    frameCandidates.reserve(64);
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
        if (s->inWorld && s->object) world->removeCollisionObject(s->object.get());
        s->inWorld = false;
        s->registered = false;
    }
    for (BodyState* b : worldBodies) world->removeRigidBody(b->body.get());
    for (FrameState* f : frames) {
        if (f->inWorld) world->removeCollisionObject(&f->object);
        f->inWorld = false;
        f->registered = false;
    }
    world.reset();
}

// ---- pair rules ----

bool WorldImpl::RecordActive(const ObjRecord* r) {
    if (!r->body) return r->awake;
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
    for (auto* list : {&impl->worldBodies, &impl->freeBodies})
        for (physics_detail::BodyState* b : *list) {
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
    for (physics_detail::FrameState* f : impl->frames) impl->QueueFrame(f);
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
    s.worldObjects = impl->world->getNumCollisionObjects();
    return s;
}

}  // namespace vornak::engine
