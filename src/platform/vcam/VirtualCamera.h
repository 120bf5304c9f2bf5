#pragma once
// Virtual cameras: scene objects that each describe a view (where to stand, where to look, the
// lens). The game never moves the real camera; it switches virtual cameras on and off and moves
// their follow points, and a CameraBrain on the real camera takes its pose and lens from the
// highest-priority virtual camera that is switched on, blending briefly when that one changes.
//
// A virtual camera without framing stays where its own transform is (fixed views, or views
// parented to something that moves). With a VirtualCameraFraming on the same object and a Follow
// target it keeps its own rotation and stands CameraDistance behind the (damped) follow point
// along its forward axis. Each update writes the resulting position into its own transform, so
// the view it asks for can be read from the transform like any other object's.

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace vornak::engine {

struct LensSettings {
    float FieldOfView = 60.0f;  // vertical, degrees
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000.0f;

    static LensSettings Lerp(const LensSettings& a, const LensSettings& b, float t);
};

// What a virtual camera asks of the real camera for one frame.
struct CameraPose {
    Vector3 Position{0.0f};
    Quaternion Rotation{1, 0, 0, 0};
    LensSettings Lens;

    // Position and lens interpolated, rotation along the shorter arc.
    static CameraPose Lerp(const CameraPose& a, const CameraPose& b, float t);
};

class VirtualCameraFraming;

class VirtualCamera : public Behaviour {
public:
    // Among the virtual cameras that are switched on, the highest priority drives the camera;
    // between equals, the one switched on last.
    int Priority = 10;
    // The point framed; without it (or without framing) the camera stands at its own transform.
    Ref<Transform> Follow;
    LensSettings Lens;

    // The pose computed at the last update.
    const CameraPose& State() const { return state; }
    // The framing on the same object, if any.
    VirtualCameraFraming* Framing() const;
    // Increases each time the camera is switched on; ties of priority go to the larger.
    uint64_t ActivationSerial() const { return activationSerial; }
    // Drops the damping history: the next update lands on its target at once (done
    // automatically each time the camera is switched on).
    void ResetDamping() { snapNext = true; }
    // What is followed moving this far in one frame has been placed anew (a new level, a
    // revival): the camera cuts to it instead of travelling there.
    static constexpr float CUT_DISTANCE = 30.0f;

    // Computes this frame's pose (called by the camera system after every other late update).
    void UpdateCameraState(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class VirtualCameraSystem;
    CameraPose state;
    uint64_t activationSerial = 0;
    bool snapNext = true;
    bool warnedLens = false;
    Vector3 lastFollow{0.0f};
    bool hasLastFollow = false;
};

// Keeps the virtual camera at a distance behind its follow point, with damping along the
// camera's own axes (right, up, forward). A damping of D seconds closes 99% of a gap in D
// seconds whatever the frame rate; 0 follows rigidly.
class VirtualCameraFraming : public Component {
public:
    float CameraDistance = 10.0f;
    float XDamping = 0.5f;
    float YDamping = 0.5f;
    float ZDamping = 0.5f;

    // A follower that moves the follow point smoothly itself can ask for it to be held in view
    // instead of damped: while HoldInView is on, the camera moves with the follow point at once,
    // and the point's place in the view is eased: along the up axis to HeldOffset units from the
    // centre (below it when negative), along the forward axis back to the framing distance. Its
    // speed on screen grows or shrinks by at most HOLD_SPEED_STEP per 1/60 s, so the point glides
    // there without a jolt at any frame rate. Taken up (Hold) from where the point was seen and
    // how fast it moved there; put down (HoldInView off), damping resumes from where it is.
    bool HoldInView = false;
    float HeldOffset = 0.0f;
    static constexpr float HOLD_SPEED_STEP = 1.15f;
    // Rate (1/s) at which a held point closes on its place; slow enough that the closing never
    // slows the point by more than the step.
    static constexpr float HOLD_APPROACH_RATE = 7.5f;
    // Speed (units/s) from which a held point starts to move (too slow to be seen).
    static constexpr float HOLD_START_SPEED = 0.45f;
    // How much faster a view let go of may slow down per 1/60 s (it stops within a few frames).
    static constexpr float RELEASE_SPEED_STEP = 1.4f;

    // Starts holding the follow point in view, seen at `gap` from the tracked point and moving
    // at `speed` (both along the view's own axes; units, units per second of the camera's clock).
    void Hold(const Vector3& gap, const Vector3& speed);
    // Where a held point is seen, and how fast it moves there.
    const Vector3& ViewGap() const { return viewGap; }
    const Vector3& ViewSpeed() const { return viewSpeed; }

    // The damped follow point, as of the last update.
    const Vector3& TrackedPoint() const { return trackedPoint; }

    // A follower can ask for something it moves (a bouncing ball: a sphere of `radius` around
    // `point`) to be kept in view below the line `top` (a share of the view's height from its
    // bottom) while the point is not held. The view rises along its up axis as far as that takes,
    // gently from `softTop` on (its speed grows from nothing as the sphere nears the line), and
    // stays risen (the follow point sits that much lower in the view) until a hold or a cut. Asked
    // for each frame before the camera updates; a request of an earlier frame is ignored.
    void KeepBelow(const Vector3& point, float radius, float softTop, float top);
    // A follow point moved up by more than this in one update has been placed anew (units).
    static constexpr float PLACED_RISE = 1.0f;
    // How far the view stands risen above the follow point to keep the sphere in view (units).
    float Lift() const { return lifting ? lift : 0.0f; }
    // The tangent of half the vertical field of view the camera sees through (set by the camera).
    float tanHalfFieldOfView = 0.57735f;

    // Moves the tracked point towards `followPosition` and returns where the camera stands.
    Vector3 Track(const Vector3& followPosition, const Quaternion& rotation, float deltaTime, bool snap);

    // The share of a gap that remains after `deltaTime` with the given damping time.
    static float Remaining(float damping, float deltaTime);
    // The held point's next speed along the up axis, from `speed` at `offset`, towards `held`.
    static float HeldSpeed(float offset, float speed, float held, float deltaTime);
    // The same easing with its own settings: the speed grows or shrinks by at most `step` per
    // 1/60 s, closes on the target at `approachRate` (1/s) and starts from `startSpeed`.
    struct SpeedEasing {
        float step, approachRate, startSpeed;
    };
    static float EasedSpeed(float offset, float speed, float target, float deltaTime,
                            const SpeedEasing& easing);

private:
    Vector3 trackedPoint{0.0f};
    Vector3 viewGap{0.0f};
    Vector3 viewSpeed{0.0f};
    bool easingForward = false;
    // Since a hold ended, until what is followed rises: the tracked point's speed along the up
    // axis never grows upwards, it only dies away.
    bool afterHold = false;
    float trackSpeed = 0.0f;
    Vector3 lastFollow{0.0f};
    struct Keep {
        Vector3 point{0.0f};
        float radius = 0.0f, softTop = 1.0f, top = 1.0f;
        long frame = -1;
    } keep;
    // While risen for the kept sphere: how high above the follow point the view stands, and how
    // high it stood when it began to rise.
    bool lifting = false;
    float lift = 0.0f, liftBase = 0.0f;
    // Raises the tracked point as far as the kept sphere needs (camera rotation `rotation`).
    void KeepInView(const Quaternion& rotation);
};

}  // namespace vornak::engine
