/*
 * Moves a ball that jumps on the rings while no input is held and rushes down while it is. Input
 * start arms the breaker, a broken segment marks the ball as dashing, and input end leads back to
 * jumping, at once or after a fade. The fixed step turns the hold and `inertialModifier` into
 * vertical velocity, and that modifier can also set the tower's rotation rate. Switches are read
 * from the run controller at each use, but the movement settings and the punch strength are fixed
 * at set-up and renewed on a cohort change.
 */
#include "ball/JumpingBehaviour.h"

#include <algorithm>

#include "ball/BallControls.h"
#include "ball/MoveOnTopOfSegmentBehaviour.h"
#include "ball/PerfectManager.h"
#include "ball/SegmentBreakerBehaviour.h"
#include "ball/SphereBehaviour.h"
#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/InputPanel.h"
#include "core/VornakManager.h"
#include "experiments/ABTestsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/panels/PanelManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "presentation/HapticManager.h"
#include "tower/SegmentsManager.h"

namespace vornak {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr const char* TAG_JUMP_PLATFORM = "Jump Platform";
constexpr const char* TAG_OBSTACLE = "Obstacle";
constexpr const char* TAG_FINISH = "finish";
constexpr const char* TAG_DIAMOND = "Diamond";
constexpr const char* TAG_POWERUP = "Powerup";

// Scaled game time as the physics step sees it inside the step, and as the frame sees it
// elsewhere: contacts and the speed rule run in fixed steps, whose clock moves in 0.02 s ticks.
float Now() {
    return engine::Time::inFixedTimeStep ? engine::Time::fixedTime : engine::Time::time;
}

bool IsPaused() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->State == GameState::Paused;
}

bool IsPlaying() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->State == GameState::Playing;
}

VornakManager* Run() {
    return VornakManager::Instance();
}
PerfectManager* Fever() {
    return PerfectManager::Instance();
}

// The switches as the run controller holds them now; its defaults when there is none.
struct Switches {
    bool UseNewJumping = false, UseAcceleration = false, UseInertialBreaking = false;
    bool UseRotationModifier = true, UseNewRotation = false, UseNewBallBounce = false;
    bool UseNewLevelTransition = false;
};
Switches Read() {
    Switches s;
    if (VornakManager* vm = Run()) {
        s.UseNewJumping = vm->UseNewJumping;
        s.UseAcceleration = vm->UseAcceleration;
        s.UseInertialBreaking = vm->UseInertialBreaking;
        s.UseRotationModifier = vm->UseRotationModifier;
        s.UseNewRotation = vm->UseNewRotation;
        s.UseNewBallBounce = vm->UseNewBallBounce;
        s.UseNewLevelTransition = vm->UseNewLevelTransition;
    }
    return s;
}

bool FeverRunning() {
    PerfectManager* f = Fever();
    return f && (f->isPerformingPerfect || f->IsPerformingPowerup);
}

}  // namespace

// ---- derived ----

Transform* JumpingBehaviour::JumpingObject() const {
    VornakManager* vm = Run();
    return vm ? vm->JumpingObject.Get() : nullptr;
}

bool JumpingBehaviour::IsDashing() const {
    PerfectManager* f = Fever();
    // Wider than the field of nearly the same name: it is also true during an activatable perfect,
    // when `isDashing` itself may be false.
    return isDashing || (f && f->IsPerformingActivateablePerfect());
}

bool JumpingBehaviour::isDead() const {
    VornakManager* vm = Run();
    return vm && vm->IsDead;
}

void JumpingBehaviour::SetInertialModifier(float value) {
    inertialModifier = value;
    // Low values slow the ball but not the tower. With an idle modifier of 1, a fade from 1.5 to
    // 0.2 takes the tower along down to about 0.9 and leaves it there while the ball slows
    // further.
    if (value >= movementSettings.IdleModifier - 0.1f)
        if (SegmentsManager* sm = SegmentsManager::Instance()) sm->RotationModifier = value;
}

const MovementSettings& JumpingBehaviour::SettingsForSwitches() const {
    return Read().UseNewRotation ? slowResponsiveMovement : regularMovement;
}

// ---- lifecycle ----

