// Bullet objects made ahead of time for pooled copies: registered, resolved and parked while the
// copy waits, so that the frame that first brings it into play takes them back and builds nothing.

#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include "platform/core/GameObject.h"

#include "platform/physics/PhysicsInternal.h"

namespace vornak::engine {

void PhysicsWorld::Prepare(GameObject* root) {
    if (!root || root->IsDestroying() || root->ActiveInHierarchy()) return;
    // What activation would register, in the order it would (each object's components, then its
    // children), skipping components switched off or never woken.
    std::vector<Component*> parts;
    auto collect = [&parts](auto& self, GameObject* go) -> void {
        for (const auto& c : go->Components()) {
            // Switched off too: a slice's trigger waits switched off until its ring is placed.
            if (c->IsDestroying()) continue;
            if (auto* b = ComponentCast<Rigidbody>(c.get()); b && b->state)
                parts.push_back(b);
            else if (auto* col = ComponentCast<Collider>(c.get()); col && col->state)
                parts.push_back(col);
            else if (auto* f = ComponentCast<TurningFrame>(c.get()); f && f->state)
                parts.push_back(f);
        }
        for (Transform* child : go->GetTransform()->Children()) self(self, child->GetGameObject());
    };
    collect(collect, root);
    if (parts.empty()) return;
    physics_detail::WorldImpl& w = *impl;
    auto each = [&](bool on) {
        for (Component* c : parts) {
            if (auto* b = ComponentCast<Rigidbody>(c)) {
                if (b->world != this) continue;
                on ? w.RegisterBody(b->state.get()) : w.UnregisterBody(b->state.get());
            } else if (auto* col = ComponentCast<Collider>(c)) {
                if (col->world != this) continue;
                on ? w.RegisterCollider(col->state.get()) : w.UnregisterCollider(col->state.get());
            } else if (auto* f = ComponentCast<TurningFrame>(c)) {
                if (f->world != this) continue;
                on ? w.RegisterFrame(f->state.get()) : w.UnregisterFrame(f->state.get());
            }
        }
    };
    // In play, then out again: what goes in once is parked on the way out, not freed.
    each(true);
    w.ApplyTopology();
    each(false);
    w.ApplyTopology();

    // Room for every prepared part to be in play at once (a level start spawns dozens of rings
    // in one frame): the world's lists and the queries' buffers do not grow then.
    for (Component* c : parts) {
        if (ComponentCast<Rigidbody>(c)) ++w.preparedBodies;
        if (ComponentCast<TurningFrame>(c)) ++w.preparedFrames;
    }
    const size_t colliders = w.slots.size();
    w.resolveQueue.reserve(colliders);
    w.singles.reserve(colliders);
    w.hits.reserve(colliders);
    w.rayCandidates.reserve(colliders);
    w.frameCandidates.reserve(colliders);
    w.rebuildQueue.reserve(w.preparedBodies);
    w.worldBodies.reserve(w.preparedBodies);
    w.frames.reserve(w.preparedFrames);
    w.frameQueue.reserve(w.preparedFrames);
    // Bullet's own per-object arrays too: off objects are out of its world, so the peak in play
    // is higher than anything met while preparing one copy at a time.
    const int objects = static_cast<int>(colliders + w.preparedFrames + w.preparedBodies);
    w.world->getCollisionObjectArray().reserve(objects);
    w.world->getSimulationIslandManager()->getUnionFind().allocate(objects);
}

}  // namespace vornak::engine
