#pragma once
// Fever ("Perfect" in the game's identifiers): a meter that fills with the height the ball
// descends while the finger is held and drains slowly while it is not. A full meter starts
// fever by itself or, in the button variant, offers a button; during fever the ball cannot die
// on obstacles. The button variant freezes the world for a short charge and then boosts the
// ball down, smashing obstacles too. Powerups give a shorter boost through the same flags.

#include "core/Singleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace vornak::engine {
class ParticleSystem;
class SpriteRenderer;
}  // namespace vornak::engine

namespace vornak {

class PerfectPanel;

class PerfectManager : public Singleton<PerfectManager> {
public:
    static constexpr const char* TypeName = "PerfectManager";
    // A meter above this counts as spent by a button fever.
    static constexpr float SPENT_CHARGE = 0.99f;
    // An empty meter fills (or a full one drains) in this many seconds of scaled time.
    static constexpr float DRAIN_SECONDS = 6.0f;

    // Scene references.
    engine::AudioClipPtr PerfectSound;
    engine::Prefab DestroyAnimationPrefab;
    engine::Ref<engine::ParticleSystem> CharginParticles;
    engine::Ref<engine::ParticleSystem> BallPerfectParticles;
    engine::Ref<engine::SpriteRenderer> Vignette;
    // Lifted during the charge; the model selector points it at the active ball model.
    engine::Ref<engine::Transform> PerfectTarget;
    engine::Ref<PerfectPanel> perfectPanel;

    engine::Event<> OnPerfectStartPreparing;
    // Fever or a powerup has started.
    engine::Event<> OnPerfectStart;
    // Fever or a powerup's boost has ended.
    engine::Event<> OnPerfectEnd;

    // Switches (set by experiments).
    // The meter never changes.
    bool PerfectOff = false;
    // The button variant.
    bool IsActivateable = false;

    // Tuning.
    float MinPerfectDistance = 60.0f;
    float MaxPerfectDistance = 120.0f;
    float DistanceToProgressRatio = 0.33f;

    // The meter: not clamped above, kept at 0 or more every frame.
    float currentPerfectTime = 0.0f;
    // Descent in world units that fills the meter from 0 to 1.
    float perfectDistance = 0.0f;
    // Meter value at which fever becomes available.
    float perfectTime = 1.0f;
    bool isPerformingPerfect = false;
    bool IsPerformingPowerup = false;
    bool IsPreparingPerfect = false;
    bool IsBoosting = false;
    // Fevers announced with the pop-up and the sound (a restart of a running fever is not).
    int FeverAnnouncements = 0;

    bool IsPerformingPerfect() const { return isPerformingPerfect; }
    bool IsPerformingActivateablePerfect() const { return isPerformingPerfect && IsActivateable; }

    void UpdatePerfect(float progress);
    void SetPerfect(float progress) { currentPerfectTime = progress; }
    void ResetPerfectMeter() { currentPerfectTime = 0.0f; }
    bool IsReady() const { return currentPerfectTime >= perfectTime; }
    float GetPerfectDistance() const { return perfectDistance; }
    void PerformPerfect();
    void PerformPowerup();
    // Clears the flags only; a running sequence goes on to its end.
    void StopPerfect();
    void EndPerfect();
    // The ring ghost at a segment.
    void Perfect(engine::GameObject* segment, bool shouldUseGradient, float whiteAmount);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Handlers.
    void OnGameAwake();
    void OnFinishReached();

private:
    engine::Routine PerfectSequence();
    engine::Routine PowerupSequence();
    void ActivateVignette();
    void FadeVignette(float alpha, float duration, float delay, bool deactivateWhenDone);
    void TweenTimeScale(float to, float duration);

    // The pace of the world before a charge froze it.
    float savedTimeScale = 1.0f;
    float savedFixedDeltaTime = 0.02f;
    bool frozeTime = false;
    bool feverContinues = false;
    bool subscribedGame = false;
    bool subscribedRun = false;
};

}  // namespace vornak