void JumpingBehaviour::Awake() {
    thisBoxCollider = GetComponent<engine::BoxCollider>();
    thisRigidbody = GetComponent<engine::Rigidbody>();
    thisTransform = GetTransform();
    inputPanel = engine::PanelManager::Get<InputPanel>();
    moveOnTopOfSegmentbehaviour = GetComponent<MoveOnTopOfSegmentBehaviour>();
    segmentBreaker = GetComponent<SegmentBreakerBehaviour>();
    sphereBehaviour = GetComponentInChildren<SphereBehaviour>();

    // As a trigger the box reports its contacts through OnTriggerEnter and OnTriggerStay. The body
    // must not be kinematic, because FixedUpdate moves it by force and velocity.
    if (engine::BoxCollider* box = thisBoxCollider.Get()) box->SetIsTrigger(true);
    if (engine::Rigidbody* rb = thisRigidbody.Get()) rb->SetIsKinematic(false);
    movementSettings = SettingsForSwitches();
}

void JumpingBehaviour::Start() {
    // Without a presentation component a sphere set in the scene still turns (or nothing does).
    if (SphereBehaviour* sphere = sphereBehaviour.Get()) sphereTransform = sphere->GetTransform();
    if (Transform* sphere = sphereTransform.Get())
        startSphereRotation = engine::Quat::ToEuler(sphere->Rotation());
    // Taken before the tweens are made, so the stored scale is the one without a punch.
    // OnGameAwake returns the ball to this position, and Shake returns it to this scale.
    startingPosition = thisTransform->Position();
    startingLocalScale = thisTransform->LocalScale();
    SetUpTweens();
    ChangeModifierToIdle();
}

void JumpingBehaviour::OnEnable() {
    subscriptions
        .Subscribe<JumpingBehaviour, &JumpingBehaviour::OnGameAwake, &JumpingBehaviour::OnSegmentBroke,
                   &JumpingBehaviour::OnFinishReach, &JumpingBehaviour::OnDie,
                   &JumpingBehaviour::OnInputStart, &JumpingBehaviour::OnInputEnd>(this, inputPanel);
    // RunSubscriptions does not cover the fever and cohort sources, so they are remembered
    // separately for OnDisable.
    if (PerfectManager* f = Fever()) {
        f->OnPerfectStartPreparing.Add<&JumpingBehaviour::OnPerfectStartPreparing>(this);
        f->OnPerfectStart.Add<&JumpingBehaviour::OnPerfectStart>(this);
        f->OnPerfectEnd.Add<&JumpingBehaviour::OnPerfectEnd>(this);
        subscribedFever = f;
    }
    if (ABTestsManager* cohorts = ABTestsManager::Find()) {
        cohorts->CohortChangeEnd.Add<&JumpingBehaviour::OnCohortChange>(this);
        subscribedCohorts = cohorts;
    }
    ChangeModifierToIdle();
}

void JumpingBehaviour::OnDisable() {
    // Only from the sources subscribed to, and only while they still exist.
    subscriptions
        .Unsubscribe<JumpingBehaviour, &JumpingBehaviour::OnGameAwake, &JumpingBehaviour::OnSegmentBroke,
                     &JumpingBehaviour::OnFinishReach, &JumpingBehaviour::OnDie,
                     &JumpingBehaviour::OnInputStart, &JumpingBehaviour::OnInputEnd>(this);
    if (PerfectManager* f = subscribedFever.Get()) {
        f->OnPerfectStartPreparing.Remove<&JumpingBehaviour::OnPerfectStartPreparing>(this);
        f->OnPerfectStart.Remove<&JumpingBehaviour::OnPerfectStart>(this);
        f->OnPerfectEnd.Remove<&JumpingBehaviour::OnPerfectEnd>(this);
    }
    if (ABTestsManager* cohorts = subscribedCohorts.Get())
        cohorts->CohortChangeEnd.Remove<&JumpingBehaviour::OnCohortChange>(this);
    subscribedCohorts.Reset();
    subscribedFever.Reset();
    // Put away for another model: the pace this ball built up is its own. A modifier tween left
    // running would go on turning the tower faster under the new model, and the last value would
    // stay; the tower goes back to the rate it has with no ball writing it, as in a fresh game
    // with that model. Coming back, the ball sets its idle pace again (OnEnable).
    KillPreviousInertialTween(false);
    if (SegmentsManager* sm = SegmentsManager::Instance())
        sm->RotationModifier = SegmentsManager::RESTING_ROTATION_MODIFIER;
}

void JumpingBehaviour::OnDestroy() {
    KillTweens();
    // The modifier tween calls back into this component, so it must not outlive it.
    KillPreviousInertialTween(false);
    jumpingTween.Kill();
}

