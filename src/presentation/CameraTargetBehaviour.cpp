#include "presentation/CameraTargetBehaviour.h"

#include <algorithm>
#include <cmath>

#include "ball/JumpingBehaviour.h"
#include "ball/SphereBehaviour.h"
#include "core/GameManager.h"
#include "core/VornakManager.h"
#include "platform/core/DrawPose.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/vcam/CameraBrain.h"

namespace vornak {

float DrawnBallHalfHeight(const engine::Transform* ball) {
    const SphereBehaviour* model =
        ball ? ball->GetGameObject()->GetComponentInChildren<SphereBehaviour>() : nullptr;
    const engine::MeshRenderer* mesh =
        model ? model->GetComponentInChildren<engine::MeshRenderer>() : nullptr;
    return mesh && mesh->Enabled() ? mesh->GetBounds().extents.y : 0.0f;
}

void CameraTargetBehaviour::Awake() {
    thisTransform = GetTransform();
}

void CameraTargetBehaviour::LateUpdate() {
    UpdatePosition(false);
}

void CameraTargetBehaviour::OnDisable() {
    hasDrawn = false;
    hasLastBall = false;
    hasSteady = false;
    sideGliding = false;
    sideSpeed = 0.0f;
    hasRaw = false;
    pointSlack = 0.0f;
    seenCount = 0;
    if (engine::VirtualCamera* cam = heldCamera.Get())
        if (engine::VirtualCameraFraming* framing = cam->Framing()) framing->HoldInView = false;
    heldCamera.Reset();
    ReleaseOutgoing();
    holding = false;
    if (engine::DrawPoseSystem* drawn = GetScene()->FindSystem<engine::DrawPoseSystem>())
        drawn->Forget(GetTransform());
}

void CameraTargetBehaviour::UpdatePosition(bool canGoUp) {
    engine::Transform* target = Target.Get();
    if (!target) return;
    if (!thisTransform) thisTransform = GetTransform();
    const engine::Vector3 current = thisTransform->Position();
    auto follow = [&](engine::Vector3 p, const engine::Vector3& from) {
        if (!canGoUp && !CanBounce && p.y > from.y) p.y = from.y;
        if (LockX) p.x = from.x;
        if (LockY) p.y = from.y;
        if (LockZ) p.z = from.z;
        return p;
    };
    const engine::Vector3 p = follow(target->Position() + Offset, current);
    thisTransform->SetPosition(p);

    engine::DrawPoseSystem* drawn = GetScene()->FindSystem<engine::DrawPoseSystem>();
    if (!drawn) {
        drawnPosition = p;
        hasDrawn = true;
        return;
    }
    SteadyBall(*drawn);
    const engine::Vector3 from = hasDrawn ? drawnPosition : p;
    const engine::Vector3 ballDrawn = drawn->DrawnPosition(target);
    drawnPosition = follow(ballDrawn + Offset, from);
    // A jump of the simulated point (a new session, a revival) is not eased into; a drop the ball
    // is drawn gliding through leaves the drawn point above the simulated one for a while.
    const float apart = engine::Vec::Distance(drawnPosition, p);
    if (dropGap <= 0.0f && apart < engine::DrawPoseSystem::TELEPORT_DISTANCE) pointSlack = 0.0f;
    const bool jumped = canGoUp || apart > engine::DrawPoseSystem::TELEPORT_DISTANCE + pointSlack;
    if (jumped) {
        drawnPosition = p;
        pointSlack = 0.0f;
    }
    // A ball placed anew is not eased from where it was.
    if (hasLastBall && engine::Vec::Distance(ballDrawn, lastBall) > engine::DrawPoseSystem::TELEPORT_DISTANCE)
        hasLastBall = false;
    // A held ball is followed wherever it goes: the view itself keeps it steady.
    engine::Vector3 free = ballDrawn + Offset;
    if (LockX) free.x = drawnPosition.x;
    if (LockY) free.y = drawnPosition.y;
    if (LockZ) free.z = drawnPosition.z;
    UpdateHold(ballDrawn, free);
    if (holding) drawnPosition = free;
    KeepBallInView(ballDrawn);
    hasDrawn = true;
    drawn->SetDrawnPosition(thisTransform, drawnPosition);
}

void CameraTargetBehaviour::SteadyBall(engine::DrawPoseSystem& drawn) {
    JumpingBehaviour* ball = Ball.Get();
    engine::Transform* t = ball ? ball->GetTransform() : nullptr;
    if (!t || !drawn.IsTracked(t) || steadyFrame == engine::Time::frameCount) return;
    steadyFrame = engine::Time::frameCount;
    const engine::Vector3 at = drawn.DrawnPosition(t);
    const float dt = engine::Time::deltaTime;
    // The ball only ever falls and bounces; sideways it twitches by hundredths where contacts push
    // it, which on screen is a judder of a few pixels. It is drawn where it drifts to instead.
    engine::Vector3 offset = steadyAt - at;
    offset.y = 0.0f;
    const float apart = engine::Vec::Magnitude(offset);
    if (!hasSteady || apart > MAX_GLIDED_SIDEWAYS || !(dt > 0.0f)) {
        steadyAt = at;
        hasSteady = true;
        sideSpeed = 0.0f;
        sideGliding = false;
    } else if (sideGliding || apart > STEADY_LIMIT) {
        // Put sideways by more than a twitch in one step (centred on the finish disc): drawn, it
        // goes on from where it was and glides over as a held view eases, so the depth it changes
        // under the tilted view shows as an eased move, not a jump up the screen.
        sideGliding = true;
        sideSpeed = engine::VirtualCameraFraming::EasedSpeed(apart, sideSpeed, 0.0f, dt, SIDE_EASING);
        const float left = apart + sideSpeed * dt;
        if (left < GLIDE_DONE || apart < 1e-6f) {
            steadyAt = at;
            sideSpeed = 0.0f;
            sideGliding = false;
        } else {
            steadyAt = at + offset * (left / apart);
        }
    } else {
        steadyAt += (at - steadyAt) * (1.0f - engine::VirtualCameraFraming::Remaining(STEADY_DAMPING, dt));
    }
    offset = steadyAt - at;
    offset.y = GlideDrop(at, dt);
    if (offset == engine::Vector3(0.0f)) return;
    const engine::Transform* parent = t->Parent();
    drawn.Nudge(t, parent ? parent->InverseTransformVector(offset) : offset);
}

float CameraTargetBehaviour::GlideDrop(const engine::Vector3& at, float dt) {
    if (!hasRaw || !(dt > 0.0f)) {
        rawLast = at;
        hasRaw = dt > 0.0f;
        rawSpeed = dropGap = dropSpeed = 0.0f;
        return 0.0f;
    }
    const engine::Vector3 move = at - rawLast;
    rawLast = at;
    if (engine::Vec::Magnitude(move) <= engine::DrawPoseSystem::TELEPORT_DISTANCE) {
        rawSpeed = move.y / dt;
        if (dropGap > 0.0f) {
            dropSpeed = engine::VirtualCameraFraming::EasedSpeed(dropGap, dropSpeed, 0.0f, dt, GLIDE_EASING);
            dropGap += dropSpeed * dt;
            if (dropGap < GLIDE_DONE) dropGap = dropSpeed = 0.0f;
        }
        return dropGap;
    }
    // Placed anew. A ball that bounces on the edge of a gap is put on the ring below in one step;
    // drawn, it goes on down as it went and glides onto the simulated ball with an eased speed
    // (no jump on screen, at a press or after it). Anything else (a new level, a move up or
    // sideways) is drawn where it is.
    const float sideways = std::hypot(move.x, move.z);
    if (move.y < 0.0f && -move.y <= MAX_GLIDED_DROP && sideways <= STEADY_LIMIT) {
        const float drawnBefore = at.y - move.y + dropGap;
        dropGap = std::max(drawnBefore + (rawSpeed + dropSpeed) * dt - at.y, 0.0f);
        pointSlack = std::max(pointSlack, dropGap);
    } else {
        rawSpeed = dropGap = dropSpeed = 0.0f;
    }
    return dropGap;
}

void CameraTargetBehaviour::KeepBallInView(const engine::Vector3& ballDrawn) {
    const JumpingBehaviour* ball = Ball.Get();
    const VornakManager* vm = VornakManager::Instance();
    const GameManager* gm = GameManager::Instance();
    // In play only: the finish and death views frame the ball their own way.
    if (!ball || !vm || vm->IsDead || vm->IsCompletingLevel || !gm || gm->State != GameState::Playing) return;
    engine::VirtualCameraSystem* cams = GetScene()->FindSystem<engine::VirtualCameraSystem>();
    if (!cams) return;
    const float radius = DrawnBallHalfHeight(ball->GetTransform());
    // Every view that follows: the one shown and any blended from or to it.
    for (engine::VirtualCamera* cam : cams->Cameras())
        if (Follows(cam)) cam->Framing()->KeepBelow(ballDrawn, radius, KeptSoftTop, KeptTop);
}

void CameraTargetBehaviour::ReleaseOutgoing() {
    if (engine::VirtualCamera* o = heldOutgoing.Get())
        if (engine::VirtualCameraFraming* f = o->Framing()) f->HoldInView = false;
    heldOutgoing.Reset();
}

engine::VirtualCamera* CameraTargetBehaviour::ViewingCamera() const {
    engine::VirtualCameraSystem* cams = GetScene()->FindSystem<engine::VirtualCameraSystem>();
    if (!cams) return nullptr;
    engine::VirtualCamera* cam = engine::VirtualCameraSystem::Pick(cams->Cameras());
    return Follows(cam) ? cam : nullptr;
}

bool CameraTargetBehaviour::Follows(const engine::VirtualCamera* cam) const {
    if (!cam || !cam->Framing()) return false;
    // Only a camera that follows this point (or something hung on it).
    for (const engine::Transform* t = cam->Follow.Get(); t; t = t->Parent())
        if (t == thisTransform) return true;
    return false;
}

engine::VirtualCamera* CameraTargetBehaviour::OutgoingCamera(const engine::VirtualCamera* viewing) const {
    const engine::VirtualCameraSystem* cams = GetScene()->FindSystem<engine::VirtualCameraSystem>();
    if (!cams) return nullptr;
    for (const engine::CameraBrain* brain : cams->Brains()) {
        engine::VirtualCamera* from = brain->BlendingFrom();
        if (from && from != viewing && Follows(from)) return from;
    }
    return nullptr;
}

void CameraTargetBehaviour::UpdateHold(const engine::Vector3& ballDrawn, const engine::Vector3& free) {
    engine::VirtualCamera* cam = ViewingCamera();
    engine::VirtualCameraFraming* framing = cam ? cam->Framing() : nullptr;
    const float dt = engine::Time::deltaTime;
    const bool stepped = dt > 0.0f && hasLastBall;

    // Where the viewing camera, as it stands since its last update, sees the point that follows
    // the drawn ball freely.
    if (framing && stepped) {
        const engine::Vector3 aimOffset = cam->Follow->Position() - thisTransform->Position();
        const engine::Vector3 tracked = framing->TrackedPoint();
        const engine::Vector3 seen =
            engine::Quat::Inverse(cam->GetTransform()->Rotation()) * (lastFree + aimOffset - tracked);
        // What was seen by another camera, or before this one cut to a new place (a new level
        // places the ball and snaps the view), says nothing of how fast the ball moves in view now.
        if (cam != seenCamera ||
            engine::Vec::Distance(tracked, seenTracked) > engine::DrawPoseSystem::TELEPORT_DISTANCE)
            seenCount = 0;
        // Asked twice in one frame (a new session moves the point at once), the view has not
        // moved in between: the second look replaces the first.
        if (seenCount > 0 && seenFrame == engine::Time::frameCount) {
            seenLast = seen;
        } else {
            seenBefore = seenLast;
            seenLast = seen;
            seenCount = std::min(seenCount + 1, 2);
        }
        seenCamera = cam;
        seenTracked = tracked;
        seenFrame = engine::Time::frameCount;
    } else {
        // After a placement (or without a camera) what was seen before says nothing.
        seenCount = 0;
    }

    JumpingBehaviour* ball = Ball.Get();
    const VornakManager* vm = VornakManager::Instance();
    const GameManager* gm = GameManager::Instance();
    const bool driven = ball && (ball->hasInputStarted || ball->IsDashing());
    const bool over = !vm || vm->IsDead || vm->IsCompletingLevel || !gm || gm->State != GameState::Playing;
    const bool falls = stepped && ballDrawn.y < lastBall.y;
    const bool rises = stepped && ballDrawn.y > lastBall.y;
    if (stepped) {
        // Smoothed over about a fifth of a second, so a step's pause does not move the view. A
        // glide's closing is not the ball's speed: it would move the place the ball is held at.
        engine::Vector3 v = (ballDrawn - lastBall) / dt;
        v.y -= dropSpeed;
        ballSpeed += (v - ballSpeed) * (1.0f - engine::VirtualCameraFraming::Remaining(0.2f, dt));
    }

    // Another camera taking over, or a cut of the view, ends the hold.
    engine::VirtualCamera* held = heldCamera.Get();
    if (held && held != cam)
        if (engine::VirtualCameraFraming* f = held->Framing()) f->HoldInView = false;
    // The outgoing view is held only while it is blended from, and only with the hold it shared.
    engine::VirtualCamera* outgoing = OutgoingCamera(cam);
    if (heldOutgoing.Get() && heldOutgoing.Get() != outgoing) ReleaseOutgoing();
    const bool was = holding && held == cam && framing && framing->HoldInView;
    holding = was;
    if (!framing || !driven || over || rises || !stepped)
        holding = false;
    else if (!holding && falls && seenCount > 0)
        holding = true;

    if (holding && framing) {
        if (!was) {
            // Where the ball is seen, going on down as fast as it went; a ball still flying up the
            // view stops there at once (the dash has turned it), it does not drift on up. A falling
            // ball also moves in depth under a tilted view, which shows on screen: that motion
            // goes on too, or the ball's screen speed drops by a third at the press.
            const engine::Vector3 seenSpeed =
                seenCount == 2 ? (seenLast - seenBefore) / dt : engine::Vector3(0.0f);
            // A ball that was already falling before the press (the finger lifted for a moment)
            // goes on as the view saw it even when the view sank past it: stopping it would jolt.
            const bool falling = seenSpeed.y < 0.0f || fellBefore;
            engine::Vector3 speed(0.0f, falling ? seenSpeed.y : 0.0f, falling ? seenSpeed.z : 0.0f);
            if (!fellBefore && seenSpeed.z < 0.0f) {
                // A ball still rising, coming closer as it does under the tilted view: both stop
                // with the press. Seen going down the screen (the view sank past it, or rose
                // faster to keep the top of the bounce in sight), it goes on as fast as it went
                // there, all of it now as motion along the view's up axis; seen going up (the
                // two together), it stops at once.
                const engine::Quaternion toView = engine::Quat::Inverse(cam->GetTransform()->Rotation());
                const engine::Vector3 ball =
                    seenLast +
                    toView * (lastBall - (lastFree + cam->Follow->Position() - thisTransform->Position()));
                const float depth = framing->CameraDistance + ball.z;
                const float down = depth > 0.0f ? seenSpeed.y - ball.y * seenSpeed.z / depth : seenSpeed.y;
                speed = engine::Vector3(0.0f, std::min(down, 0.0f), 0.0f);
            }
            framing->Hold(seenLast, speed);
            // The view blended away from takes the ball up from where it sees it, at the same speed.
            if (outgoing) {
                engine::VirtualCameraFraming* f = outgoing->Framing();
                const engine::Vector3 aimOffset = outgoing->Follow->Position() - thisTransform->Position();
                f->Hold(engine::Quat::Inverse(outgoing->GetTransform()->Rotation()) *
                            (lastFree + aimOffset - f->TrackedPoint()),
                        speed);
                heldOutgoing = outgoing;
            }
        }
        heldCamera = cam;
        const engine::Vector3 up = cam->GetTransform()->Rotation() * engine::Vec::Up();
        // As far below the centre as damping would trail the ball at this speed.
        static const float LN_HUNDRED = std::log(100.0f);
        const float trail = std::fabs(glm::dot(ballSpeed, up)) * framing->YDamping / LN_HUNDRED;
        framing->HeldOffset = -std::min(trail, MaxHeldOffset);
        if (engine::VirtualCamera* o = heldOutgoing.Get()) o->Framing()->HeldOffset = framing->HeldOffset;
    } else {
        if (was) framing->HoldInView = false;
        heldCamera.Reset();
        ReleaseOutgoing();
    }
    fellBefore = falls;
    lastBall = ballDrawn;
    lastFree = free;
    hasLastBall = true;
}

}  // namespace vornak
