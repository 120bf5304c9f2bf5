#pragma once
// The probe under the ball. Every physics step it looks at what lies just below the ball and
// decides: the finish completes the level, a breakable part breaks while the finger is down, an
// obstacle kills at once when it is the first thing a hold touches and otherwise starts a short
// grace period (the delayed death) in which releasing the finger saves the ball. Fever suspends
// death and, in its button form, lets obstacles break too. Marks (decals and splashes) are left
// where the ball touches.

#include <array>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace vornak::engine {
class Collider;
class ParticleSystem;
class Renderer;
}  // namespace vornak::engine

namespace vornak {

class InputPanel;
class JumpingBehaviour;
class PartCutterBehaviour;
class TowerPartBehaviour;

class SegmentBreakerBehaviour : public engine::Behaviour {
public:
    static constexpr const char* JUMP_PLATFORM_LAYER = "Jump Platform";
    static constexpr const char* JUMP_PLATFORM_TAG = "Jump Platform";
    static constexpr const char* OBSTACLE_TAG = "Obstacle";
    static constexpr const char* FINISH_TAG = "finish";
    static constexpr int OVERLAP_CAPACITY = 10;
    static constexpr int MAX_PRELOADED_DECALS = 200;
    // The marks that can lie at once (one at most per cooldown, each for its shown and fade
    // time): the pool holds that many from the start, so no mark is built in play.
    int DecalsAtOnce() const;

    // Scene references and tuning.
    engine::Ref<PartCutterBehaviour> Cutter;
    float SpashScale = 1.0f;
    float DecalScale = 1.0f;
    // A new mark needs strictly more than this many seconds since the last one.
    float DecalCooldown = 0.1f;
    bool UseCrashParticles = false;
    engine::Ref<engine::ParticleSystem> CrashParticles;
    engine::Ref<engine::ParticleSystem> NearMissParticles;
    engine::AudioClipPtr NearMissSound;
    bool ShouldLeaveSpashes = true;
    bool ShouldLeaveDecals = true;
    engine::Ref<engine::ParticleSystem> LittleSplash;
    engine::Prefab Decal;
    engine::Vector3 overlapOffset{0.0f, -1.3f, 0.0f};
    float sphereCastRadius = 0.1f;
    // Every obstacle contact outside fever kills at once, even while bouncing.
    bool DieOneHit = false;
    float nearMissPerfectBonus = 0.15f;
    // Kept for a near-miss rule; no rule of the ball reads it.
    int minimumHitCountBeforeNearMiss = 4;

    // Run-time state.
    bool IsBreakingSegments = false;
    bool ShouldContinueBreaking = false;
    bool hasTouchedTheTower = false;
    bool hasInputStarted = false;
    float timeInputStarted = 0.0f;
    std::array<engine::Collider*, OVERLAP_CAPACITY> OverlapColliders{};
    int jumpPlatformLayerMask = 0;
    bool collidedWithObstacle = false;
    bool HasDelayedDeath = false;
    float DeathDelay = 0.0f;
    float startDelayingDeathTime = 0.0f;
    bool HasDelayedSegmentBreak = false;
    float startDelayingSegmentBreak = 0.0f;
    bool hasDelayedSegmentBreakingOnce = false;
    float previousDecalTime = 0.0f;
    engine::Ref<engine::GameObject> previousPartToBreak;
    std::vector<engine::Ref<TowerPartBehaviour>> TowerPartsToDestroy;
    engine::Ref<engine::Renderer> CrashParticlesRenderer;
    engine::Ref<engine::Renderer> LittleSplashRenderer;
    engine::Ref<InputPanel> inputPanel;
    engine::Ref<engine::Transform> thisTransform;
    engine::Ref<JumpingBehaviour> jumpingBehaviour;

    bool ShouldLeaveDecalsAndSplashes() const { return ShouldLeaveDecals || ShouldLeaveSpashes; }
    bool isDead() const;
    bool NearMissOff() const;

    // Arming and disarming, by the ball controller.
    void StartProcessingCollisions();
    void StopProcessingCollisions();
    void TryToStopBreakingSegments();
    void ResetDelayedDeath();

    void PerformFinish(engine::GameObject* other);
    void Die();
    void PerformNearMiss();
    void SetDecalsEnabled(bool isEnabled);
    // The grace of a delayed death begun now, from the length of the current hold.
    float GetDelayDeathTime() const;
    // Where the ray straight down from just above the ball meets the tower, or the origin.
    engine::Vector3 GetRaycastPositionBelow() const;
    void StartSegmentBreakDelayIfNotDelaying();
    static bool IsBreakable(const engine::GameObject* other);
    static bool IsObstacle(const engine::GameObject* other);

    // Input handlers (touch-down and release of the input panel).
    void OnInputStart(engine::Vector2 position);
    void OnInputEnd(engine::Vector2 position);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void HandleCollider(engine::Collider* c);
    void TryToBreakSegment(engine::Collider* c);
    void Explode(engine::GameObject* part);
    void ApplyDelayedDeathRule();
    void PutDecalAndSplash(engine::Transform* part);
    void PlayCrashParticlesIfNecessary(const engine::Color& color);
    engine::Routine FallApartLater(engine::Ref<TowerPartBehaviour> part);
    engine::Routine DestroyTowerParts();
    void SubscribeInput();
    void UnsubscribeInput();

    std::vector<engine::Ref<TowerPartBehaviour>> destroyScratch;
    bool subscribedInput = false;
};

}  // namespace vornak