// ---- tweens ----

void JumpingBehaviour::KillTweens() {
    rotationTween.Kill();
    punchScaleTween.Kill();
    rotationTween.Reset();
    punchScaleTween.Reset();
}

void JumpingBehaviour::SetUpTweens() {
    // Kept tweens are never auto-killed: the ones of a previous set-up must go first.
    KillTweens();
    if (Transform* sphere = sphereTransform.Get()) {
        // These first values only create the tween; Shake replaces the target and the duration
        // before it restarts it. Until then the tween stays paused.
        const Vector3 to = engine::Quat::ToEuler(engine::Random::Rotation());
        const float duration = engine::Random::Range(0.2f, 1.0f);
        rotationTween =
            engine::Tweens::Rotate(sphere, to, duration, engine::RotateMode::Fast).SetAutoKill(false);
        rotationTween.Pause();
    }
    // The new bounce has 40% of the usual strength: with a PunchScalePower of 1 the punch is (0.2,
    // -0.2, 0.2) instead of (0.5, -0.5, 0.5).
    const float bounce = Read().UseNewBallBounce ? 0.4f : 1.0f;
    const Vector3 punch = Vector3(0.5f, -0.5f, 0.5f) * PunchScalePower * bounce;
    punchScaleTween =
        engine::Tweens::PunchScale(thisTransform.Get(), punch, 0.75f, 8, 0.9f).SetAutoKill(false);
    punchScaleTween.Pause();
}

void JumpingBehaviour::KillPreviousInertialTween(bool completePreviousTween) {
    inertialTween.Kill(completePreviousTween);
    inertialTween.Reset();
    // Cleared by hand, so that a tween stopped halfway is not taken for a running one by
    // OnSegmentBroke.
    isTweening = false;
}

void JumpingBehaviour::ChangeInertialModifier(float endValue, float duration,
                                              std::function<void()> onComplete, bool completePreviousTween) {
    // Must come before the flag is set, because killing the previous tween clears it.
    KillPreviousInertialTween(completePreviousTween);
    isTweening = true;
    // The completion waits in a member so that the tween's own callbacks capture nothing but
    // this component (no allocation per hold).
    inertialOnComplete = std::move(onComplete);
    inertialTween = engine::Tweens::To([this] { return inertialModifier; },
                                       [this](float v) { SetInertialModifier(v); }, endValue, duration)
                        .SetTarget(this)
                        .OnComplete([this] {
                            isTweening = false;
                            // The completion is moved out and the member emptied before the call,
                            // because the completion may itself kill or replace the modifier
                            // tween: PerformStartJumping does so through ChangeModifierToIdle when
                            // acceleration is on.
                            std::function<void()> done = std::move(inertialOnComplete);
                            inertialOnComplete = nullptr;
                            if (done) done();
                        });
}

// ---- physics step and frame ----

void JumpingBehaviour::FixedUpdate() {
    engine::Rigidbody* rb = thisRigidbody.Get();
    if (!rb) return;
    const Switches sw = Read();
    // Only the velocity-driven jump needs this pull to bring the ball down; the new jump follows a
    // tween, and during a hold the velocity is set outright.
    if (!sw.UseNewJumping && !hasInputStarted) rb->AddForce(Vector3(0.0f, -1.0f, 0.0f) * ExtraGravity);

    const Vector3 v = rb->Velocity();
    // Sideways velocity is dropped in each step, so physics moves the ball only up and down. The
    // vertical part is kept unless a boost, a hold or a pause replaces it below.
    Vector3 n(0.0f, v.y, 0.0f);
    const SegmentBreakerBehaviour* breaker = segmentBreaker.Get();
    // While a death or a break is pending, a held ball gets speed 0 and hangs in place instead of
    // sinking into the segment.
    float speed = breaker && (breaker->HasDelayedDeath || breaker->HasDelayedSegmentBreak) ? 0.0f : MaxSpeed;
    float boostSpeed;
    if (sw.UseRotationModifier) {
        // With the rotation modifier on, OnPerfectStart has raised `inertialModifier` to 2, so a
        // MaxSpeed of 10 already gives 20 here. The other branch doubles the speed itself; doing
        // both would give 40.
        speed *= inertialModifier;
        boostSpeed = speed;
    } else {
        boostSpeed = 2.0f * speed;
    }
    PerfectManager* f = Fever();
    if (f && f->IsBoosting)
        n = Vector3(0.0f, -boostSpeed, 0.0f);
    else if (hasInputStarted)
        n = Vector3(0.0f, -speed, 0.0f);
    // Comes last, so that a pause wins over a boost and a hold.
    if (IsPaused()) n = Vector3(0.0f);
    rb->SetVelocity(n);
}

