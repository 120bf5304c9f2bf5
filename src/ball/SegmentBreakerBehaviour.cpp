/*
 * Each physics step, a capsule just below the ball collects colliders, and each one still alive is
 * finished on, broken or marked in turn. After that scan the delayed-death rule decides whether an
 * obstacle kills. The ball controller arms and disarms breaking, while the input handlers here
 * record when the hold began, which sets the length of the grace period. Once a grace period is
 * running, the scan pauses until it is cleared, so the obstacle flag keeps its last value. A
 * broken part passes through the level manager, then the cutter and its tower part, and is finally
 * switched off.
 */
#include "ball/SegmentBreakerBehaviour.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "ball/JumpingBehaviour.h"
#include "ball/PerfectManager.h"
#include "core/DifficultyManager.h"
#include "core/InputPanel.h"
#include "core/VornakManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "presentation/HapticManager.h"
#include "skins/SkinsManager.h"
#include "tower/DecalBehaviour.h"
#include "tower/PartCutterBehaviour.h"
#include "tower/SimpleDecal.h"
#include "tower/TowerPartBehaviour.h"
#include "ui/PerfectPanel.h"
#include "ui/UIPanel.h"

#include "ui/NearMissPanel.h"

namespace vornak {

using engine::Color;
using engine::GameObject;
using engine::Time;
using engine::Vector3;

namespace {

// Cohort names are compared as whole strings. NoDecals suppresses both decals and splashes;
// Explode treats the other two alike and skips the cut and the crash particles for them.
constexpr const char* NO_DECALS_COHORT = "NoDecals";
constexpr const char* NO_BREAKING_COHORT = "NoBreaking";
constexpr const char* NO_BREAKING_NO_FALLING_APART_COHORT = "NoBreakingNoFallingApart";
// Seconds a part prepared for the new destruction waits before it falls apart.
constexpr float PREPARED_FALL_DELAY = 0.2f;
// Seconds between two parts of the destroy sequence.
constexpr float DESTROY_SEQUENCE_STEP = 0.02f;
// The downward ray starts one unit above the ball, so a length of 10 reaches nine units below it.
constexpr float RAY_LENGTH = 10.0f;
// Lifts the decal slightly off the hit point, so the two surfaces do not lie in the same plane and
// flicker.
constexpr float DECAL_LIFT = 0.05f;
// Decals on segment parts are smaller than on the finish platform.
constexpr float SEGMENT_DECAL_FACTOR = 0.7f;

// Scaled game time as the step being run sees it.
float Now() {
    // Time stamps taken and compared inside FixedUpdate both come from the fixed clock, so they
    // advance by whole physics steps.
    return Time::inFixedTimeStep ? Time::fixedTime : Time::time;
}

// Frame clocks are sums of float steps: a span that equals a limit up to rounding counts as
// equal, so "strictly more than" never fires one step early or late by chance.
bool LongerThan(float elapsed, float limit) {
    // The sum is done in double so that adding the small tolerance is not lost to float rounding.
    // With a limit of 0.1, an elapsed 0.1 gives false and 0.12 gives true.
    return static_cast<double>(elapsed) > static_cast<double>(limit) + Time::Tolerance(limit);
}

// May be null; callers test the result before reading any fever state, and a missing manager
// counts as no fever.
PerfectManager* Fever() {
    return PerfectManager::Instance();
}

const std::string& Cohort() {
    return engine::PublisherSdk::GetPlayerCohort();
}

// Writes to the shared material, so anything else drawn with that material changes colour too. The
// emission is a quarter of the base: a red of 0.8 glows at 0.2.
void Recolour(engine::Renderer* renderer, const Color& color) {
    if (!renderer) return;
    if (auto m = renderer->SharedMaterial()) {
        m->SetColor("_BaseColor", color);
        m->SetColor("_EmissionColor", color / 4.0f);
    }
}

// Falls back to white when there is no skins manager or no active skin.
Color SkinBallColour() {
    SkinsManager* skins = SkinsManager::Instance();
    if (skins && skins->ActiveSkin()) return skins->ActiveSkin()->GetColor(SkinColorType::Ball);
    return Color::White();
}

// Looks at the direct parent alone; a part nested deeper, or one without a parent, yields null and
// Explode then lets nothing fall.
TowerPartBehaviour* ParentTowerPart(GameObject* part) {
    engine::Transform* parent = part ? part->GetTransform()->Parent() : nullptr;
    return parent ? parent->GetGameObject()->GetComponent<TowerPartBehaviour>() : nullptr;
}

}  // namespace

// ---- derived state ----------------------------------------------------------------------------

bool SegmentBreakerBehaviour::isDead() const {
    // Without a manager the ball counts as alive, so marks are still left.
    VornakManager* vm = VornakManager::Instance();
    return vm && vm->IsDead;
}

// A missing difficulty manager reads as false, which leaves near misses on.
bool SegmentBreakerBehaviour::NearMissOff() const {
    DifficultyManager* dm = DifficultyManager::Instance();
    return dm && dm->NearMissOff;
}

bool SegmentBreakerBehaviour::IsBreakable(const GameObject* other) {
    return other && other->CompareTag(JUMP_PLATFORM_TAG);
}

bool SegmentBreakerBehaviour::IsObstacle(const GameObject* other) {
    return other && other->CompareTag(OBSTACLE_TAG);
}

// ---- lifecycle --------------------------------------------------------------------------------

void SegmentBreakerBehaviour::Awake() {
    jumpingBehaviour = GetComponent<JumpingBehaviour>();
    inputPanel = UIPanel::Find<InputPanel>();
    thisTransform = GetTransform();
    // The layer is registered if the project has not defined it yet. The index becomes a single
    // mask bit, for example layer 3 gives 8; if no layer can be had the mask is 0.
    int layer = engine::LayerMask::NameToLayer(JUMP_PLATFORM_LAYER);
    if (layer < 0) layer = engine::LayerMask::AddLayer(JUMP_PLATFORM_LAYER);
    jumpPlatformLayerMask = layer >= 0 ? (1 << layer) : 0;
}

// The renderers are cached for recolouring, and the decal pool is filled up front. Both effect
// methods look their renderer up again if the cached one is empty.
void SegmentBreakerBehaviour::Start() {
    if (engine::ParticleSystem* p = CrashParticles.Get())
        CrashParticlesRenderer = p->GetComponent<engine::Renderer>();
    if (engine::ParticleSystem* p = LittleSplash.Get())
        LittleSplashRenderer = p->GetComponent<engine::Renderer>();
    if (Decal)
        if (engine::ObjectPool* pool = engine::ObjectPool::Current()) pool->Preload(Decal, DecalsAtOnce());
}

int SegmentBreakerBehaviour::DecalsAtOnce() const {
    // One more for the mark made in the frame the oldest one goes back.
    constexpr float LIFETIME = SimpleDecal::SHOWN_TIME + SimpleDecal::FADE_TIME;
    // The floor on the cooldown prevents a division by zero and keeps the count near the cap. With
    // a lifetime of 2 s and a cooldown of 0.5 s the result is 4 + 1 = 5; a cooldown of 0 ends at
    // the cap of 200.
    const float cooldown = std::max(DecalCooldown, LIFETIME / MAX_PRELOADED_DECALS);
    return std::min(MAX_PRELOADED_DECALS, static_cast<int>(std::ceil(LIFETIME / cooldown)) + 1);
}

// A grace period never carries over from an earlier activation, since a leftover one would stop
// the scan in FixedUpdate.
void SegmentBreakerBehaviour::OnEnable() {
    HasDelayedDeath = false;
    SubscribeInput();
}

void SegmentBreakerBehaviour::OnDisable() {
    UnsubscribeInput();
    HasDelayedDeath = false;
    startDelayingDeathTime = Now();
}

void SegmentBreakerBehaviour::SubscribeInput() {
    // The flag keeps a repeated call from adding the handlers twice. If the panel is missing it
    // stays false, so the next enable tries again.
    if (subscribedInput) return;
    if (InputPanel* panel = inputPanel.Get()) {
        panel->OnInputStart.Add<&SegmentBreakerBehaviour::OnInputStart>(this);
        panel->OnInputEnd.Add<&SegmentBreakerBehaviour::OnInputEnd>(this);
        subscribedInput = true;
    }
}

void SegmentBreakerBehaviour::UnsubscribeInput() {
    if (!subscribedInput) return;
    if (InputPanel* panel = inputPanel.Get()) {
        panel->OnInputStart.Remove<&SegmentBreakerBehaviour::OnInputStart>(this);
        panel->OnInputEnd.Remove<&SegmentBreakerBehaviour::OnInputEnd>(this);
    }
    // Cleared even when the panel is already gone, otherwise a later enable would believe it was
    // still subscribed.
    subscribedInput = false;
}

// ---- arming -----------------------------------------------------------------------------------

void SegmentBreakerBehaviour::StartProcessingCollisions() {
    hasTouchedTheTower = false;
    IsBreakingSegments = true;
    ShouldContinueBreaking = true;
}

void SegmentBreakerBehaviour::StopProcessingCollisions() {
    ShouldContinueBreaking = false;
    // A tap that ends before the ball reaches the tower still breaks the next part.
    if (hasTouchedTheTower) IsBreakingSegments = false;
}

// Finishes a disarm that StopProcessingCollisions had to postpone. It does nothing while the hold
// is on or before the tower has been touched.
void SegmentBreakerBehaviour::TryToStopBreakingSegments() {
    if (hasTouchedTheTower && !ShouldContinueBreaking) IsBreakingSegments = false;
}

void SegmentBreakerBehaviour::OnInputStart(engine::Vector2) {
    // GetDelayDeathTime measures the hold from this stamp, so it must be set at touch-down and not
    // when breaking is armed.
    timeInputStarted = Now();
    hasInputStarted = true;
    if (PartCutterBehaviour* cutter = Cutter.Get()) cutter->PressEnd();
}

void SegmentBreakerBehaviour::OnInputEnd(engine::Vector2) {
    hasInputStarted = false;
    if (PartCutterBehaviour* cutter = Cutter.Get()) cutter->PressEnd();
    VornakManager* vm = VornakManager::Instance();
    // With the new destruction, releasing the finger lets the queued parts fall one after another.
    // The active check comes first because the coroutine runs on this behaviour.
    if (vm && vm->UseNewDesctruction && IsActiveAndEnabled()) StartCoroutine(DestroyTowerParts());
}

// ---- the physics step -------------------------------------------------------------------------

void SegmentBreakerBehaviour::FixedUpdate() {
    // While a grace period runs nothing is scanned, so there are no breaks, finishes or marks, and
    // collidedWithObstacle stays as the last scan left it.
    if (!HasDelayedDeath) {
        int found = 0;
        engine::PhysicsWorld* world = GetScene() ? GetScene()->FindSystem<engine::PhysicsWorld>() : nullptr;
        if (world) {
            // With the default offset of -1.3 and radius of 0.1, the capsule spans from 1.4 to 0.2
            // units below the ball's position.
            const Vector3 p0 = GetTransform()->Position() + overlapOffset;
            const Vector3 p1 = p0 + Vector3(0.0f, 1.0f, 0.0f);
            found = world->OverlapCapsule(p0, p1, sphereCastRadius, OverlapColliders.data(), OVERLAP_CAPACITY,
                                          jumpPlatformLayerMask);
        }
        // Clears the slots beyond this step's hits, so no pointer from an earlier step remains in
        // the array.
        for (int i = found; i < OVERLAP_CAPACITY; ++i) OverlapColliders[static_cast<size_t>(i)] = nullptr;

        // Handling one collider may end another (a finish that restarts the level, a break that
        // recycles a ring); what is gone by its turn is skipped.
        std::array<engine::Ref<engine::Collider>, OVERLAP_CAPACITY> alive;
        for (int i = 0; i < found; ++i)
            alive[static_cast<size_t>(i)] = OverlapColliders[static_cast<size_t>(i)];

        // Reset once per scan and not per collider, so an obstacle also blocks ordinary breaks of
        // the parts handled after it in the same step.
        collidedWithObstacle = false;
        for (int i = 0; i < found; ++i)
            if (engine::Collider* c = alive[static_cast<size_t>(i)].Get()) HandleCollider(c);
    }

    // The limit is recalculated from the current hold on each step, unlike DeathDelay, which is
    // fixed when the grace period begins.
    if (HasDelayedSegmentBreak && LongerThan(Now() - startDelayingSegmentBreak, GetDelayDeathTime()))
        HasDelayedSegmentBreak = false;

    // When breaking is disarmed, touching an obstacle has no effect unless DieOneHit is set. That
    // is also how a release in time stops the grace period from killing.
    if (IsBreakingSegments || DieOneHit) ApplyDelayedDeathRule();
}

void SegmentBreakerBehaviour::HandleCollider(engine::Collider* c) {
    // Held as a Ref because finishing or breaking can destroy the object; it is tested again after
    // both calls.
    engine::Ref<GameObject> go = c->GetGameObject();
    PerfectManager* fever = Fever();

    if (go->CompareTag(FINISH_TAG)) PerformFinish(go.Get());
    if (!go) return;

    // Obstacles are not counted during fever or its preparation, so no grace period can start from
    // them.
    if (go->CompareTag(OBSTACLE_TAG) && !(fever && (fever->isPerformingPerfect || fever->IsPreparingPerfect)))
        collidedWithObstacle = true;

    // Fever in its button form breaks parts without a hold; otherwise breaking has to be armed.
    if (IsBreakingSegments || (fever && fever->isPerformingPerfect && fever->IsActivateable))
        TryToBreakSegment(c);
    if (!go) return;

    // The range check keeps the shift valid, as shifting a 32-bit value by a negative amount or by
    // 32 and more is undefined.
    const int layerBit = (go->Layer >= 0 && go->Layer < 32) ? (1 << go->Layer) : 0;
    const bool paintable =
        (layerBit & jumpPlatformLayerMask) != 0 || go->CompareTag(FINISH_TAG) || go->CompareTag(OBSTACLE_TAG);
    // Decals and splashes share this one cooldown, so they appear together or not at all.
    if (ShouldLeaveDecalsAndSplashes() && LongerThan(Now() - previousDecalTime, DecalCooldown) && paintable &&
        !isDead() && Cohort() != NO_DECALS_COHORT) {
        PutDecalAndSplash(go->GetTransform());
        previousDecalTime = Now();
    }
}

void SegmentBreakerBehaviour::TryToBreakSegment(engine::Collider* c) {
    engine::Ref<GameObject> part = c->GetGameObject();
    // Stored before the checks below, so it also remembers an obstacle that did not break.
    // ResetDelayedDeath later punches this object.
    previousPartToBreak = part;
    PerfectManager* fever = Fever();

    // An obstacle in this scan, a running grace period or a segment delay each block an ordinary
    // break. The fever break below ignores all three and takes obstacles as well.
    const bool normalBreak =
        IsBreakable(part.Get()) && !collidedWithObstacle && !HasDelayedDeath && !HasDelayedSegmentBreak;
    const bool feverBreak = !normalBreak && fever && fever->isPerformingPerfect && fever->IsActivateable &&
                            (IsObstacle(part.Get()) || IsBreakable(part.Get()));
    if (!normalBreak && !feverBreak) return;

    // From here on a release disarms breaking at once, and an obstacle starts a grace period
    // instead of killing immediately.
    hasTouchedTheTower = true;
    // A released finger allows exactly one more break.
    if (!ShouldContinueBreaking) IsBreakingSegments = false;
    // A successful break allows the next segment delay, which is otherwise granted once.
    hasDelayedSegmentBreakingOnce = false;

    // The manager is told while the part is still active. The Ref is tested again after each call,
    // because the part may be gone by then.
    if (VornakManager* vm = VornakManager::Instance()) vm->BreakSegment(part.Get());
    if (part) Explode(part.Get());
    if (part) part->SetActive(false);
}

void SegmentBreakerBehaviour::Explode(GameObject* part) {
    VornakManager* vm = VornakManager::Instance();
    PerfectManager* fever = Fever();
    const bool newDestruction = vm && vm->UseNewDesctruction;

    const std::string& cohort = Cohort();
    // The cutter supplies the colour for the crash particles; without a cutter they are black.
    if (cohort != NO_BREAKING_COHORT && cohort != NO_BREAKING_NO_FALLING_APART_COHORT && !newDestruction) {
        Color colour(0.0f, 0.0f, 0.0f, 1.0f);
        if (PartCutterBehaviour* cutter = Cutter.Get()) colour = cutter->Cut();
        PlayCrashParticlesIfNecessary(colour);
    }

    TowerPartBehaviour* towerPart = ParentTowerPart(part);
    if (!towerPart) return;
    // The classic destruction and any fever or power-up drop the tower part immediately. Otherwise
    // it is flagged and falls after a short wait, or earlier through DestroyTowerParts.
    if (!newDestruction || (fever && (fever->isPerformingPerfect || fever->IsPerformingPowerup))) {
        towerPart->FallApart();
    } else {
        towerPart->PreparedToBeDestroyed = true;
        if (IsActiveAndEnabled()) StartCoroutine(FallApartLater(towerPart));
    }
}

// The part is passed as a Ref by value, so the coroutine keeps its own handle across the wait and
// can tell if the part was destroyed.
engine::Routine SegmentBreakerBehaviour::FallApartLater(engine::Ref<TowerPartBehaviour> part) {
    co_await engine::WaitSeconds(PREPARED_FALL_DELAY);
    // The tower part clears the flag when it is recycled in the meantime.
    if (TowerPartBehaviour* p = part.Get())
        if (p->PreparedToBeDestroyed) p->FallApart();
}

engine::Routine SegmentBreakerBehaviour::DestroyTowerParts() {
    std::erase_if(TowerPartsToDestroy,
                  [](const engine::Ref<TowerPartBehaviour>& p) { return !p || !p->PreparedToBeDestroyed; });
    // Reversing lets pop_back take the parts in the order they were queued without shifting the
    // rest of the vector.
    std::reverse(TowerPartsToDestroy.begin(), TowerPartsToDestroy.end());
    while (!TowerPartsToDestroy.empty()) {
        engine::Ref<TowerPartBehaviour> part = TowerPartsToDestroy.back();
        TowerPartsToDestroy.pop_back();
        TowerPartBehaviour* p = part.Get();
        // Tested again here because a part may have been recycled or destroyed during the waits of
        // earlier ones.
        if (p && p->PreparedToBeDestroyed) {
            p->FallApart();
            co_await engine::WaitSeconds(DESTROY_SEQUENCE_STEP);
        }
    }
}

// Runs in three stages: an obstacle either kills at once or opens a grace period, fever cancels
// that period, and what remains kills when it has run out with the finger still down.
void SegmentBreakerBehaviour::ApplyDelayedDeathRule() {
    VornakManager* vm = VornakManager::Instance();
    PerfectManager* fever = Fever();

    if (collidedWithObstacle) {
        // UseFirstBlockDelayDeath grants the grace period even when the obstacle is the first
        // contact of the hold.
        if (hasTouchedTheTower || (vm && vm->UseFirstBlockDelayDeath)) {
            hasTouchedTheTower = true;
        } else {
            // An obstacle as the first thing of a hold kills at once.
            Die();
            return;
        }
    }

    if (!HasDelayedDeath && collidedWithObstacle) {
        HasDelayedDeath = true;
        // Fixed at the start, so holding longer during the grace period does not change its
        // length.
        DeathDelay = GetDelayDeathTime();
        startDelayingDeathTime = Now();
    }

    // Placed after the start of the grace period, so one opened in this same step is cancelled
    // too.
    if (fever && (fever->isPerformingPerfect || fever->IsPreparingPerfect || fever->IsPerformingPowerup)) {
        HasDelayedDeath = false;
        return;
    }

    if (!HasDelayedDeath) return;
    if (vm && vm->UseAcceleration) {
        // While the grace period lasts, the jump follows the finger: idle while it is held,
        // starting again once it is released.
        if (JumpingBehaviour* jb = jumpingBehaviour.Get()) {
            if (hasInputStarted)
                jb->ChangeModifierToIdle();
            else
                jb->PerformStartJumping();
        }
    }
    // For a period begun at 2.00 with a delay of 0.1 and steps of 0.02, the step at 2.10 only
    // equals the limit and spares the ball; the one at 2.12 kills. DieOneHit skips the wait.
    if ((LongerThan(Now() - startDelayingDeathTime, DeathDelay) && hasInputStarted) || DieOneHit) Die();
}

float SegmentBreakerBehaviour::GetDelayDeathTime() const {
    const float held = Now() - timeInputStarted;
    DifficultyManager* dm = DifficultyManager::Instance();
    if (dm && dm->UseNewCoyoteTime) {
        // The grace grows with the hold. With an increase time of 2 s, a 0.5 s hold gives factor
        // 0.25, so limits of 0.1 and 0.3 yield 0.15 s. An increase time of 0 gives the maximum and
        // avoids the division.
        const float factor = dm->CoyoteTimeIncreaseTime > 0.0f
                                 ? engine::Mathf::Clamp01(held / dm->CoyoteTimeIncreaseTime)
                                 : 1.0f;
        return engine::Mathf::Lerp(dm->MinCoyoteTime, dm->MaxCoyoteTime, factor);
    }
    // A fresh hold gets the longer grace, 0.2 s; from 0.2 s of holding onwards it is 0.1 s.
    return held < 0.2f ? 0.2f : 0.1f;
}

void SegmentBreakerBehaviour::ResetDelayedDeath() {
    VornakManager* vm = VornakManager::Instance();
    // The feedback is given only if a grace period was really pending, so an ordinary reset stays
    // silent.
    if (vm && vm->UseAcceleration && HasDelayedDeath) {
        if (GameObject* part = previousPartToBreak.Get()) {
            engine::Transform* t = part->GetTransform();
            // Ends earlier tweens on the part first, so two punches do not drive the same scale.
            engine::Tweens::Kill(t, true);
            engine::Tweens::PunchScale(t, Vector3(0.1f), 0.8f, 7, 0.6f);
        }
        if (HapticManager* hm = HapticManager::Instance())
            hm->Vibrate(HapticManager::FeedbackType::ImpactMedium);
    }
    HasDelayedDeath = false;
}

// All flags are settled before the manager is called, so whatever it triggers finds the breaker
// disarmed and no grace period pending.
void SegmentBreakerBehaviour::Die() {
    hasTouchedTheTower = true;
    HasDelayedDeath = false;
    IsBreakingSegments = false;
    ShouldContinueBreaking = false;
    if (VornakManager* vm = VornakManager::Instance()) vm->Die(GetTransform()->Position());
}

void SegmentBreakerBehaviour::PerformFinish(GameObject* other) {
    VornakManager* vm = VornakManager::Instance();
    // The finish can stay under the ball for many steps; this guard completes the level once.
    if (!vm || vm->IsCompletingLevel) return;
    // Completing the level may destroy the finish, so its particles are reached through a Ref
    // afterwards.
    engine::Ref<GameObject> finish = other;
    vm->CompleteLevel();
    if (GameObject* f = finish.Get())
        if (engine::ParticleSystem* p = f->GetComponentInChildren<engine::ParticleSystem>())
            if (!p->IsPlaying()) p->Play();
}

void SegmentBreakerBehaviour::StartSegmentBreakDelayIfNotDelaying() {
    // A second delay is refused until a part has broken, so repeated contacts cannot keep
    // extending the pause.
    if (HasDelayedSegmentBreak || hasDelayedSegmentBreakingOnce) return;
    HasDelayedSegmentBreak = true;
    startDelayingSegmentBreak = Now();
    hasDelayedSegmentBreakingOnce = true;
}

// ---- marks and effects ------------------------------------------------------------------------

Vector3 SegmentBreakerBehaviour::GetRaycastPositionBelow() const {
    engine::PhysicsWorld* world = GetScene() ? GetScene()->FindSystem<engine::PhysicsWorld>() : nullptr;
    engine::RaycastHit hit;
    if (world && world->Raycast(GetTransform()->Position() + Vector3(0.0f, 1.0f, 0.0f),
                                Vector3(0.0f, -1.0f, 0.0f), hit, RAY_LENGTH, jumpPlatformLayerMask))
        return hit.point;
    // A miss returns the origin, which callers cannot tell apart from a real hit there.
    return Vector3(0.0f);
}

void SegmentBreakerBehaviour::PutDecalAndSplash(engine::Transform* part) {
    const Vector3 p = GetRaycastPositionBelow();

    if (ShouldLeaveSpashes)
        if (engine::ParticleSystem* splash = LittleSplash.Get()) {
            splash->GetTransform()->SetPosition(p);
            splash->GetTransform()->SetLocalScale(Vector3(SpashScale));
            if (!LittleSplashRenderer) LittleSplashRenderer = splash->GetComponent<engine::Renderer>();
            Recolour(LittleSplashRenderer.Get(), SkinBallColour());
            splash->Play();
        }

    if (ShouldLeaveDecals && Decal)
        if (engine::ObjectPool* pool = engine::ObjectPool::Current()) {
            // Spawned right where it lies, with the template's own rotation: the decal looks for
            // the face under it as it comes out of the pool.
            engine::Quaternion rotation = engine::Quat::Identity();
            // The pool knows the rotation only for a prefab it has registered, so one is preloaded
            // and the question repeated. If that fails too, identity is used.
            if (!pool->TemplateRotation(Decal, rotation)) {
                pool->Preload(Decal, 1);
                pool->TemplateRotation(Decal, rotation);
            }
            GameObject* decal = pool->Spawn(Decal, p + Vector3(0.0f, DECAL_LIFT, 0.0f), rotation);
            if (!decal) return;
            engine::Transform* t = decal->GetTransform();
            const bool onFinish = part && part->GetGameObject()->CompareTag(FINISH_TAG);
            // With a template scale of 1 and a DecalScale of 2, the mark is 2 on the finish and
            // 1.4 on a segment.
            t->SetLocalScale(t->LocalScale() * DecalScale * (onFinish ? 1.0f : SEGMENT_DECAL_FACTOR));
            // The mark turns and falls with the part it lies on.
            if (part) t->SetParent(part, true);
        }
}

void SegmentBreakerBehaviour::PlayCrashParticlesIfNecessary(const Color& color) {
    if (!UseCrashParticles) return;
    engine::ParticleSystem* crash = CrashParticles.Get();
    if (!crash) return;
    // The particle system is moved to the ball before emitting, so the burst appears where the
    // part broke.
    crash->GetTransform()->SetPosition(GetTransform()->Position());
    if (!CrashParticlesRenderer) CrashParticlesRenderer = crash->GetComponent<engine::Renderer>();
    Recolour(CrashParticlesRenderer.Get(), color);
    crash->Emit(engine::Random::Range(5, 15));
}

// Switching off also destroys the DecalBehaviour objects already in the scene. They are collected
// first, so the search is over before anything is destroyed. Splashes are unaffected.
void SegmentBreakerBehaviour::SetDecalsEnabled(bool isEnabled) {
    ShouldLeaveDecals = isEnabled;
    if (isEnabled) return;
    if (engine::Scene* scene = GetScene()) {
        std::vector<DecalBehaviour*> decals;
        scene->FindObjectsOfType<DecalBehaviour>(decals);
        for (DecalBehaviour* d : decals) engine::Scene::Destroy(d->GetGameObject());
    }
}

void SegmentBreakerBehaviour::PerformNearMiss() {
    engine::PanelManager::Open<NearMissPanel>();
    PerfectManager* fever = Fever();
    if (fever) fever->UpdatePerfect(nearMissPerfectBonus);
    if (engine::ParticleSystem* p = NearMissParticles.Get()) p->Play();
    // The panel known to the fever manager is preferred; the general search is the fallback when
    // there is no manager or it has no panel.
    PerfectPanel* panel = fever ? fever->perfectPanel.Get() : nullptr;
    if (!panel) panel = UIPanel::Find<PerfectPanel>();
    if (panel) panel->NearMiss();
    if (NearMissSound)
        if (AudioManager* am = AudioManager::Instance())
            am->PlayOneShot(NearMissSound, AudioManager::AudioType::SFX);
    if (HapticManager* hm = HapticManager::Instance()) hm->Vibrate(HapticManager::FeedbackType::ImpactHeavy);
}

}  // namespace vornak
