#pragma once
// The point the virtual cameras follow: the ball's position plus an offset, placed after every
// other update. Without CanBounce it never moves up during play, so the view descends with the
// ball without bobbing on each bounce; a new session lets it jump back up once.
//
// Through a dash (with Ball set) the cameras that follow the point move with the drawn ball at
// once and ease the ball down to a place in the view below the centre, so the tower rushes past
// from the first frame while the ball glides on screen instead of jumping (see
// VirtualCameraFraming::HoldInView). The place is as far below the centre as a damped camera
// would trail the ball at its speed, so letting go hands the view back to damping without a jolt.

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/vcam/VirtualCamera.h"

namespace vornak::engine {
class DrawPoseSystem;
}

namespace vornak {

class JumpingBehaviour;

// Half the height of the ball's drawn model (the sphere, or a bought model in its place, with its
// dash stretch), from the ball's root; 0 when none is drawn.
float DrawnBallHalfHeight(const engine::Transform* ball);

class CameraTargetBehaviour : public engine::Behaviour {
public:
    // Scene data.
    engine::Ref<engine::Transform> Target;
    bool CanBounce = true;
    engine::Vector3 Offset{0.0f};
    bool LockX = false;
    bool LockY = false;
    bool LockZ = false;
    // The ball whose dashes the view holds (none: the point is only followed).
    engine::Ref<JumpingBehaviour> Ball;
    // How far below the centre a dashing ball may be held, units.
    float MaxHeldOffset = 2.5f;
    // The line (a share of the view's height from the bottom) that the top of the ball is kept
    // under while it bounces in play: the cameras that follow rise as far as that takes, gently
    // from the soft line on, and stay risen until the next dash. Below the top edge by as much
    // as the dash stretches the ball, so a press at the top of a bounce stays in view too.
    float KeptSoftTop = 0.90f;
    float KeptTop = 0.95f;

    // Moves the follow point now; with canGoUp false (and CanBounce false) it may only go down.
    void UpdatePosition(bool canGoUp);

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    // Where the point is drawn this frame: the same rules applied to where the ball is drawn
    // between physics steps (the transform itself follows the simulated ball, for what hangs on it).
    const engine::Vector3& DrawnPosition() const { return drawnPosition; }
    // The view holds the ball through a dash now.
    bool IsHolding() const { return holding; }

private:
    // Decides whether the view holds the ball this frame and tells the cameras that follow.
    // `free` is the drawn ball plus the offset, without the no-going-up rule.
    void UpdateHold(const engine::Vector3& ballDrawn, const engine::Vector3& free);
    engine::VirtualCamera* ViewingCamera() const;
    // The view being blended away from, when it follows this point too: a press in the blend is
    // held in both views, or the mix of a held view and a damped one jolts the ball on screen.
    engine::VirtualCamera* OutgoingCamera(const engine::VirtualCamera* viewing) const;
    bool Follows(const engine::VirtualCamera* cam) const;
    void ReleaseOutgoing();
    // Asks every camera that follows this point to keep the bouncing ball (drawn at `ballDrawn`)
    // in view.
    void KeepBallInView(const engine::Vector3& ballDrawn);
    // Draws the ball without its sideways twitch, and gliding through a drop onto the ring below.
    void SteadyBall(engine::DrawPoseSystem& drawn);
    // How far above the simulated ball (at `at`, as drawn between steps) it is drawn this frame.
    float GlideDrop(const engine::Vector3& at, float dt);
    // Seconds for 99 % of a sideways move to show, and the move beyond which it shows at once.
    static constexpr float STEADY_DAMPING = 1.0f;
    static constexpr float STEADY_LIMIT = 0.5f;
    // The longest sideways placement drawn as a glide (onto the tower's axis at the finish), and
    // how it closes: as a held view eases.
    static constexpr float MAX_GLIDED_SIDEWAYS = 3.0f;
    static constexpr engine::VirtualCameraFraming::SpeedEasing SIDE_EASING{1.08f, 3.0f, 0.05f};
    // The deepest drop drawn as a glide (a ring or two), and the gap below which it is over.
    static constexpr float MAX_GLIDED_DROP = 10.0f;
    static constexpr float GLIDE_DONE = 1e-3f;
    // How the drawn ball closes on the simulated one. Faster than a held view eases: through a
    // dash the view moves with the drawn ball, so the glide shows only as the tower's speed; out
    // of one it should be over within the bounce that follows.
    static constexpr engine::VirtualCameraFraming::SpeedEasing GLIDE_EASING{
        1.5f, 10.0f, engine::VirtualCameraFraming::HOLD_START_SPEED};

    engine::Transform* thisTransform = nullptr;
    engine::Vector3 drawnPosition{0.0f};
    bool hasDrawn = false;
    // The drawn ball at the last update, its smoothed speed, and where the viewing camera saw
    // it along its up axis over the last two updates.
    engine::Vector3 lastBall{0.0f}, lastFree{0.0f};
    engine::Vector3 ballSpeed{0.0f};
    engine::Vector3 seenBefore{0.0f}, seenLast{0.0f};
    int seenCount = 0;
    // The camera that saw it, where that camera's tracked point was, and in which frame; only
    // compared, never dereferenced.
    const engine::VirtualCamera* seenCamera = nullptr;
    engine::Vector3 seenTracked{0.0f};
    long seenFrame = -1;
    bool hasLastBall = false;
    // The drawn ball fell at the last update.
    bool fellBefore = false;
    bool holding = false;
    engine::Ref<engine::VirtualCamera> heldCamera, heldOutgoing;
    engine::Vector3 steadyAt{0.0f};
    bool hasSteady = false;
    // A sideways placement being glided through, and how fast its gap closes (units/s).
    bool sideGliding = false;
    float sideSpeed = 0.0f;
    long steadyFrame = -1;
    // The ball as drawn between steps at the last update and its speed down the world's up axis;
    // how far above it the ball is drawn while gliding through a drop, and how fast that closes
    // (units, units/s); how far the drawn follow point may be above the simulated one meanwhile.
    engine::Vector3 rawLast{0.0f};
    float rawSpeed = 0.0f;
    float dropGap = 0.0f, dropSpeed = 0.0f;
    float pointSlack = 0.0f;
    bool hasRaw = false;
};

}  // namespace vornak
