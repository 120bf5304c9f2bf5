#include "platform/vcam/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DrawPose.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/vcam/CameraBrain.h"

namespace vornak::engine {

namespace {
// A lens outside these bounds makes a degenerate projection; it is never handed to a camera.
constexpr float MIN_FOV = 1.0f;
constexpr float MAX_FOV = 179.0f;
constexpr float MIN_NEAR = 0.01f;
}  // namespace

LensSettings LensSettings::Lerp(const LensSettings& a, const LensSettings& b, float t) {
    LensSettings r;
    r.FieldOfView = Mathf::LerpUnclamped(a.FieldOfView, b.FieldOfView, t);
    r.NearClipPlane = Mathf::LerpUnclamped(a.NearClipPlane, b.NearClipPlane, t);
    r.FarClipPlane = Mathf::LerpUnclamped(a.FarClipPlane, b.FarClipPlane, t);
    return r;
}

CameraPose CameraPose::Lerp(const CameraPose& a, const CameraPose& b, float t) {
    CameraPose r;
    r.Position = Vec::LerpUnclamped(a.Position, b.Position, t);
    r.Rotation = Quat::SlerpUnclamped(a.Rotation, b.Rotation, t);
    r.Lens = LensSettings::Lerp(a.Lens, b.Lens, t);
    return r;
}

VirtualCameraFraming* VirtualCamera::Framing() const {
    return GetComponent<VirtualCameraFraming>();
}

void VirtualCamera::UpdateCameraState(float deltaTime) {
    LensSettings lens = Lens;
    const bool fovOk =
        std::isfinite(lens.FieldOfView) && lens.FieldOfView >= MIN_FOV && lens.FieldOfView <= MAX_FOV;
    const bool nearOk = std::isfinite(lens.NearClipPlane) && lens.NearClipPlane >= MIN_NEAR;
    if (!fovOk)
        lens.FieldOfView =
            std::isfinite(lens.FieldOfView) ? Mathf::Clamp(lens.FieldOfView, MIN_FOV, MAX_FOV) : 60.0f;
    if (!nearOk) lens.NearClipPlane = MIN_NEAR;
    const bool farOk = std::isfinite(lens.FarClipPlane) && lens.FarClipPlane > lens.NearClipPlane;
    if (!farOk) lens.FarClipPlane = lens.NearClipPlane + 1000.0f;
    if (!(fovOk && nearOk && farOk)) {
        if (!warnedLens)
            Log::Warningf(
                "Virtual camera \"{}\": lens (field of view {}, clip planes {}..{}) is out of range; "
                "using field of view {}, clip planes {}..{}",
                GetGameObject()->Name, Lens.FieldOfView, Lens.NearClipPlane, Lens.FarClipPlane,
                lens.FieldOfView, lens.NearClipPlane, lens.FarClipPlane);
        warnedLens = true;
    } else {
        warnedLens = false;
    }

    Transform* t = GetTransform();
    const Quaternion rotation = t->Rotation();
    Vector3 position;
    VirtualCameraFraming* framing = Framing();
    Transform* follow = Follow.Get();
    if (framing && follow) {
        // What is followed is followed where it is drawn (between physics steps).
        const DrawPoseSystem* drawn = GetScene()->FindSystem<DrawPoseSystem>();
        const Vector3 at = drawn ? drawn->DrawnPosition(follow) : follow->Position();
        if (hasLastFollow && Vec::Distance(at, lastFollow) > CUT_DISTANCE) snapNext = true;
        lastFollow = at;
        hasLastFollow = true;
        framing->tanHalfFieldOfView = std::tan(lens.FieldOfView * Mathf::Deg2Rad * 0.5f);
        position = framing->Track(at, rotation, deltaTime, snapNext);
        t->SetPosition(position);
    } else {
        position = t->Position();
    }
    snapNext = false;

    state.Position = position;
    state.Rotation = rotation;
    state.Lens = lens;
}

void VirtualCamera::OnEnable() {
    snapNext = true;
    hasLastFollow = false;
    if (Scene* s = GetScene()) s->GetSystem<VirtualCameraSystem>().Add(this);
}

void VirtualCamera::OnDisable() {
    if (Scene* s = GetScene())
        if (VirtualCameraSystem* sys = s->FindSystem<VirtualCameraSystem>()) sys->Remove(this);
}

float VirtualCameraFraming::Remaining(float damping, float deltaTime) {
    if (!(deltaTime > 0.0f)) return 1.0f;
    if (!(damping > 0.0f)) return 0.0f;
    // 1% of the gap is left after `damping` seconds, by equal shares per second.
    static const float LN_ONE_PERCENT = std::log(0.01f);
    return std::exp(LN_ONE_PERCENT * deltaTime / damping);
}

float VirtualCameraFraming::HeldSpeed(float offset, float speed, float held, float deltaTime) {
    return EasedSpeed(offset, speed, held, deltaTime,
                      {HOLD_SPEED_STEP, HOLD_APPROACH_RATE, HOLD_START_SPEED});
}

float VirtualCameraFraming::EasedSpeed(float offset, float speed, float target, float deltaTime,
                                       const SpeedEasing& e) {
    if (!(deltaTime > 0.0f)) return speed;
    const float step = std::pow(e.step, deltaTime * 60.0f);
    const float wanted = (target - offset) * e.approachRate;
    if (speed * wanted < 0.0f) {
        // Going the wrong way: slow down first, and turn only once too slow to be seen.
        const float slower = speed / step;
        return std::fabs(slower) < e.startSpeed ? 0.0f : slower;
    }
    const float size = std::fabs(speed), want = std::fabs(wanted);
    const float sign = wanted < 0.0f || (wanted == 0.0f && speed < 0.0f) ? -1.0f : 1.0f;
    if (want >= size) return sign * std::min(want, std::max(size, e.startSpeed) * step);
    const float slowest = size / step;
    return sign * (slowest < e.startSpeed && want < e.startSpeed ? want : std::max(want, slowest));
}

void VirtualCameraFraming::KeepBelow(const Vector3& point, float radius, float softTop, float top) {
    if (!std::isfinite(point.x + point.y + point.z + radius + softTop + top)) return;
    keep.point = point;
    keep.radius = std::max(radius, 0.0f);
    keep.top = top;
    keep.softTop = std::min(softTop, top);
    keep.frame = Time::frameCount;
}

void VirtualCameraFraming::KeepInView(const Quaternion& rotation) {
    if (keep.frame != Time::frameCount) return;
    // Where the sphere is seen from the camera as it stands: along the view's own axes.
    const Vector3 at = Quat::Inverse(rotation) *
                       (keep.point - (trackedPoint - (rotation * Vec::Forward()) * CameraDistance));
    if (!(at.z > 0.0f) || !(tanHalfFieldOfView > 0.0f)) return;
    // The heights (along the view's up axis, at the sphere's depth) of the soft line and the line.
    const float halfHeight = at.z * tanHalfFieldOfView;
    const float soft = (2.0f * keep.softTop - 1.0f) * halfHeight;
    const float hard = (2.0f * keep.top - 1.0f) * halfHeight;
    // How high the view stands above the follow point, and how far above the soft line the
    // sphere would be seen from the view as it stood when it began to rise for it (on the follow
    // point, or lower where it was lower: it is never pushed up all at once).
    const Vector3 up = rotation * Vec::Up();
    const float height = glm::dot(trackedPoint - lastFollow, up);
    const float base = lifting ? liftBase : std::min(height, 0.0f);
    const float over = at.y + keep.radius - soft + (height - base);
    if (!(over > 0.0f)) return;
    // Past the soft line the view stands over^2 / 4w higher (w: the soft band), and one for one
    // from twice the band on: the sphere never passes the line, and the view starts and ends a
    // rise at rest with the sphere's own motion, not with a kick. A view already higher (risen
    // before, or still coming down from a hold) keeps the sphere under the line as it is.
    const float band = hard - soft;
    const float wanted =
        base + (band > 1e-4f ? (over < 2.0f * band ? over * over / (4.0f * band) : over - band) : over);
    if (wanted <= height) return;
    if (!lifting) liftBase = base;
    lifting = true;
    trackedPoint += up * (wanted - height);
    lift = wanted;
}

void VirtualCameraFraming::Hold(const Vector3& gap, const Vector3& speed) {
    HoldInView = true;
    const bool ok = std::isfinite(gap.x + gap.y + gap.z + speed.x + speed.y + speed.z);
    viewGap = ok ? gap : Vector3(0.0f);
    viewSpeed = ok ? speed : Vector3(0.0f);
}

Vector3 VirtualCameraFraming::Track(const Vector3& followPosition, const Quaternion& rotation,
                                    float deltaTime, bool snap) {
    const Vector3 up = rotation * Vec::Up();
    const Vector3 before = trackedPoint;
    // What is followed rising (a new session) ends the slowing down after a hold; placed higher
    // (not eased up, as an aim being drawn in is), it ends a rise for what was kept in view.
    const float rise = glm::dot(followPosition - lastFollow, up);
    if (rise > 1e-4f) afterHold = false;
    if (rise > PLACED_RISE) lifting = false;
    lastFollow = followPosition;
    if (snap) {
        lifting = false;
        trackedPoint = followPosition;
        viewGap = viewSpeed = Vector3(0.0f);
        HoldInView = false;
        easingForward = false;
        afterHold = false;
        trackSpeed = 0.0f;
    } else if (HoldInView) {
        // A held point is moved with at once: the view it was risen for is taken up as it is.
        lifting = false;
        // Sideways as damped; up and forward where the point is held.
        const Vector3 gap = Quat::Inverse(rotation) * (followPosition - trackedPoint);
        viewGap.x = gap.x * Remaining(XDamping, deltaTime);
        viewSpeed.y = HeldSpeed(viewGap.y, viewSpeed.y, HeldOffset, deltaTime);
        viewSpeed.z = HeldSpeed(viewGap.z, viewSpeed.z, 0.0f, deltaTime);
        viewGap.y += viewSpeed.y * deltaTime;
        viewGap.z += viewSpeed.z * deltaTime;
        trackedPoint = followPosition - rotation * viewGap;
        easingForward = true;
        afterHold = true;
    } else {
        // Damping is along the view's own axes, so a camera can follow a fall closely while it
        // lags sideways (or the other way round).
        // A view risen to keep something in sight stays risen: it is damped towards the point that
        // much higher.
        const Vector3 gap =
            Quat::Inverse(rotation) * (followPosition + up * (lifting ? lift : 0.0f) - trackedPoint);
        Vector3 step(gap.x * (1.0f - Remaining(XDamping, deltaTime)),
                     gap.y * (1.0f - Remaining(YDamping, deltaTime)),
                     gap.z * (1.0f - Remaining(ZDamping, deltaTime)));
        if (easingForward) {
            // What is left of a hold's depth glides out as it did while held, not in one frame.
            viewSpeed.z = HeldSpeed(viewGap.z, viewSpeed.z, 0.0f, deltaTime);
            viewGap.z += viewSpeed.z * deltaTime;
            step.z = gap.z - viewGap.z;
            easingForward = std::fabs(viewGap.z) > 1e-3f || std::fabs(viewSpeed.z) >= HOLD_START_SPEED;
        }
        if (afterHold && deltaTime > 0.0f) {
            // Let go of a held point above where the view looks, damping would carry the view back
            // up: the view slows down as a held point does and stays, rather than turning round.
            const float wanted = step.y / deltaTime;
            const float slowed = trackSpeed / std::pow(RELEASE_SPEED_STEP, deltaTime * 60.0f);
            step.y = std::min(std::min(wanted, slowed), 0.0f) * deltaTime;
        }
        trackedPoint += rotation * step;
        KeepInView(rotation);
    }
    if (deltaTime > 0.0f) trackSpeed = glm::dot(trackedPoint - before, up) / deltaTime;
    return trackedPoint - (rotation * Vec::Forward()) * CameraDistance;
}

}  // namespace vornak::engine
