// One physics step: transforms that moved reach Bullet, collected forces are applied, the
// simulation advances and simulated bodies write their poses back.

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsInternal.h"

namespace vornak::engine::physics_detail {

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
    // Bodies without colliders are outside every query: a query need not catch up with them,
    // the step's sync does (a move asked for is still carried out at once, as it moves the transform).
    for (size_t i = 0; i < freeBodies.size(); ++i) {
        BodyState* b = freeBodies[i];
        if (full || b->hasMovePosition || b->hasMoveRotation) SyncBody(b, full);
    }
    // A query right after another, with no transform moved between them, has no collider to
    // follow (the bot's rays come in a row); a step looks at layers and parents as well.
    if (full || Transform::MovesSoFar() != movesSynced) {
        for (size_t i = 0; i < singles.size(); ++i) SyncSingle(singles[i], full);
        for (size_t i = 0; i < frames.size(); ++i) SyncFrame(frames[i], full);
    }
    ApplyTopology();
    movesSynced = Transform::MovesSoFar();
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
    btRigidBody* rb = b->body.get();
    rb->setDamping(toBullet(b->owner->drag), toBullet(b->owner->angularDrag));
    b->linearKeep = btPow(btScalar(1) - rb->getLinearDamping(), dt);
    b->angularKeep = btPow(btScalar(1) - rb->getAngularDamping(), dt);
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
        // Bullet's damping, its two powers worked out once per step length instead of every step.
        rb->setLinearVelocity(rb->getLinearVelocity() * b->linearKeep);
        rb->setAngularVelocity(rb->getAngularVelocity() * b->angularKeep);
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

}  // namespace vornak::engine::physics_detail
