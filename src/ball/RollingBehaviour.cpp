/*
 * Drives a ball model that drops when segments break. Pressing starts a short delay that arms the
 * segment breaker; the first broken segment then makes the body dynamic and starts the dash, and a
 * release, a death or the finish disarms the breaker. Contacts pick up diamonds, report the
 * finish, end the dash and trigger jumps. Each physics step cuts the velocity down to its vertical
 * part and limits it, using the dash, jump and input flags the other handlers set.
 */
#include "ball/RollingBehaviour.h"

#include "ball/BallControls.h"
#include "ball/MoveOnTopOfSegmentBehaviour.h"
#include "ball/SegmentBreakerBehaviour.h"
#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/InputPanel.h"
#include "core/VornakManager.h"
#include "platform/core/GameObject.h"
#include "platform/panels/PanelManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "presentation/HapticManager.h"

namespace vornak {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {
constexpr const char* TAG_JUMP_PLATFORM = "Jump Platform";
constexpr const char* TAG_FINISH = "finish";
constexpr const char* TAG_DIAMOND = "Diamond";
}  // namespace

void RollingBehaviour::Awake() {
    startingLocalScale = GetTransform()->LocalScale();
    thisRigidbody = GetComponent<engine::Rigidbody>();
    // A model that does not jump rests as a kinematic body, which gravity and forces do not move,
    // until StartDashing releases it.
    if (engine::Rigidbody* rb = thisRigidbody.Get()) rb->SetIsKinematic(!IsJumping);
    inputPanel = engine::PanelManager::Get<InputPanel>();
    moveOnTopOfSegmentbehaviour = GetComponent<MoveOnTopOfSegmentBehaviour>();
    segmentBreaker = GetComponent<SegmentBreakerBehaviour>();
}

void RollingBehaviour::Start() {
    startingPosition = GetTransform()->Position();
}

void RollingBehaviour::OnEnable() {
    subscriptions
        .Subscribe<RollingBehaviour, &RollingBehaviour::OnGameAwake, &RollingBehaviour::OnSegmentBroke,
                   &RollingBehaviour::OnFinishReached, &RollingBehaviour::OnDie,
                   &RollingBehaviour::OnInputStart, &RollingBehaviour::OnInputEnd>(this, inputPanel);
}

void RollingBehaviour::OnDisable() {
    subscriptions
        .Unsubscribe<RollingBehaviour, &RollingBehaviour::OnGameAwake, &RollingBehaviour::OnSegmentBroke,
                     &RollingBehaviour::OnFinishReached, &RollingBehaviour::OnDie,
                     &RollingBehaviour::OnInputStart, &RollingBehaviour::OnInputEnd>(this);
    // The engine stops the owner's sequences with it.
    BreakingCoroutine = {};
}

// ---- handlers ----

void RollingBehaviour::OnGameAwake() {
    GetTransform()->SetPosition(startingPosition);
    hasInputStarted = false;
}

// A new press restarts the full delay, since the pending one is stopped first. The breaker is not
// armed here, so a tap shorter than BreakingDelay breaks nothing.
void RollingBehaviour::OnInputStart(engine::Vector2) {
    hasInputStarted = true;
    StopDelay();
    if (IsActiveAndEnabled()) BreakingCoroutine = StartCoroutine(ArmAfterDelay());
}

engine::Routine RollingBehaviour::ArmAfterDelay() {
    co_await engine::WaitSeconds(BreakingDelay);
    hasInputStarted = true;
    EnableSegmentBreaker(true);
    // The routine is about to end, so the handle is cleared to keep StopDelay from stopping a
    // finished one.
    BreakingCoroutine = {};
}

void RollingBehaviour::StopDelay() {
    if (BreakingCoroutine) StopCoroutine(BreakingCoroutine);
    BreakingCoroutine = {};
}

void RollingBehaviour::OnInputEnd(engine::Vector2) {
    // Comes first because a delay still pending would arm the breaker after the finger has been
    // lifted.
    StopDelay();
    hasInputStarted = false;
    if (SegmentBreakerBehaviour* breaker = segmentBreaker.Get()) breaker->ResetDelayedDeath();
    EnableSegmentBreaker(false);
}

// The dash begins with a broken segment, not with the press, so the ball stays put until the way
// down is open.
void RollingBehaviour::OnSegmentBroke(Vector3) {
    StartDashing();
}

void RollingBehaviour::OnDie(Vector3) {
    hasInputStarted = false;
    EnableSegmentBreaker(false);
    StopDashing();
}

// The dash flag is left alone here; touching the finish ends the dash through TryToStopDashing.
void RollingBehaviour::OnFinishReached() {
    StopDelay();
    hasInputStarted = false;
    EnableSegmentBreaker(false);
}

// ---- motion ----

void RollingBehaviour::StartDashing() {
    if (engine::Rigidbody* rb = thisRigidbody.Get()) rb->SetIsKinematic(false);
    isDashing = true;
}

void RollingBehaviour::StopDashing() {
    // A jumping model has to stay dynamic, or the velocity set by Jump would not move it.
    if (engine::Rigidbody* rb = thisRigidbody.Get()) rb->SetIsKinematic(!IsJumping);
    isDashing = false;
}

void RollingBehaviour::TryToStopDashing(GameObject* other) {
    if (!other) return;
    // While the finger is held, platforms do not end the dash, so the ball can go on through one
    // segment after another. The finish ends it either way.
    if ((!hasInputStarted && other->CompareTag(TAG_JUMP_PLATFORM)) || other->CompareTag(TAG_FINISH))
        StopDashing();
}

// Returns whether the ball was falling when called, judged by the velocity read before it is
// replaced. Only a falling ball is first lifted onto the segment, which evens out how deep it sank
// on landing.
bool RollingBehaviour::Jump(float power, bool moveOnTopOfSegmentBeforeJump) {
    engine::Rigidbody* rb = thisRigidbody.Get();
    const Vector3 v = rb ? rb->Velocity() : Vector3(0.0f);
    if (AudioManager* am = AudioManager::Instance()) am->PlayOneShot(JumpSound, AudioManager::AudioType::SFX);
    if (v.y < 0.0f && moveOnTopOfSegmentBeforeJump)
        if (MoveOnTopOfSegmentBehaviour* landing = moveOnTopOfSegmentbehaviour.Get())
            landing->MoveOnTopOfSegment(true, true);
    // The fall speed is replaced, not added to, so the bounce does not depend on the drop height.
    // Power scales the whole vector: a JumpForce of 10 and a power of 1.5 give 15 upwards.
    if (rb) rb->SetVelocity(Vector3(v.x, JumpForce, v.z) * power);
    Transform* t = GetTransform();
    // The previous punch is completed and the scale reset before the next one; otherwise quick
    // bounces would start from a squashed shape and the distortion would build up.
    engine::Tweens::Kill(t, true);
    t->SetLocalScale(startingLocalScale);
    // The vector works out at 0.1, -0.1, 0.1: the ball first widens and flattens, then springs
    // back over 0.75 s.
    engine::Tweens::PunchScale(t, Vector3(0.5f, -0.5f, 0.5f) * 0.2f, 0.75f, 8, 0.9f);
    return v.y < 0.0f;
}

void RollingBehaviour::EnableSegmentBreaker(bool isEnabled) {
    ball::EnableSegmentBreaker(segmentBreaker.Get(), isEnabled);
}

void RollingBehaviour::PickupDiamond(Transform* diamond) {
    // Contact calls this on stay as well as on entry, so the vibration depends on the pickup being
    // reported and not on the touch.
    if (ball::CollectCrystals(diamond, DiamondParticles.Get()))
        if (HapticManager* hm = HapticManager::Instance())
            hm->Vibrate(HapticManager::FeedbackType::ImpactMedium);
}

// ---- contacts ----

void RollingBehaviour::Contact(GameObject* other, bool entry) {
    if (!other) return;
    if (other->CompareTag(TAG_DIAMOND)) PickupDiamond(other->GetTransform());
    // The finish completes the level however the ball reaches it, armed or not, as with the
    // main controller: a model that lands there between holds must not wait on it forever.
    if (other->CompareTag(TAG_FINISH))
        if (SegmentBreakerBehaviour* breaker = segmentBreaker.Get()) breaker->PerformFinish(other);
    TryToStopDashing(other);
    // Only an entry jumps; a stay repeats during the contact and would restart the jump again and
    // again. Stopping the dash comes first, and it leaves a jumping model dynamic, so the new
    // velocity takes effect.
    if (entry && IsJumping) Jump(1.0f, true);
}

void RollingBehaviour::OnCollisionEnter(const engine::Collision& collision) {
    Contact(collision.gameObject, true);
}
void RollingBehaviour::OnCollisionStay(const engine::Collision& collision) {
    Contact(collision.gameObject, false);
}
void RollingBehaviour::OnTriggerEnter(engine::Collider* other) {
    // A missing collider is passed on as null, which Contact ignores.
    Contact(other ? other->GetGameObject() : nullptr, true);
}
void RollingBehaviour::OnTriggerStay(engine::Collider* other) {
    Contact(other ? other->GetGameObject() : nullptr, false);
}

// ---- physics step and frame ----

void RollingBehaviour::FixedUpdate() {
    engine::Rigidbody* rb = thisRigidbody.Get();
    if (!rb) return;
    rb->AddForce(Vector3(0.0f, -1.0f, 0.0f) * ExtraGravity);
    const Vector3 v = rb->Velocity();
    // Sideways velocity from collisions is dropped, so the ball moves only up and down.
    Vector3 n(0.0f, v.y, 0.0f);
    const SegmentBreakerBehaviour* breaker = segmentBreaker.Get();
    // The limit is 0, a full stop, while a delayed death is pending or when the model neither
    // dashes nor jumps; otherwise it is MaxSpeed.
    const float limit = (breaker && breaker->HasDelayedDeath) || (!isDashing && !IsJumping) ? 0.0f : MaxSpeed;
    // A jumping model with no finger down is not limited, so its bounce keeps its full speed.
    // Otherwise the direction is kept and the length cut: -30 with a limit of 20 becomes -20, and
    // with a limit of 0 it becomes 0.
    if ((hasInputStarted || !IsJumping) && glm::length(n) > limit)
        n = glm::length(n) > 0.0f ? n * (limit / glm::length(n)) : n;
    rb->SetVelocity(n);
}

// Height correction stops vertical motion, so it has to be off during a dash or a jump or it would
// hold the ball in place. A pending delayed death turns it back on, which keeps the ball standing
// on the surface.
void RollingBehaviour::Update() {
    const SegmentBreakerBehaviour* breaker = segmentBreaker.Get();
    if (MoveOnTopOfSegmentBehaviour* landing = moveOnTopOfSegmentbehaviour.Get())
        landing->MoveY = (isDashing || IsJumping) ? (breaker && breaker->HasDelayedDeath) : true;
}

}  // namespace vornak