void JumpingBehaviour::Update() {
    const SegmentBreakerBehaviour* breaker = segmentBreaker.Get();
    if (MoveOnTopOfSegmentBehaviour* landing = moveOnTopOfSegmentbehaviour.Get())
        landing->MoveY = (breaker && breaker->HasDelayedDeath) || isDead() ||
                         (breaker && breaker->HasDelayedSegmentBreak) || IsPaused();

    // The jump tween moves the separate JumpingObject, and the ball copies only its height,
    // keeping its own x and z. Once input or a perfect kills the tween, the copying stops and the
    // velocity of FixedUpdate takes over.
    if (!Read().UseNewJumping || !isJumping || !jumpingTween.IsActive()) return;
    PerfectManager* f = Fever();
    if (f && f->IsPreparingPerfect) return;
    if (Transform* jo = JumpingObject()) {
        const Vector3 p = thisTransform->Position();
        thisTransform->SetPosition(Vector3(p.x, jo->Position().y, p.z));
    }
}

// ---- contacts ----

void JumpingBehaviour::OnCollisionEnter(const engine::Collision& collision) {
    OnSolidContact(collision.gameObject);
}
void JumpingBehaviour::OnCollisionStay(const engine::Collision& collision) {
    OnSolidContact(collision.gameObject);
}
void JumpingBehaviour::OnTriggerEnter(engine::Collider* other) {
    OnTriggerContact(other);
}
void JumpingBehaviour::OnTriggerStay(engine::Collider* other) {
    // Staying contacts count like new ones: a ball already touching a platform when the finger
    // lifts gets no new enter event, and this is what makes it jump.
    OnTriggerContact(other);
}

void JumpingBehaviour::OnSolidContact(GameObject* other) {
    if (!other) return;
    TryToStopDashing(other);
    hitObstacleAfterBreaking = true;
    TryToJump();
}

void JumpingBehaviour::OnTriggerContact(engine::Collider* other) {
    if (!other) return;
    GameObject* go = other->GetGameObject();
    // Pickups come first and leave the movement alone: they neither end a dash nor count as a
    // landing.
    if (go->CompareTag(TAG_DIAMOND)) {
        PickupDiamond(go->GetTransform());
    } else if (go->CompareTag(TAG_POWERUP)) {
        PickupPowerup(go->GetTransform());
    } else if (IsJumpPlatformOrObstacle(go)) {
        // The dash has to end before the jump is tried, as TryToJump refuses while IsDashing() is
        // true.
        TryToStopDashing(go);
        hitObstacleAfterBreaking = true;
        TryToJump();
    }
}

bool JumpingBehaviour::IsJumpPlatformOrObstacle(const GameObject* go) {
    return go && (go->CompareTag(TAG_JUMP_PLATFORM) || go->CompareTag(TAG_OBSTACLE));
}

void JumpingBehaviour::TryToStopDashing(GameObject* go) {
    if (!go) return;
    const bool finish = go->CompareTag(TAG_FINISH);
    if (finish) PerformFinish(go);
    // A platform ends the dash only once the finger is up, since during a hold the ball is meant
    // to go on through. The finish ends it in both cases.
    if ((!hasInputStarted && IsJumpPlatformOrObstacle(go)) || finish) isDashing = false;
}

void JumpingBehaviour::PerformFinish(GameObject* go) {
    if (SegmentBreakerBehaviour* breaker = segmentBreaker.Get()) breaker->PerformFinish(go);
    if (PerfectManager* f = Fever()) f->StopPerfect();
}

// ---- jumping ----

void JumpingBehaviour::TryToJump() {
    const SegmentBreakerBehaviour* breaker = segmentBreaker.Get();
    if (hasInputStarted || (breaker && (breaker->HasDelayedDeath || breaker->HasDelayedSegmentBreak)) ||
        IsDashing() || isDead())
        return;
    const float now = Now();
    // Staying contacts arrive step after step, so the minimum gap keeps one landing from starting
    // several jumps. The time is recorded only for a jump really made, so a refused try does not
    // delay the next.
    if (now - previousJumpTime > minTimeBetweenJumps && IsPlaying()) {
        Jump(1.0f, true);
        previousJumpTime = now;
    }
}

