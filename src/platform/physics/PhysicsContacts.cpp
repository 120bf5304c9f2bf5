// Contacts: gathered from Bullet's manifolds after each step, merged per collider pair, compared
// with the previous step and delivered as enter/stay/exit in a fixed order.

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace vornak::engine::physics_detail {
namespace {

// Solid shapes count as touching a little before they meet, as the solver keeps resting contacts
// at about this gap; triggers need a real overlap.
constexpr float SOLID_CONTACT_OFFSET = 0.01f;

// The lower serial fills the high half, so keys sort by the lower serial and then by the higher: 3
// and 7 give 0x0000000300000007.
uint64_t PairKey(uint32_t lo, uint32_t hi) {
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

// Contacts are gathered after the step, when the solver has already changed the speed of dynamic
// bodies. The velocity saved before the step is the one they met with; other bodies report their
// current velocity, and a collider without a body counts as still.
Vector3 VelocityOf(const BodyState* b) {
    if (!b) return Vector3(0.0f);
    if (b->Dynamic()) return b->preStepVelocity;
    return FromBt(b->body->getLinearVelocity());
}

// Calls `fn` on every component of the object, tolerating components added or removed meanwhile.
template <typename Fn>
void CallComponents(GameObject* go, const Fn& fn) {
    if (!go) return;
    Ref<GameObject> ref(go);
    for (size_t i = 0;; ++i) {
        // Object and component list are fetched anew each round, because the previous callback may
        // have destroyed the object or reallocated the list. Components appended meanwhile are
        // reached in the same pass.
        GameObject* g = ref.Get();
        if (!g) return;
        const auto& comps = g->Components();
        if (i >= comps.size()) return;
        Component* c = comps[i].get();
        if (c->IsDestroying()) continue;
        fn(c);
    }
}

// The objects a collider's events go to: its own, and its body's when that is another object.
template <typename Fn>
void CallReceivers(Collider* collider, Rigidbody* body, const Fn& fn) {
    if (!collider) return;
    GameObject* own = collider->GetGameObject();
    GameObject* bodyObject = body ? body->GetGameObject() : nullptr;
    // Taken before the first callbacks run, since those may destroy the body's object; after them
    // the raw pointer is only compared and the reference decides whether it can be called.
    Ref<GameObject> bodyRef(bodyObject);
    CallComponents(own, fn);
    if (bodyObject && bodyObject != own && bodyRef.Get()) CallComponents(bodyRef.Get(), fn);
}

}  // namespace

// Maps the child index of a contact to the collider it came from. The slot is accepted only if its
// collider is still a part of this body; otherwise, as with an index of -1, the first part stands
// in, or null when the body has none.
ColliderState* WorldImpl::PartForSlot(BodyState* b, int slot) const {
    if (slot >= 0 && static_cast<size_t>(slot) < slots.size()) {
        ColliderState* c = slots[static_cast<size_t>(slot)];
        if (c && c->body == b && c->mode == ColliderMode::Part) return c;
    }
    return b->parts.empty() ? nullptr : b->parts.front();
}

// Turns the touching pairs of one collider into exits for the next DeliverContacts. Erasing keeps
// the remaining records in order, which the merge there depends on.
void WorldImpl::ForgetPairsOf(uint32_t serial) {
    for (PairRecord& p : active) {
        if (p.key == 0) continue;
        const uint32_t lo = static_cast<uint32_t>(p.key >> 32);
        const uint32_t hi = static_cast<uint32_t>(p.key & 0xffffffffu);
        if (lo != serial && hi != serial) continue;
        pendingExits.push_back(p);
        // The record's points lie in a buffer that the next gather refills, so an exit must not
        // refer to them.
        pendingExits.back().pointCount = 0;
        p.key = 0;  // dropped; compacted below
    }
    std::erase_if(active, [](const PairRecord& p) { return p.key == 0; });
}

// Works in three passes: collect every accepted contact point in `raw`, sort so that the points of
// a pair lie together, then fold each run into one PairRecord in `current`. Contact points go to
// `points`, and records refer to them by index and count.
void WorldImpl::GatherContacts() {
    raw.clear();
    points.clear();
    current.clear();
    uint32_t order = 0;
    const int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* man = dispatcher->getManifoldByIndexInternal(m);
        const int n = man->getNumContacts();
        if (n == 0) continue;
        auto* r0 = static_cast<const ObjRecord*>(man->getBody0()->getUserPointer());
        auto* r1 = static_cast<const ObjRecord*>(man->getBody1()->getUserPointer());
        if (!r0 || !r1) continue;
        for (int i = 0; i < n; ++i) {
            const btManifoldPoint& pt = man->getContactPoint(i);
            // A body's index selects one of its parts, and a frame's index selects one of its
            // members; any other object stands for a single collider.
            ColliderState* c0 = r0->kind == ObjKind::Body ? PartForSlot(r0->body, pt.m_index0)
                                : r0->frame               ? MemberForSlot(r0->frame, pt.m_index0)
                                                          : r0->collider;
            ColliderState* c1 = r1->kind == ObjKind::Body ? PartForSlot(r1->body, pt.m_index1)
                                : r1->frame               ? MemberForSlot(r1->frame, pt.m_index1)
                                                          : r1->collider;
            if (!c0 || !c1 || c0 == c1) continue;
            // A frame's triggers come from many bodies: the pair rule, per trigger.
            if (c0->body && c0->body == c1->body) continue;
            const bool trigger = c0->mode == ColliderMode::Trigger || c1->mode == ColliderMode::Trigger;
            if (pt.getDistance() > (trigger ? 0.0f : SOLID_CONTACT_OFFSET)) continue;
            // Compound children may sit on layers of their own.
            if (!LayersCollide(c0->layer, c1->layer)) continue;
            // Bullet may list the two objects in either order. Sorting them by serial gives a pair
            // the same key in each step, without which a lasting contact would look like an exit
            // and a new enter.
            const bool swap = c0->serial > c1->serial;
            RawContact rc;
            rc.a = swap ? c1 : c0;
            rc.b = swap ? c0 : c1;
            rc.key = PairKey(rc.a->serial, rc.b->serial);
            rc.order = order++;
            rc.trigger = trigger;
            // Bullet's normal points from body1 to body0.
            const Vector3 n01 = FromBt(pt.m_normalWorldOnB);
            // Whichever way the pair was ordered, the stored normal points from b towards a.
            rc.normal = swap ? -n01 : n01;
            rc.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            rc.separation = pt.getDistance();
            rc.impulse = pt.getAppliedImpulse();
            raw.push_back(rc);
        }
    }
    // std::sort is not stable, so `order` settles ties and keeps the points of a pair in the order
    // they were gathered. Solid contacts sort before trigger contacts with the same key, and the
    // two become separate records.
    std::sort(raw.begin(), raw.end(), [](const RawContact& x, const RawContact& y) {
        if (x.key != y.key) return x.key < y.key;
        if (x.trigger != y.trigger) return x.trigger < y.trigger;
        return x.order < y.order;
    });
    for (size_t i = 0; i < raw.size();) {
        const RawContact& first = raw[i];
        PairRecord p;
        p.key = first.key;
        p.trigger = first.trigger;
        p.a = first.a->owner;
        p.b = first.b->owner;
        p.bodyA = first.a->body ? first.a->body->owner : nullptr;
        p.bodyB = first.b->body ? first.b->body->owner : nullptr;
        p.velocityA = VelocityOf(first.a->body);
        p.velocityB = VelocityOf(first.b->body);
        // An index and not a pointer, as `points` can reallocate while later pairs are added.
        p.firstPoint = static_cast<int>(points.size());
        size_t j = i;
        for (; j < raw.size() && raw[j].key == first.key && raw[j].trigger == first.trigger; ++j) {
            const RawContact& rc = raw[j];
            if (!first.trigger) {
                points.push_back({rc.point, rc.normal, rc.separation, rc.a->owner, rc.b->owner});
                // Sums the push on a: two points with normal (0, 1, 0) and impulses 2 and 3 give
                // (0, 5, 0). Triggers add neither points nor impulse.
                p.impulseA += rc.normal * rc.impulse;
            }
        }
        p.pointCount = static_cast<int>(points.size()) - p.firstPoint;
        current.push_back(p);
        i = j;
    }
}

// Builds the full event list before it calls any handler, so handlers cannot disturb the
// comparison of the two steps.
void WorldImpl::DeliverContacts() {
    // Exits of colliders that left the world since the last delivery come first.
    exitsNow.clear();
    // The swap leaves `pendingExits` empty, so exits caused by the handlers below collect there
    // for the next delivery.
    exitsNow.swap(pendingExits);
    events.clear();
    for (size_t k = 0; k < exitsNow.size(); ++k)
        events.push_back({EventKind::Exit, true, static_cast<int>(k)});
    // Merges two lists in the same order, so Before has to agree with the sort in GatherContacts.
    // With pairs 1 and 2 active and 2 and 3 current, the events are exit 1, stay 2, enter 3.
    size_t i = 0, j = 0;
    while (i < active.size() || j < current.size()) {
        if (j >= current.size() || (i < active.size() && active[i].Before(current[j]))) {
            // Copied because `active` is overwritten before the events are delivered.
            exitsNow.push_back(active[i]);
            exitsNow.back().pointCount = 0;
            events.push_back({EventKind::Exit, true, static_cast<int>(exitsNow.size() - 1)});
            ++i;
        } else if (i >= active.size() || current[j].Before(active[i])) {
            events.push_back({EventKind::Enter, false, static_cast<int>(j)});
            ++j;
        } else {
            events.push_back({EventKind::Stay, false, static_cast<int>(j)});
            ++i;
            ++j;
        }
    }
    // `active` becomes this step's pairs; handlers may shrink it (disabling a collider moves its
    // pairs to `pendingExits`), so the events read the stable copy in `current`.
    active.assign(current.begin(), current.end());
    for (size_t e = 0; e < events.size(); ++e) {
        const Event ev = events[e];
        if (ev.fromActive)
            Deliver(exitsNow[static_cast<size_t>(ev.index)], ev.kind, false);
        else
            Deliver(current[static_cast<size_t>(ev.index)], ev.kind, true);
    }
}

// Sends one event to both sides, a first. In an exit either collider may be gone: a null one
// receives nothing, and the other side is then told of a null collider.
void WorldImpl::Deliver(const PairRecord& p, EventKind kind, bool withContacts) {
    Collider* a = p.a.Get();
    Collider* b = p.b.Get();
    if (kind != EventKind::Exit) {
        // A collider taken out of the world by an earlier handler gets its exit next step instead.
        if (!a || !b || !a->state || !b->state || !a->state->registered || !b->state->registered) return;
    }
    Rigidbody* bodyA = p.bodyA.Get();
    Rigidbody* bodyB = p.bodyB.Get();
    if (p.trigger) {
        CallReceivers(a, bodyA, [&](Component* c) {
            if (kind == EventKind::Enter)
                c->OnTriggerEnter(b);
            else if (kind == EventKind::Stay)
                c->OnTriggerStay(b);
            else
                c->OnTriggerExit(b);
        });
        CallReceivers(b, bodyB, [&](Component* c) {
            if (kind == EventKind::Enter)
                c->OnTriggerEnter(a);
            else if (kind == EventKind::Stay)
                c->OnTriggerStay(a);
            else
                c->OnTriggerExit(a);
        });
        return;
    }
    auto call = [kind](Component* c, const Collision& col) {
        if (kind == EventKind::Enter)
            c->OnCollisionEnter(col);
        else if (kind == EventKind::Stay)
            c->OnCollisionStay(col);
        else
            c->OnCollisionExit(col);
    };
    Collision forA;
    forA.collider = b;
    forA.rigidbody = bodyB;
    forA.gameObject = b ? b->GetGameObject() : nullptr;
    // The other side's velocity minus one's own: if a falls at (0, -5, 0) onto a static b, a is
    // told (0, 5, 0) and b is told (0, -5, 0).
    forA.relativeVelocity = p.velocityB - p.velocityA;
    forA.impulse = p.impulseA;
    if (withContacts && p.pointCount > 0) {
        // Points into `points`, which the next gather clears, so a handler must copy any contact
        // it wants to keep.
        forA.contacts = &points[static_cast<size_t>(p.firstPoint)];
        forA.contactCount = p.pointCount;
    }
    CallReceivers(a, bodyA, [&](Component* c) { call(c, forA); });

    Collision forB;
    forB.collider = a;
    forB.rigidbody = bodyA;
    forB.gameObject = a ? a->GetGameObject() : nullptr;
    forB.relativeVelocity = p.velocityA - p.velocityB;
    forB.impulse = -p.impulseA;
    if (withContacts && p.pointCount > 0) {
        // b needs the same contacts seen from its side, with the normal reversed and the colliders
        // exchanged. They are built in a reused buffer, which the next solid pair with contacts
        // overwrites, so that `points` itself stays unchanged.
        mirrored.clear();
        for (int k = 0; k < p.pointCount; ++k) {
            ContactPoint cp = points[static_cast<size_t>(p.firstPoint + k)];
            cp.normal = -cp.normal;
            std::swap(cp.thisCollider, cp.otherCollider);
            mirrored.push_back(cp);
        }
        forB.contacts = mirrored.data();
        forB.contactCount = p.pointCount;
    }
    CallReceivers(b, bodyB, [&](Component* c) { call(c, forB); });
}

}  // namespace vornak::engine::physics_detail
