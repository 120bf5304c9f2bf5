// Which collider is what (static, trigger, part of a body) and the Bullet objects that follow
// from it: registration, the topology pass and the rebuilding of bodies.

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsInternal.h"

namespace vornak::engine::physics_detail {

// ---- registration ----

void WorldImpl::RegisterCollider(ColliderState* c) {
    if (c->registered) return;
    // The slot outlives an unregistration because the shape carries it as its user index;
    // ForgetCollider is what gives it back. With five slots and slot 2 freed, the next new
    // collider takes 2; with none freed it takes 5.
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
    // A re-registered collider gets a fresh serial, so pairs remembered under the old one cannot
    // be mistaken for its own.
    c->serial = nextSerial++;
    QueueResolve(c);
}

void WorldImpl::UnregisterCollider(ColliderState* c) {
    if (!c->registered) return;
    c->registered = false;
    // Must run while the serial is still the one the pairs were recorded under.
    ForgetPairsOf(c->serial);
    Detach(c);
}

// Last call before the state goes away: no queue, slot table or Bullet object may keep a pointer
// to it afterwards.
void WorldImpl::ForgetCollider(ColliderState* c) {
    UnregisterCollider(c);
    // The queues hold raw pointers, and ApplyTopology would read this one after its owner is gone.
    if (c->queued) {
        EraseValue(resolveQueue, c);
        c->queued = false;
    }
    if (c->slot >= 0) {
        slots[static_cast<size_t>(c->slot)] = nullptr;
        freeSlots.push_back(c->slot);
        c->slot = -1;
    }
    // The Bullet object points at the shape without owning it, so it goes first.
    c->object.reset();
    c->shape.reset();
}

void WorldImpl::RegisterBody(BodyState* b) {
    if (b->registered) return;
    b->registered = true;
    b->serial = nextSerial++;
    QueueRebuild(b);
    // Colliders below that were static or belonged to a body further up may now have this one as
    // their nearest, so each registered one looks again.
    QueueSubtree(b);
}

void WorldImpl::UnregisterBody(BodyState* b) {
    if (!b->registered) return;
    b->registered = false;
    // Its colliders look for another body (or become static) at the next topology pass.
    while (!b->parts.empty()) {
        // Detach erases the collider from the list, which is what ends the loop.
        ColliderState* p = b->parts.back();
        Detach(p);
        QueueResolve(p);
    }
    while (!b->triggers.empty()) {
        ColliderState* t = b->triggers.back();
        Detach(t);
        QueueResolve(t);
    }
    // Detach already did this if there were parts; a body without any still sits in freeBodies.
    TakeBodyOut(b);
    // A move still waiting here would otherwise throw the body to an old target once it is
    // registered again.
    b->hasMovePosition = b->hasMoveRotation = b->moveTargetActive = false;
    QueueRebuild(b);
}

void WorldImpl::ForgetBody(BodyState* b) {
    UnregisterBody(b);
    // UnregisterBody has just queued the body, so the entry has to be erased here rather than left
    // for the next pass.
    if (b->queued) {
        EraseValue(rebuildQueue, b);
        b->queued = false;
    }
}

void WorldImpl::QueueResolve(ColliderState* c) {
    topologyDirty = true;
    // The flag keeps a collider in the queue once, however many changes ask for it before the next
    // pass.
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
    // Uses a list shared by the whole world, so nothing called from this loop may fill it too.
    // Queueing only pushes pointers, which is why the real work waits for ApplyTopology.
    b->owner->GetComponentsInChildren<Collider>(scratchColliders);
    for (Collider* c : scratchColliders)
        if (c->state && c->state->registered) QueueResolve(c->state.get());
    scratchColliders.clear();
}

// ---- topology ----

void WorldImpl::ApplyTopology() {
    if (!topologyDirty) return;
    topologyDirty = false;
    // Colliders come before bodies: resolving one can take it out of one body's parts and put it
    // in another's, and both bodies then join rebuildQueue in time for the loop below. That
    // queueing sets topologyDirty again, so the next call may run once over empty queues.
    for (size_t i = 0; i < resolveQueue.size(); ++i) {
        ColliderState* c = resolveQueue[i];
        c->queued = false;
        // An unregistered collider may still be queued; it is dropped here and queued anew when it
        // registers.
        if (c->registered) Resolve(c);
    }
    resolveQueue.clear();
    for (size_t i = 0; i < rebuildQueue.size(); ++i) {
        BodyState* b = rebuildQueue[i];
        b->queued = false;
        RebuildBody(b);
    }
    rebuildQueue.clear();
    for (size_t i = 0; i < frameQueue.size(); ++i) {
        FrameState* f = frameQueue[i];
        f->queued = false;
        RebuildFrame(f);
    }
    frameQueue.clear();
}

BodyState* WorldImpl::FindBody(ColliderState* c) const {
    // Starts at the collider's own object and climbs, so the nearest registered body wins. An
    // unregistered one is passed over and the search goes on above it.
    for (Transform* t = c->transform; t; t = t->Parent()) {
        if (Rigidbody* rb = t->GetGameObject()->GetComponent<Rigidbody>())
            if (rb->state && rb->state->registered) return rb->state.get();
    }
    return nullptr;
}

void WorldImpl::Resolve(ColliderState* c) {
    // Leaves the old home first, since BuildShape below may free a shape that a compound or a body
    // still points at.
    Detach(c);
    Collider* col = c->owner;
    GameObject* go = col->GetGameObject();
    Transform* t = col->GetTransform();
    BodyState* body = FindBody(c);
    // The parent, ownBody, layer and scale stored here are what the sync compares against to
    // notice that the collider must be resolved again.
    c->parentSeen = t->Parent();
    c->ownBody = go->GetComponent<Rigidbody>() != nullptr;
    if (go->Layer < 0 || go->Layer >= 32)
        Log::Warningf("'{}' is on layer {}, outside 0..31; its collider acts as if on layer 0", go->Name,
                      go->Layer);
    c->layer = SafeLayer(go);
    const bool forDynamic = !col->isTrigger && body && body->Dynamic();
    const Vector3 scale = t->LossyScale();
    // The shape is kept unless its inputs changed. A collider moving from a static place to a
    // dynamic body flips forDynamic and gets a new one; a failed creation is tried again at each
    // resolve.
    if (c->shapeDirty || !c->shape || scale != c->scale || forDynamic != c->builtForDynamic) {
        c->scale = scale;
        BuildShape(c, forDynamic);
    }
    c->body = body;
    // Trigger is tested before Part: a trigger under a body stays an object of its own and adds
    // neither shape nor mass to that body.
    if (!c->shape)
        c->mode = ColliderMode::None;
    else if (col->isTrigger)
        c->mode = ColliderMode::Trigger;
    else
        c->mode = body ? ColliderMode::Part : ColliderMode::Static;
    c->frame = c->mode == ColliderMode::Trigger ? FindFrame(c) : nullptr;
    Attach(c);
}

void WorldImpl::BuildShape(ColliderState* c, bool forDynamic) {
    c->shapeDirty = false;
    c->builtForDynamic = forDynamic;
    // The object may still hold the old shape from an earlier stay in the world; AddSingle sets
    // the new one.
    if (c->object) c->object->setCollisionShape(nullptr);
    c->shape.reset(c->owner->CreateShape(c->scale, forDynamic));
    if (!c->shape) return;
    // SlotOf reads this index from a contact's shape to tell which collider was touched.
    c->shape->setUserIndex(c->slot);
    c->concave = c->shape->isConcave();
    c->volume = c->owner->Volume(c->scale);
    c->centroid = c->owner->Centroid(c->scale);
}

// Takes the collider out of whatever holds it and leaves it in mode None. It can be called on a
// collider that has no home, where it changes nothing of note.
void WorldImpl::Detach(ColliderState* c) {
    if (c->inWorld) RemoveSingle(c);
    if (c->frame) LeaveFrame(c);
    if (BodyState* b = c->body) {
        auto it = std::find(b->parts.begin(), b->parts.end(), c);
        if (it != b->parts.end()) {
            b->parts.erase(it);
            // Out of Bullet's hands at once: the shape may be freed before the body is rebuilt.
            TakeBodyOut(b);
            // Covers the direct case, where the body uses the collider's shape itself; the line
            // below covers the compound. Indices of the remaining children may shift, and
            // RebuildBody numbers them again.
            b->body->setCollisionShape(&emptyShape);
            if (c->shape) b->compound->removeChildShape(c->shape.get());
            QueueRebuild(b);
        }
        // A trigger is only listed with its body, so removing it needs no rebuild.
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
            if (c->frame)
                JoinFrame(c);
            else
                AddSingle(c);
            if (c->mode == ColliderMode::Trigger && c->body) InsertBySerial(c->body->triggers, c);
            break;
        case ColliderMode::Part:
            InsertBySerial(c->body->parts, c);
            QueueRebuild(c->body);
            break;
    }
    // Marks the current pose as seen, so the next sync does not move the collider again for
    // nothing.
    c->poseVersion = c->transform->PoseVersion();
}

void WorldImpl::RefreshRecord(ColliderState* c) {
    c->rec.kind = c->mode == ColliderMode::Trigger ? ObjKind::Trigger : ObjKind::Static;
    c->rec.collider = c;
    // With the body filled in, PairAllowed refuses a trigger and its own body, and lets a trigger
    // meet a static collider only if the trigger has a body.
    c->rec.body = c->mode == ColliderMode::Trigger ? c->body : nullptr;
    // Layer 3 gives bit 8. A pair passes only if each side's mask contains a layer bit of the
    // other.
    c->rec.layerBits = 1u << c->layer;
    c->rec.collideMask = layerMatrix[c->layer];
    c->rec.concaveOnly = c->concave;
    c->rec.live = true;
}

void WorldImpl::AddSingle(ColliderState* c) {
    if (!c->object) c->object = std::make_unique<btCollisionObject>();
    btCollisionObject* obj = c->object.get();
    obj->setCollisionShape(c->shape.get());
    // The object is reused, so flags from an earlier life as static or trigger have to be cleared
    // first.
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
    // The broadphase filter rejects objects without a record, so the pointer is set before the
    // object is added.
    obj->setUserPointer(&c->rec);
    const btTransform w = ColliderWorld(c);
    obj->setWorldTransform(w);
    obj->setInterpolationWorldTransform(w);
    // Its proxy and tree node come from the recycled blocks the last one went back to.
    world->addCollisionObject(obj, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Not simulated: Bullet skips its box refresh, and we refresh it when the transform moves.
    obj->forceActivationState(ISLAND_SLEEPING);
    c->inWorld = true;
    singles.push_back(c);
}

void WorldImpl::RemoveSingle(ColliderState* c) {
    // Out of Bullet's world, object and shape kept: pooled objects come and go all level long, and
    // every object left in the world, however far away, costs each step's passes over all of
    // them (boxes, kinematic state, islands, the broadphase trees). Taking a proxy out and back
    // touches no heap: Bullet's blocks are recycled.
    c->rec.live = false;
    world->removeCollisionObject(c->object.get());
    // Changes singles, so it must not run inside a loop over that list; the sync queues a resolve
    // instead.
    EraseValue(singles, c);
    c->inWorld = false;
}

// A body is in worldBodies, in freeBodies or in neither, as a kinematic body without colliders is.
// Calling this twice is harmless.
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
    // A factor of 0 locks an axis: freezing rotation on X and Z gives the angular factor (0, 1,
    // 0). PreStepBody multiplies velocities by the same factors.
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
    // Bullet calls the contact-added callback only for objects with this flag, and that callback
    // records the collider slots.
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (o->isKinematic) {
        // A mass of zero makes Bullet mark the body static, so the flags are written afterwards to
        // leave it kinematic only.
        rb->setMassProps(0.0f, btVector3(0, 0, 0));
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->setCollisionFlags(flags);
        rb->setMassProps(o->mass, ToBt(b->inertia));
        rb->updateInertiaTensor();
        // Bullet ignores an ordinary state change while deactivation is disabled, so a body that
        // stops being kinematic has to be forced back.
        if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
    }
    if (o->useGravity && !o->isKinematic) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Bullet turns this acceleration into a force using the current mass, so the mass must
        // already be set.
        rb->setGravity(ToBt(gravity));
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
    ApplyFactors(b);
    // No step has a negative length, so the next ApplyDamping works the damping out again from the
    // current drag.
    b->dampingStep = -1.0f;
}

// Rebuilds shape, mass, pose and record from the current parts, then puts the body back in the
// world or the free list. An unregistered body is only emptied.
void WorldImpl::RebuildBody(BodyState* b) {
    btRigidBody* rb = b->body.get();
    TakeBodyOut(b);
    while (b->compound->getNumChildShapes() > 0)
        b->compound->removeChildShapeByIndex(b->compound->getNumChildShapes() - 1);
    if (!b->registered) return;

    Rigidbody* o = b->owner;
    Transform* t = b->transform;
    // Scale is left out because the shapes already contain it. Offsets are measured from the
    // transform here and shifted to the centre of mass further down.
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
    // Volumes 1 and 3 centred at x = 0 and x = 4 give (0 + 12) / 4 = 3. The result is stored in
    // the owner because BodyFrame and PostStepBody convert poses with it.
    if (b->owner->autoCenterOfMass) b->owner->centerOfMass = total > 0.0f ? weighted / total : Vector3(0.0f);
    const btVector3 com = ToBt(b->owner->centerOfMass);

    // A placeholder: a kinematic body gets zero mass anyway, and one without parts has no shape to
    // derive inertia from.
    if (b->parts.empty() || o->isKinematic) {
        b->inertia = Vector3(1.0f);
    } else {
        btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
        const float n = static_cast<float>(b->parts.size());
        for (ColliderState* p : b->parts) {
            // A mass of 8 over volumes 1 and 3 splits into 2 and 6; if no part has volume, each
            // gets an equal share.
            const float m = o->mass * (total > 0.0f ? p->volume / total : 1.0f / n);
            btVector3 li(0, 0, 0);
            p->shape->calculateLocalInertia(m, li);
            const btMatrix3x3& r = p->localToBody.getBasis();
            // Turns the shape's diagonal inertia from its own axes into the body's.
            btMatrix3x3 local = r.scaled(li) * r.transpose();
            const btVector3 d = p->localToBody * ToBt(p->centroid) - com;
            const float dd = d.dot(d);
            // Parallel axis theorem: a mass of 2 at d = (3, 0, 0) adds nothing about x and 2 * 9 =
            // 18 about y and z.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) local[i][j] += m * ((i == j ? dd : 0.0f) - d[i] * d[j]);
            for (int i = 0; i < 3; ++i) sum[i] += local[i];
        }
        // Bullet takes the diagonal only. The floor matters because Bullet reads a zero as an
        // infinite inertia, and the body would never turn about that axis.
        b->inertia =
            Vector3(std::max(sum[0][0], 1e-6f), std::max(sum[1][1], 1e-6f), std::max(sum[2][2], 1e-6f));
    }

    int index = 0;
    for (ColliderState* p : b->parts) {
        btTransform child = p->localToBody;
        child.setOrigin(child.getOrigin() - com);
        p->localToBody = child;
        // Matches the order in which the children are added to the compound below; SyncBody
        // updates a child by this index.
        p->childIndex = index++;
        p->poseVersion = p->transform->PoseVersion();
    }
    // One collider sitting at the centre of mass is the body's shape itself: a compound would cost
    // an allocation for every new pair it meets.
    b->direct = b->parts.size() == 1 && NearlyEqual(b->parts[0]->localToBody, btTransform::getIdentity());
    if (b->direct) {
        // Snaps the tiny remaining offset away, since a shape used directly cannot carry one.
        b->parts[0]->localToBody = btTransform::getIdentity();
        rb->setCollisionShape(b->parts[0]->shape.get());
    } else {
        for (ColliderState* p : b->parts) b->compound->addChildShape(p->localToBody, p->shape.get());
        rb->setCollisionShape(b->parts.empty() ? static_cast<btCollisionShape*>(&emptyShape)
                                               : b->compound.get());
    }
    ApplyBodyProperties(b);
    // Needs the final centre of mass. Setting both transforms keeps Bullet from reading the change
    // of frame as motion.
    const btTransform frame = BodyFrame(b);
    rb->setWorldTransform(frame);
    rb->setInterpolationWorldTransform(frame);
    b->poseVersion = t->PoseVersion();

    b->rec.kind = ObjKind::Body;
    b->rec.body = b;
    b->rec.collider = nullptr;
    b->rec.layerBits = 0;
    b->rec.collideMask = 0;
    // The record speaks for all parts together: layers 2 and 5 give bits 4 + 32 = 36, and the
    // masks are joined likewise. It counts as concave only if every part is.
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

}  // namespace vornak::engine::physics_detail