bool JumpingBehaviour::Jump(float power, bool moveOnTopOfSegmentBeforeJump) {
    engine::Rigidbody* rb = thisRigidbody.Get();
    // Read before the jump changes it, because it decides two things: whether the ball is first
    // set on top of the segment, and the result, which is true when the ball was falling.
    const Vector3 v = rb ? rb->Velocity() : Vector3(0.0f);
    isJumping = true;

    if (HapticManager* hm = HapticManager::Instance()) hm->Vibrate(HapticManager::FeedbackType::ImpactLight);
    if (AudioManager* am = AudioManager::Instance())
        am->PlayOneShot(JumpPack.Next(true), AudioManager::AudioType::SFX);

    if (v.y < 0.0f && moveOnTopOfSegmentBeforeJump)
        if (MoveOnTopOfSegmentBehaviour* landing = moveOnTopOfSegmentbehaviour.Get())
            landing->MoveOnTopOfSegment(true, true);

    Shake();

    if (Read().UseNewJumping) {
        if (Transform* jo = JumpingObject()) {
            const Vector3 here = thisTransform->Position();
            // The helper starts at the ball, and the tween makes one hop that ends where it began.
            // It runs in unscaled time, so slow motion does not stretch the jump. `power` plays no
            // part here and scales only the velocity jump below.
            jo->SetPosition(here);
            jumpingTween = engine::Tweens::Jump(jo, here, 4.0f, 1, movementSettings.JumpTime)
                               .SetEase(engine::Ease::Linear)
                               .SetUnscaledTime(true);
        }
    } else if (rb) {
        rb->SetVelocity(Vector3(v.x, JumpForce, v.z) * power);
    }
    return v.y < 0.0f;
}

void JumpingBehaviour::Shake() {
    if (RotateLeftRightWhenJumping) {
        // The target is counted from the starting rotation, not the current one, so swinging left
        // and right does not add up over many jumps.
        rotationTween.ChangeEndValue(startSphereRotation + (rotatingLeft ? LeftRotation : RightRotation),
                                     0.4f);
        rotatingLeft = !rotatingLeft;
        rotationTween.Restart(true);
    }
    // The default model does not take the random turn even when turning is on; it falls through to
    // the punch. The turn shares its tween with the left-right swing above and replaces its target
    // when both are set.
    if (RotateWhenJumping && engine::Store::GetString(SELECTED_MODEL_KEY, DEFAULT_MODEL) != DEFAULT_MODEL) {
        const Vector3 to = engine::Quat::ToEuler(engine::Random::Rotation());
        const float duration = engine::Random::Range(0.2f, 1.0f);
        rotationTween.ChangeEndValue(to, duration);
        rotationTween.Restart();
    } else if (PunchScaleWhenJumping) {
        // A punch cut off halfway leaves the ball squashed, and restarting from there could make
        // the error grow with each jump, so the scale is put back first.
        thisTransform->SetLocalScale(startingLocalScale);
        punchScaleTween.Restart();
    }
}

void JumpingBehaviour::StartDashing() {
    if (engine::Rigidbody* rb = thisRigidbody.Get()) {
        rb->SetIsKinematic(false);
        // StartJumpingAgain turns gravity off for the new jump, so the dash has to turn it on
        // again.
        if (Read().UseNewJumping) rb->SetUseGravity(true);
    }
    isDashing = true;
}

void JumpingBehaviour::PerformStartJumping() {
    // The order matters here: TryToJump refuses while the hold flag is set, so it is cleared
    // first. The delayed death is reset only after StartJumpingAgain, which still has to see it.
    hasInputStarted = false;
    if (SegmentBreakerBehaviour* breaker = segmentBreaker.Get()) breaker->StopProcessingCollisions();
    StartJumpingAgain();
    if (SegmentBreakerBehaviour* breaker = segmentBreaker.Get()) breaker->ResetDelayedDeath();
    ChangeModifierToIdle();
}

