#pragma once
// The controller of the rolling ball: it rests on the top segment (or bounces, when its scene
// says so) and only starts breaking once the finger has been held for a moment. It drives the
// same breaker and landing placement as the main ball controller, with its own speed rule.

#include "ball/BallControls.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "presentation/AudioManager.h"

namespace vornak::engine {
class Collider;
class ParticleSystem;
class Rigidbody;
struct Collision;
}  // namespace vornak::engine

namespace vornak {

class GameManager;
class InputPanel;
class MoveOnTopOfSegmentBehaviour;
class SegmentBreakerBehaviour;
class VornakManager;

class RollingBehaviour : public engine::Behaviour {
public:
    // ---- tuning (scene values) ----
    float MaxSpeed = 0.0f;
    float DashDownSpeed = 0.0f;
    float ExtraGravity = 0.0f;
    // Seconds the finger is held before breaking is armed.
    float BreakingDelay = 1.0f;
    // Bounces on a body under physics instead of resting on a kinematic one.
    bool IsJumping = false;
    float JumpForce = 0.0f;
    engine::AudioClipPtr JumpSound;
    engine::Ref<engine::ParticleSystem> DiamondParticles;

    // ---- run-time state ----
    engine::Vector3 startingPosition{0.0f};
    engine::Vector3 startingLocalScale{1.0f};
    bool hasInputStarted = false;
    bool isDashing = false;
    engine::Ref<engine::Rigidbody> thisRigidbody;
    engine::Ref<MoveOnTopOfSegmentBehaviour> moveOnTopOfSegmentbehaviour;
    engine::Ref<SegmentBreakerBehaviour> segmentBreaker;
    engine::Ref<InputPanel> inputPanel;
    engine::RoutineHandle BreakingCoroutine;

    // ---- operations ----
    void StartDashing();
    void StopDashing();
    void TryToStopDashing(engine::GameObject* other);
    // One jump; true when the body was falling when it was called.
    bool Jump(float power, bool moveOnTopOfSegmentBeforeJump);
    void EnableSegmentBreaker(bool isEnabled);
    void PickupDiamond(engine::Transform* diamond);

    // ---- handlers ----
    void OnGameAwake();
    void OnSegmentBroke(engine::Vector3 position);
    void OnFinishReached();
    void OnDie(engine::Vector3 position);
    void OnInputStart(engine::Vector2 position);
    void OnInputEnd(engine::Vector2 position);

    // ---- engine hooks ----
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;

private:
    engine::Routine ArmAfterDelay();
    void StopDelay();
    void Contact(engine::GameObject* other, bool entry);

    ball::RunSubscriptions subscriptions;
};

}  // namespace vornak
