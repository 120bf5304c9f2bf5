/*
 * Collects progress in a meter and turns a full one into fever, either at once or after a button
 * press. Fever and powerups run as coroutines that set shared flags, raise the start and end
 * events and drive particles and vignette; other code reads the flags. A button fever also slows
 * the world to a stop and later restores the saved time scale and physics step, so those two
 * values must be saved before the slowdown begins. The per-frame update keeps the meter from going
 * below zero and redraws the panel.
 */
#include "ball/PerfectManager.h"

#include <algorithm>

#include "core/DifficultyManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/panels/PanelManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "ui/PerfectNotReadyPanel.h"
#include "ui/PerfectPanel.h"
#include "ui/ScorePanel.h"
#include "ui/StartPanel.h"

#include "tower/DestroyAnimationBehaviour.h"

namespace vornak {

using engine::Ease;
using engine::PanelManager;
using engine::Time;

namespace {

// Timeline of a button fever, in seconds.
constexpr float SLOW_DOWN = 0.2f;    // real: the world slows to a stop
// Runs alongside the slowdown and the charge, which together take 1.2 s, so the vignette is full
// 0.2 s before the world is released.
constexpr float VIGNETTE_IN = 1.0f;  // real
constexpr float CHARGE = 1.0f;       // real: the ball rises while the world is frozen
constexpr float CHARGE_RISE = 2.0f;  // world units the fever target rises
// The rise starts after the slowdown, at 0.2 s, and ends at 0.9 s, which leaves the ball hanging
// for 0.3 s before the boost.
constexpr float CHARGE_RISE_TIME = 0.7f;
constexpr float VIGNETTE_OUT = 0.2f;  // real
constexpr float BOOST = 1.5f;         // scaled
constexpr float FEVER_TAIL = 0.2f;    // scaled: immune, no longer boosting
// Powerup timeline.
constexpr float POWERUP_VIGNETTE_IN = 0.2f;
// At normal speed the boost ends at 0.5 s and the tail at 0.7 s, while the vignette starts to fade
// at 0.7 s and is gone at 1.7 s, well after the flags are cleared.
constexpr float POWERUP_BOOST = 0.5f;
constexpr float POWERUP_VIGNETTE_OUT = 1.0f;
constexpr float POWERUP_VIGNETTE_OUT_DELAY = 0.2f;
constexpr float POWERUP_TAIL = 0.2f;

}  // namespace

// ---- lifecycle --------------------------------------------------------------------------------

void PerfectManager::Awake() {
    if (!perfectPanel) perfectPanel = UIPanel::Find<PerfectPanel>();
}

void PerfectManager::OnEnable() {
    // The flags record which subscriptions were really made, since either manager may be absent;
    // OnDisable undoes just those and looks the managers up again, as they may be gone by then.
    if (GameManager* gm = GameManager::Instance()) {
        gm->OnGameAwake.Add<&PerfectManager::OnGameAwake>(this);
        subscribedGame = true;
    }
    if (VornakManager* vm = VornakManager::Instance()) {
        vm->OnFinishReached.Add<&PerfectManager::OnFinishReached>(this);
        subscribedRun = true;
    }
}

void PerfectManager::OnDisable() {
    if (subscribedGame)
        if (GameManager* gm = GameManager::Instance())
            gm->OnGameAwake.Remove<&PerfectManager::OnGameAwake>(this);
    if (subscribedRun)
        if (VornakManager* vm = VornakManager::Instance())
            vm->OnFinishReached.Remove<&PerfectManager::OnFinishReached>(this);
    subscribedGame = subscribedRun = false;
    // The sequences stop with this component; a world frozen by a charge must not stay frozen.
    if (frozeTime) {
        // The slowdown tween has to die first, or its next step would overwrite the values
        // restored below.
        engine::Tweens::Kill(this);
        Time::timeScale = savedTimeScale;
        Time::fixedDeltaTime = savedFixedDeltaTime;
        frozeTime = false;
    }
}

void PerfectManager::OnGameAwake() {
    VornakManager* vm = VornakManager::Instance();
    // Only the button variant carries a charged meter from one session to the next.
    if (!IsActivateable || (vm && (vm->UseAutoFever || vm->ResetPerfectOnLevelEnd)))
        currentPerfectTime = 0.0f;
    feverContinues = false;
    float required = 0.0f;
    if (LevelManager* lm = LevelManager::Instance())
        required = lm->CurrentLevelProgressRequirement().RequiredProgress;
    // With the default tuning a requirement of 300 gives 99 units, 100 gives 33 and is raised to
    // 60, and 600 gives 198 and is cut to 120. Without a level manager the requirement is 0 and
    // the minimum applies. The inner max keeps the upper bound from dropping below the lower one,
    // which std::clamp does not allow.
    perfectDistance = std::clamp(required * DistanceToProgressRatio, MinPerfectDistance,
                                 std::max(MinPerfectDistance, MaxPerfectDistance));
}

void PerfectManager::OnFinishReached() {
    // Automatic fever is left to run out by itself, as its sequence is short.
    if (IsActivateable) EndPerfect();
}

// ---- the meter --------------------------------------------------------------------------------

void PerfectManager::UpdatePerfect(float progress) {
    // Until the ball has started falling, on reward levels and with fever switched off, the meter
    // stays as it is.
    VornakManager* vm = VornakManager::Instance();
    DifficultyManager* dm = DifficultyManager::Instance();
    if (PerfectOff || (dm && dm->IsRewardLevel()) || !vm || !vm->StartedFalling) return;

    // Added with its sign and without an upper cap; a negative total lasts until the next Update
    // lifts it to 0. A dead ball still changes the meter but cannot start fever.
    currentPerfectTime += progress;
    if (currentPerfectTime < perfectTime || vm->IsDead) return;

    PerfectPanel* panel = perfectPanel.Get();
    // A full meter only offers the button here. Fever then waits for a separate call to
    // PerformPerfect, and the meter may go on rising meanwhile.
    if (IsActivateable && !vm->UseAutoFever) {
        if (panel) panel->ShowButton();
        return;
    }
    // The meter can stay full through a fever or powerup, so without this check each further call
    // would try to start another one.
    if (isPerformingPerfect || IsPreparingPerfect || IsPerformingPowerup) return;
    if (panel) {
        panel->ActivatePerfect();
    } else {
        // Without the panel in the scene fever still starts, as the panel would start it.
        PanelManager::Open<PerfectNotReadyPanel>();
        PerformPerfect();
        PanelManager::Close<StartPanel>();
    }
}

void PerfectManager::Update() {
    currentPerfectTime = std::max(0.0f, currentPerfectTime);
    // Once the meter drops below full between two runs, the next fever is a new one and gets its
    // own announcement.
    if (!isPerformingPerfect && !IsPreparingPerfect && !IsReady()) feverContinues = false;
    PerfectPanel* panel = perfectPanel.Get();
    if (!panel) return;
    // While fever runs with a meter of 1 or more the panel is left alone; below that it is redrawn
    // even during fever.
    if (isPerformingPerfect && currentPerfectTime >= 1.0f) return;
    // A threshold of 0 would divide by zero, so the panel then gets an empty meter.
    panel->UpdatePerfect(perfectTime != 0.0f ? currentPerfectTime / perfectTime : 0.0f);
}

// ---- fever ------------------------------------------------------------------------------------

void PerfectManager::PerformPerfect() {
    // A fever being prepared is already running: a second charge would remember the frozen
    // world's pace as the one to return to, and leave it frozen for good.
    if (isPerformingPerfect || IsPreparingPerfect) return;
    if (PerfectPanel* panel = perfectPanel.Get()) {
        panel->HideText();
        panel->HitCount = 0;
    }
    // A coroutine needs an active owner, so on a disabled component the call resets the panel text
    // and count but starts no fever.
    if (IsActiveAndEnabled()) StartCoroutine(PerfectSequence());
}

// With the button variant at normal speed the world stops at 0.2 s, is released at 1.2 s, boosts
// until 2.7 s and loses the fever flag at 2.9 s. Automatic fever skips the first block and the
// boost, so one run lasts just the 0.2 s tail, and a meter that stays full strings such runs
// together through UpdatePerfect.
engine::Routine PerfectManager::PerfectSequence() {
    IsPreparingPerfect = true;
    OnPerfectStartPreparing.Invoke();

    if (IsActivateable) {
        VornakManager* vm = VornakManager::Instance();
        const bool autoFever = vm && vm->UseAutoFever;
        // A button press spends the charge at once, while automatic fever spends it only after the
        // charge phase. A meter at or below the threshold is kept in both cases.
        if (!autoFever && currentPerfectTime > SPENT_CHARGE) currentPerfectTime = 0.0f;

        // Must come before TweenTimeScale, which works from the saved physics step, and before the
        // scale changes, or the slowed pace would be restored later.
        savedTimeScale = Time::timeScale;
        savedFixedDeltaTime = Time::fixedDeltaTime;
        frozeTime = true;
        ActivateVignette();
        FadeVignette(1.0f, VIGNETTE_IN, 0.0f, false);
        PanelManager::Open<PerfectNotReadyPanel>();
        TweenTimeScale(0.0f, SLOW_DOWN);

        // A wait in scaled time would never finish once the time scale reaches 0, so both waits of
        // the charge use real time.
        co_await engine::WaitRealtime(SLOW_DOWN);

        if (engine::ParticleSystem* p = CharginParticles.Get()) p->Play();
        if (engine::Transform* target = PerfectTarget.Get())
            engine::Tweens::MoveY(target, target->Position().y + CHARGE_RISE, CHARGE_RISE_TIME)
                .SetEase(Ease::OutQuad)
                .SetUnscaledTime();

        co_await engine::WaitRealtime(CHARGE);

        // Looked up again because the run controller may have gone or changed while the coroutine
        // was suspended.
        vm = VornakManager::Instance();
        if (vm && vm->UseAutoFever && currentPerfectTime > SPENT_CHARGE) currentPerfectTime = 0.0f;
        if (engine::ParticleSystem* p = BallPerfectParticles.Get()) p->Play();
        FadeVignette(0.0f, VIGNETTE_OUT, 0.0f, true);
        // Back to the pace the world had. The physics step returns to what it was, not to a
        // product with the old scale: a product would shrink the step at every fever of a
        // slowed level.
        engine::Tweens::Kill(this);
        Time::timeScale = savedTimeScale;
        Time::fixedDeltaTime = savedFixedDeltaTime;
        // The pace is restored, so a later OnDisable must not write the saved values over whatever
        // the time scale has become since.
        frozeTime = false;
    }

    // A full meter restarts automatic fever as each short run ends; the player sees one fever,
    // so it is announced once, not at every restart.
    if (!feverContinues) {
        if (ScorePanel* score = PanelManager::Get<ScorePanel>())
            score->ShowTextPopUp(TextPopUpType::Perfect, score->perfectText);
        if (PerfectSound)
            if (AudioManager* am = AudioManager::Instance())
                am->PlayOneShot(PerfectSound, AudioManager::AudioType::SFX, 1.0f);
        ++FeverAnnouncements;
    }
    feverContinues = false;

    // The flags switch over before the event, so handlers of OnPerfectStart already see a running,
    // boosting fever.
    IsPreparingPerfect = false;
    isPerformingPerfect = true;
    IsBoosting = true;
    OnPerfectStart.Invoke();

    if (IsActivateable) {
        co_await engine::WaitSeconds(BOOST);
        if (engine::ParticleSystem* p = BallPerfectParticles.Get()) p->Stop();
        IsBoosting = false;
    } else {
        // In automatic fever the boost flag is therefore true only while the OnPerfectStart
        // handlers run.
        IsBoosting = false;
    }

    co_await engine::WaitSeconds(FEVER_TAIL);
    // Raised while isPerformingPerfect is still true; handlers that ask will find fever running.
    OnPerfectEnd.Invoke();
    isPerformingPerfect = false;
    // Still full: the next start is this fever going on.
    feverContinues = !IsActivateable && IsReady();
}

// Moves time scale and physics step together. With a saved step of 0.02 and a scale of 0.5 the
// step becomes 0.01, so the number of physics steps per real second stays at 50 while the world
// slows. The tween carries this component as its target, which is how OnDisable and
// PerfectSequence find and kill it.
void PerfectManager::TweenTimeScale(float to, float duration) {
    engine::Tweens::Kill(this);
    const float f0 = savedFixedDeltaTime;
    engine::Tweens::To([] { return Time::timeScale.Value(); },
                       [f0](float v) {
                           Time::timeScale = v;
                           Time::fixedDeltaTime = f0 * v;
                       },
                       to, duration)
        .SetEase(Ease::Linear)
        .SetUnscaledTime()
        .SetTarget(this);
}

void PerfectManager::PerformPowerup() {
    // A powerup sets this same flag, so the check refuses one during a running fever and during
    // another powerup.
    if (isPerformingPerfect) return;
    if (IsActiveAndEnabled()) StartCoroutine(PowerupSequence());
}

// Shares the fever flags and events but leaves the meter and the time scale alone. Unlike fever,
// it raises OnPerfectEnd together with the end of the boost and keeps isPerformingPerfect for the
// 0.2 s tail after it.
engine::Routine PerfectManager::PowerupSequence() {
    isPerformingPerfect = true;
    IsPerformingPowerup = true;
    OnPerfectStart.Invoke();
    if (engine::ParticleSystem* p = BallPerfectParticles.Get()) p->Play();
    ActivateVignette();
    FadeVignette(1.0f, POWERUP_VIGNETTE_IN, 0.0f, false);
    IsBoosting = true;

    co_await engine::WaitSeconds(POWERUP_BOOST);

    FadeVignette(0.0f, POWERUP_VIGNETTE_OUT, POWERUP_VIGNETTE_OUT_DELAY, true);
    if (engine::ParticleSystem* p = BallPerfectParticles.Get()) p->Stop();
    OnPerfectEnd.Invoke();
    IsBoosting = false;

    co_await engine::WaitSeconds(POWERUP_TAIL);
    isPerformingPerfect = false;
    IsPerformingPowerup = false;
}

// Raises no event, unlike EndPerfect, so listeners of OnPerfectEnd are not told.
void PerfectManager::StopPerfect() {
    IsPreparingPerfect = false;
    isPerformingPerfect = false;
    IsBoosting = false;
}

void PerfectManager::EndPerfect() {
    // Without this check a finish reached outside fever would announce the end of a fever that
    // never started.
    if (!isPerformingPerfect) return;
    OnPerfectEnd.Invoke();
    isPerformingPerfect = false;
}

void PerfectManager::Perfect(engine::GameObject* segment, bool shouldUseGradient, float whiteAmount) {
    // During fever only ghosts with a gradient are made; plain ones are dropped.
    if (isPerformingPerfect && !shouldUseGradient) return;
    if (!segment || !DestroyAnimationPrefab) return;
    engine::Scene* scene = GetScene();
    if (!scene) return;
    engine::Transform* t = segment->GetTransform();
    // The ghost copies the segment's position and rotation, not its scale, and the segment itself
    // is not touched.
    engine::GameObject* ghost = scene->Instantiate(DestroyAnimationPrefab, t->Position(), t->Rotation());
    if (ghost)
        if (auto* animation = ghost->GetComponent<DestroyAnimationBehaviour>()) {
            animation->ShouldUseGradient = shouldUseGradient;
            animation->WhiteAmount = whiteAmount;
        }
}

// ---- vignette ---------------------------------------------------------------------------------

void PerfectManager::ActivateVignette() {
    if (engine::SpriteRenderer* v = Vignette.Get()) v->GetGameObject()->SetActive(true);
}

// Starts from the current alpha, so a fade that interrupts another continues without a jump. It
// runs in real time because the world may be frozen meanwhile.
void PerfectManager::FadeVignette(float alpha, float duration, float delay, bool deactivateWhenDone) {
    engine::SpriteRenderer* v = Vignette.Get();
    if (!v) return;
    // An earlier fade would otherwise keep writing the same alpha, and a fade-out could switch the
    // object off in the middle of a new fade-in.
    engine::Tweens::Kill(v);
    // The callbacks hold this reference instead of the raw pointer and test it on each call, so
    // they do nothing if the sprite is destroyed during the fade.
    engine::Ref<engine::SpriteRenderer> ref = v;
    engine::TweenHandle h = engine::Tweens::To([ref] { return ref ? ref->Color.a : 0.0f; },
                                               [ref](float a) {
                                                   if (ref) ref->Color.a = a;
                                               },
                                               alpha, duration);
    h.SetUnscaledTime().SetDelay(delay).SetTarget(v);
    if (deactivateWhenDone)
        h.OnComplete([ref] {
            if (ref) ref->GetGameObject()->SetActive(false);
        });
}

}  // namespace vornak