void JumpingBehaviour::StartJumpingAgain() {
    const SegmentBreakerBehaviour* breaker = segmentBreaker.Get();
    // A death is pending and the ball has touched no platform since its last break, so there is
    // nothing to jump from. Clearing `isJumping` lets a later call try again.
    if (breaker && breaker->HasDelayedDeath && !hitObstacleAfterBreaking) {
        isJumping = false;
        return;
    }
    if (isJumping) return;  // the next platform contact makes the jump
    isJumping = true;
    if (Read().UseNewJumping)
        if (engine::Rigidbody* rb = thisRigidbody.Get()) {
            // The new jump takes its height from the tween, so leftover fall speed and gravity
            // would pull against it.
            rb->SetVelocity(Vector3(0.0f));
            rb->SetUseGravity(false);
        }
    // May be refused, for instance right after another jump; the next platform contact then tries
    // again.
    TryToJump();
}

void JumpingBehaviour::ChangeModifierToIdle() {
    if (!Read().UseAcceleration) {
        SetInertialModifier(1.0f);
        return;
    }
    // A tween left running would overwrite the idle value at its next update.
    KillPreviousInertialTween(false);
    SetInertialModifier(movementSettings.IdleModifier);
}

void JumpingBehaviour::ResetStartPosition() {
    thisTransform->SetPosition(startingPosition);
}

void JumpingBehaviour::EnableSegmentBreaker(bool isEnabled) {
    ball::EnableSegmentBreaker(segmentBreaker.Get(), isEnabled);
}

// ---- pickups ----

void JumpingBehaviour::PickupDiamond(Transform* diamond) {
    ball::CollectCrystals(diamond, DiamondParticles.Get());
}

void JumpingBehaviour::PickupPowerup(Transform* powerup) {
    VornakManager* vm = Run();
    // A dead ball, or one whose level is already being completed, leaves the powerup where it is.
    if (isDead() || (vm && vm->IsCompletingLevel)) return;
    Transform* parent = powerup ? powerup->Parent() : nullptr;
    // A powerup taken already in this step is not taken twice.
    if (!parent || !parent->GetGameObject()->ActiveSelf()) return;
    parent->GetGameObject()->SetActive(false);
    if (PerfectManager* f = Fever()) f->PerformPowerup();
}

// ---- handlers ----

void JumpingBehaviour::OnInputStart(engine::Vector2) {
    // The hold flag stays false for a touch ignored here, so OnInputEnd ignores its release too.
    if (isDead()) return;
    // Counted per hold: it decides whether the release may fade out and whether the next break is
    // the one that starts the acceleration.
    brokeAtleastOneSegment = false;
    hasInputStarted = true;
    if (SegmentBreakerBehaviour* breaker = segmentBreaker.Get()) breaker->StartProcessingCollisions();
    timeInputStarted = Now();
    const Switches sw = Read();
    // A running fever has set its own pace, which a new touch must not lower.
    if (sw.UseAcceleration && !FeverRunning()) {
        KillPreviousInertialTween(false);
        // Straight into the field: the tower keeps its rotation factor while the ball rushes down.
        inertialModifier = movementSettings.FirstBlockModifier;
    }
    if (sw.UseNewJumping) jumpingTween.Kill();
}

void JumpingBehaviour::OnInputEnd(engine::Vector2) {
    // A death or the finish may have ended the hold already; the late release must not start the
    // jumping a second time.
    if (!hasInputStarted) return;
    const Switches sw = Read();
    if (sw.UseInertialBreaking) {
        if (FeverRunning()) {
            // Only the hold ends. The breaker stays armed, because the fever goes on breaking
            // without a finger.
            hasInputStarted = false;
        } else if (!brokeAtleastOneSegment) {
            PerformStartJumping();
        } else {
            // The dash fades out; the ball goes on breaking until the fade completes.
            previousRunningModifier = inertialModifier;
            // A longer hold fades longer, up to the cap. With a divisor of 2 and a cap of 0.5 s, a
            // hold of 0.6 s fades for 0.3 s and one of 3 s for 0.5 s.
            const float duration =
                std::min((Now() - timeInputStarted) / modifierTimeDivisor, maxModifierDecreaseTime);
            // `hasInputStarted` stays true during the fade, so FixedUpdate keeps driving the ball
            // down at the shrinking pace until PerformStartJumping clears it.
            ChangeInertialModifier(
                stopModifier, duration, [this] { PerformStartJumping(); }, false);
        }
    } else if (!sw.UseAcceleration) {
        PerformStartJumping();
    } else {
        if (!FeverRunning()) PerformStartJumping();
        // PerformStartJumping has cleared this already; the line matters for a release during a
        // fever, when that call is skipped.
        hasInputStarted = false;
    }
}

