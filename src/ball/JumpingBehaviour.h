#pragma once
// The ball's motion: it bounces on the top segment while the screen is not touched and dashes
// straight down while a finger is held. It owns the ball's velocity: every physics step the
// horizontal velocity is zeroed (the tower turns, the ball never moves sideways) and, while
// dashing or boosting, a constant downward speed is forced. It decides when a jump may happen,
// plays the jump's sound, haptic tick and squash or spin, and runs the optional acceleration
// model: one float (the inertial modifier) that scales the dash speed and doubles as the tower's
// rotation-speed factor.
//
// Its siblings on the ball: the segment breaker (what lies under the ball, breaking, death) and
// the landing placement (keeps the ball on top of the top segment). The presentation component
// sits on a child. The run controller's Use... switches choose the variant.

#include <functional>

#include "ball/BallControls.h"
#include "ball/MovementSettings.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/TweenHandle.h"
#include "presentation/AudioPack.h"

namespace vornak::engine {
class BoxCollider;
class Collider;
class ParticleSystem;
class Rigidbody;
struct Collision;
}  // namespace vornak::engine

namespace vornak {

class ABTestsManager;
class GameManager;
class InputPanel;
class MoveOnTopOfSegmentBehaviour;
class SegmentBreakerBehaviour;
class SphereBehaviour;
class VornakManager;
class PerfectManager;

class JumpingBehaviour : public engine::Behaviour {
public:
    static constexpr const char* SELECTED_MODEL_KEY = "SelectInShop";
    static constexpr const char* DEFAULT_MODEL = "Ball1";

    // ---- tuning (scene values) ----
    // Downward dash speed, units per second.
    float MaxSpeed = 0.0f;
    // Extra downward force every physics step while not holding (physics jumps only).
    float ExtraGravity = 0.0f;
    // Upward velocity of a physics jump.
    float JumpForce = 0.0f;
    AudioPack JumpPack;
    engine::Ref<engine::ParticleSystem> DiamondParticles;
    // Spin the sphere to a random orientation at each jump (non-default ball models only).
    bool RotateWhenJumping = true;
    bool PunchScaleWhenJumping = true;
    float PunchScalePower = 1.0f;
    bool RotateLeftRightWhenJumping = false;
    MovementSettings regularMovement{MovementType::Regular};
    MovementSettings slowMovement{MovementType::Slow};
    MovementSettings slowResponsiveMovement{MovementType::SlowResponsive};
    // Upper bound of the fade-out after a release (inertial breaking).
    float maxModifierDecreaseTime = 0.3f;
    // The hold time divided by this is the fade-out's length.
    float modifierTimeDivisor = 3.0f;
    // Where the fade-out ends.
    float stopModifier = 0.2f;
    engine::Vector3 LeftRotation{0.0f, -60.0f, 0.0f};
    engine::Vector3 RightRotation{0.0f, 60.0f, 0.0f};
    // A jump needs strictly more than this many seconds since the previous one.
    float minTimeBetweenJumps = 0.1f;

    // ---- run-time state ----
    MovementSettings movementSettings{MovementType::Regular};
    float inertialModifier = 1.0f;
    float previousRunningModifier = 1.0f;
    bool isTweening = false;
    engine::TweenHandle inertialTween;
    bool hasInputStarted = false;
    bool isDashing = false;
    bool isJumping = false;
    bool hitObstacleAfterBreaking = false;
    bool brokeAtleastOneSegment = false;
    float timeInputStarted = 0.0f;
    float previousJumpTime = 0.0f;
    engine::Vector3 startingPosition{0.0f};
    engine::Vector3 startingLocalScale{1.0f};
    engine::Vector3 startSphereRotation{0.0f};
    bool rotatingLeft = false;
    engine::TweenHandle rotationTween;
    engine::TweenHandle punchScaleTween;
    engine::TweenHandle jumpingTween;
    engine::Ref<engine::Transform> thisTransform;
    engine::Ref<engine::Rigidbody> thisRigidbody;
    engine::Ref<engine::BoxCollider> thisBoxCollider;
    engine::Ref<MoveOnTopOfSegmentBehaviour> moveOnTopOfSegmentbehaviour;
    engine::Ref<SegmentBreakerBehaviour> segmentBreaker;
    engine::Ref<SphereBehaviour> sphereBehaviour;
    engine::Ref<engine::Transform> sphereTransform;
    engine::Ref<InputPanel> inputPanel;

    // ---- derived ----
    // The object a tween-driven jump moves (the run controller's).
    engine::Transform* JumpingObject() const;
    // Dashing, or a button-activated fever running.
    bool IsDashing() const;
    bool isDead() const;
    float InertialModifier() const { return inertialModifier; }
    // Values from just below idle up also set the tower's rotation factor; the fade-out towards
    // stopModifier changes only the dash speed.
    void SetInertialModifier(float value);

    // ---- operations ----
    void TryToJump();
    // One jump; true when the ball was moving down when it was called.
    bool Jump(float power, bool moveOnTopOfSegmentBeforeJump);
    void StartDashing();
    void StopDashing() { isDashing = false; }
    // Ends a hold and goes back to bouncing.
    void PerformStartJumping();
    void ChangeModifierToIdle();
    void StartJumpingAgain();
    // Back to where the ball was at its first update.
    void ResetStartPosition();
    void Shake();
    void TryToStopDashing(engine::GameObject* go);
    // The breaker's finish handling, then the end of fever.
    void PerformFinish(engine::GameObject* go);
    static bool IsJumpPlatformOrObstacle(const engine::GameObject* go);
    void EnableSegmentBreaker(bool isEnabled);
    void KillPreviousInertialTween(bool completePreviousTween);
    void ChangeInertialModifier(float endValue, float duration, std::function<void()> onComplete,
                                bool completePreviousTween);
    void PickupDiamond(engine::Transform* diamond);
    void PickupPowerup(engine::Transform* powerup);

    // ---- handlers ----
    void OnGameAwake();
    void OnCohortChange();
    void OnSegmentBroke(engine::Vector3 position);
    void OnFinishReach();
    void OnDie(engine::Vector3 position);
    void OnPerfectStartPreparing();
    void OnPerfectStart();
    void OnPerfectEnd();
    void OnInputStart(engine::Vector2 position);
    void OnInputEnd(engine::Vector2 position);

    // ---- engine hooks ----
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;

private:
    void SetUpTweens();
    void KillTweens();
    void OnSolidContact(engine::GameObject* other);
    void OnTriggerContact(engine::Collider* other);
    const MovementSettings& SettingsForSwitches() const;

    // The completion of the running modifier tween.
    std::function<void()> inertialOnComplete;
    // The sources subscribed to, so that disabling unsubscribes from exactly those.
    ball::RunSubscriptions subscriptions;
    engine::Ref<ABTestsManager> subscribedCohorts;
    engine::Ref<PerfectManager> subscribedFever;
};

}  // namespace vornak