void JumpingBehaviour::OnSegmentBroke(Vector3) {
    if (Read().UseAcceleration && !brokeAtleastOneSegment && hasInputStarted && !FeverRunning()) {
        // Only the first break of a hold starts the climb to the top pace. If a modifier tween is
        // still running, the climb begins from the pace saved earlier, otherwise from the starting
        // value.
        SetInertialModifier(isTweening ? previousRunningModifier : movementSettings.StartingModifier);
        ChangeInertialModifier(movementSettings.MaxModifier, movementSettings.ModifierIncreaseTime, nullptr,
                               false);
    }
    StartDashing();
    // Cleared at each break and set again by a platform contact, so it tells StartJumpingAgain
    // whether the ball has touched anything since.
    hitObstacleAfterBreaking = false;
    brokeAtleastOneSegment = true;
}

void JumpingBehaviour::OnPerfectStartPreparing() {
    if (Read().UseNewJumping) jumpingTween.Kill();
    // Finishes the punch at once, so that the ball does not go on wobbling into the perfect.
    punchScaleTween.Complete();
}

void JumpingBehaviour::OnPerfectStart() {
    const Switches sw = Read();
    if (sw.UseAcceleration) {
        KillPreviousInertialTween(false);
        // The pace is saved before the fever's value of 2 can overwrite it below.
        previousRunningModifier = inertialModifier;
    }
    PerfectManager* f = Fever();
    if (f && f->IsActivateable)
        if (SegmentBreakerBehaviour* breaker = segmentBreaker.Get()) breaker->StartProcessingCollisions();
    if (sw.UseRotationModifier) SetInertialModifier(2.0f);
    if (sw.UseNewJumping) jumpingTween.Kill();
}

void JumpingBehaviour::OnPerfectEnd() {
    const Switches sw = Read();
    PerfectManager* f = Fever();
    // With a finger still down the hold keeps the breaker armed and the pace as it is; without one
    // nothing else would disarm it.
    if (f && f->IsActivateable && !hasInputStarted) {
        if (sw.UseAcceleration) SetInertialModifier(movementSettings.IdleModifier);
        if (SegmentBreakerBehaviour* breaker = segmentBreaker.Get()) breaker->StopProcessingCollisions();
    }
    // Takes back the 2 from OnPerfectStart. With acceleration on, the idle value above or the next
    // changes of the hold set the pace instead.
    if (sw.UseRotationModifier && !sw.UseAcceleration) SetInertialModifier(1.0f);
}

void JumpingBehaviour::OnDie(Vector3) {
    // Clearing the hold also stops FixedUpdate from driving the dead ball further down.
    hasInputStarted = false;
    if (SegmentBreakerBehaviour* breaker = segmentBreaker.Get()) breaker->StopProcessingCollisions();
    isDashing = false;
    if (Read().UseAcceleration) ChangeModifierToIdle();
}

void JumpingBehaviour::OnFinishReach() {
    // The finish ends the hold without waiting for the release, since TryToJump would refuse while
    // the flag is set.
    hasInputStarted = false;
    if (SegmentBreakerBehaviour* breaker = segmentBreaker.Get()) breaker->StopProcessingCollisions();
    StartJumpingAgain();
    if (Read().UseAcceleration) ChangeModifierToIdle();
}

void JumpingBehaviour::OnGameAwake() {
    // Counting as already jumping, the ball waits for its first platform contact to make the jump.
    isJumping = true;
    const Switches sw = Read();
    if (sw.UseNewJumping) jumpingTween.Kill();
    VornakManager* vm = Run();
    // With the new level transition the ball goes on from where it is, unless it has just died. In
    // the other cases it returns to the position stored in Start.
    if ((vm && vm->HasJustDied) || !sw.UseNewLevelTransition) ResetStartPosition();
    hasInputStarted = false;
}

void JumpingBehaviour::OnCohortChange() {
    // OnGameAwake reads this as a reason to put the ball back at its start, even with the new
    // level transition.
    if (VornakManager* vm = Run()) vm->HasJustDied = true;
    // The settings come first, because the idle modifier set below is taken from them; the tweens
    // are rebuilt because the bounce strength depends on a switch.
    movementSettings = SettingsForSwitches();
    SetUpTweens();
    ChangeModifierToIdle();
}

}  // namespace vornak
