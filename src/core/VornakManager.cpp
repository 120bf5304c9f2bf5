/*
 * Drives a run from the start of a session to death or completion, between the session events, the
 * level and score managers, the panels and the effects. OnGameAwake resets the run's state and
 * OnGameStart builds or keeps the tower. Breaks feed one of two scoring methods. Die pauses the
 * session until Revive or RestartGame; CompleteLevel leads to GoToNextLevel, whose level change
 * restarts the session. HasJustDied carries over into the next session and decides whether the
 * tower is rebuilt, and startPosition has to follow the start of the level for the position
 * queries to hold.
 */
#include "core/VornakManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>

#include "ball/PerfectManager.h"
#include "core/GameManager.h"
#include "core/InputPanel.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "experiments/AdsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/panels/PanelManager.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/store/Store.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraTargetBehaviour.h"
#include "presentation/HapticManager.h"
#include "shop/WinningSpreePanel.h"
#include "skins/SkinsManager.h"
#include "tower/SegmentsManager.h"
#include "tower/generation/GenerationManager.h"
#include "ui/DiePanel.h"
#include "ui/LevelCompletePanel.h"
#include "ui/LevelPassedPanel.h"
#include "ui/PerfectPanel.h"
#include "ui/PerfectReadyPanel.h"
#include "ui/ScorePanel.h"
#include "ui/StartPanel.h"

namespace vornak {

using engine::PanelManager;
using engine::Time;
using engine::Vector3;

namespace {

// Instance() yields null once a manager has been destroyed in the scene, so these helpers fall
// back to level 1 and score 0.
int CurrentLevel() {
    LevelManager* lm = LevelManager::Instance();
    return lm ? lm->Level() : 1;
}

int CurrentScore() {
    ScoreManager* sm = ScoreManager::Instance();
    return sm ? sm->Score() : 0;
}

void Vibrate(HapticManager::FeedbackType type) {
    if (HapticManager* hm = HapticManager::Instance()) hm->Vibrate(type);
}

// The level as the analytics progression shows it: five digits with leading zeros.
struct LevelText {
    char text[16];
    explicit LevelText(int level) {
        // format_to_n writes no terminator, so one byte is held back for it. Level 42 becomes
        // "00042".
        auto r = fmt::format_to_n(text, sizeof(text) - 1, "{:05d}", level);
        *r.out = '\0';
    }
};

}  // namespace

// ---- lifecycle ------------------------------------------------------------------------------

void VornakManager::Awake() {
    inputPanel = PanelManager::Get<InputPanel>();
    if (engine::Transform* c = Cylinder.Get()) startingCylinderLocalScale = c->LocalScale();
    if (SkinsManager* skins = SkinsManager::Instance()) oldSkins = skins->Skins();
    // oldSkins stays untouched beside the joined list, so SetUseNewTowerColors can switch in both
    // directions.
    oldAndNewSkins = oldSkins;
    oldAndNewSkins.insert(oldAndNewSkins.end(), NewSkins.begin(), NewSkins.end());
}

void VornakManager::OnEnable() {
    // The session listeners stay through a disable, so a re-enable must not add them twice
    // (each session would then be prepared twice).
    if (!subscribedSession)
        if (GameManager* gm = GameManager::Instance()) {
            gm->OnGameAwake.Add<&VornakManager::OnGameAwake>(this);
            gm->OnGameStart.Add<&VornakManager::OnGameStart>(this);
            gm->OnGameEnd.Add<&VornakManager::OnGameEnd>(this);
            subscribedSession = true;
        }
    if (LevelManager* lm = LevelManager::Instance()) {
        lm->OnLevelChange().Add<&VornakManager::OnLevelChange>(this);
        // The flags record what was really added, as the manager or the panel can be absent;
        // OnDisable goes by them.
        subscribedLevel = true;
    }
    if (InputPanel* input = inputPanel.Get()) {
        input->OnInputEnd.Add<&VornakManager::OnInputEnd>(this);
        input->OnInputStart.Add<&VornakManager::OnInputStart>(this);
        subscribedInput = true;
    }
}

void VornakManager::OnDisable() {
    // The session listeners stay: a disabled run controller still prepares the next session.
    if (subscribedInput)
        if (InputPanel* input = inputPanel.Get()) {
            input->OnInputEnd.Remove<&VornakManager::OnInputEnd>(this);
            input->OnInputStart.Remove<&VornakManager::OnInputStart>(this);
        }
    subscribedInput = false;
    // The flag is tested first because Instance() would create a LevelManager where there is none,
    // just to unsubscribe from it.
    if (subscribedLevel)
        if (LevelManager* lm = LevelManager::Instance())
            lm->OnLevelChange().Remove<&VornakManager::OnLevelChange>(this);
    subscribedLevel = false;
}

void VornakManager::OnDestroy() {
    // The session events outlive a disabled controller but not a destroyed one.
    if (GameManager* gm = subscribedSession ? GameManager::Instance() : nullptr) {
        gm->OnGameAwake.Remove<&VornakManager::OnGameAwake>(this);
        gm->OnGameStart.Remove<&VornakManager::OnGameStart>(this);
        gm->OnGameEnd.Remove<&VornakManager::OnGameEnd>(this);
    }
    // The base marks this type as gone in the scene; without that, a late Instance() call could
    // create a new controller.
    Singleton<VornakManager>::OnDestroy();
}

void VornakManager::Start() {
    StartCoroutine(FirstSession());
}

engine::Routine VornakManager::FirstSession() {
    // Every other component has woken, enabled and subscribed by the end of the first frame.
    co_await engine::EndOfFrame();
    if (GameManager* gm = GameManager::Instance()) gm->StartGame();
}

// ---- switches -------------------------------------------------------------------------------

void VornakManager::SetUseNewTowerColors(bool value) {
    useNewTowerColors = value;
    if (SkinsManager* skins = SkinsManager::Instance()) skins->SetSkins(value ? oldAndNewSkins : oldSkins);
}

void VornakManager::SetUseGradient(bool value) {
    useGradient = value;
    if (engine::GameObject* g = Gradient.Get()) g->SetActive(value);
}

// ---- session --------------------------------------------------------------------------------

void VornakManager::OnGameAwake() {
    if (LevelManager* lm = LevelManager::Instance()) lm->ResetProgressByLevel();
    // With the new transition the generated tower is kept from one session to the next, and a
    // death forces a fresh one. OnGameStart makes the matching choice about generating, so the two
    // conditions must change together.
    if (!UseNewLevelTransition || HasJustDied) {
        if (::vornak::GenerationManager* gen = GenerationManager.Get()) gen->ClearGeneratedObjects();
        Segments.clear();
    }
    IsDead = false;
    numberOfBrokenSegments = 0;
    scoreMultiplier = 1;
    UpdateTimeScaleAccordingToLevelDifficulty();
    // With the spree switched off, BonusScoreMultiplier keeps the value it already had.
    if (UseWinningSpree) {
        // The bonus comes on the win that completes a tier (3, 6, 9); the wins in between play
        // at the plain score.
        switch (engine::Store::GetInt(WinningSpreePanel::UPGRADE_LEVEL, 0)) {
            case 3:
                BonusScoreMultiplier = 2;
                break;
            case 6:
                BonusScoreMultiplier = 3;
                break;
            case 9:
                BonusScoreMultiplier = 4;
                break;
            default:
                BonusScoreMultiplier = 1;
                break;
        }
    }
    IsCompletingLevel = false;
}

void VornakManager::OnGameStart() {
    if (CameraTargetBehaviour* target = CameraTarget.Get()) target->UpdatePosition(true);
    if (SkinsManager* skins = SkinsManager::Instance()) skins->ApplySkinBasedOnCurrentLevel();
    if (SegmentsManager* segments = SegmentsManager::Instance()) {
        const SegmentsSettings& active = segments->GetActiveSegment(0);
        if (active.Segment)
            if (engine::Scene* s = GetScene())
                engine::ObjectPool::Of(*s).Preload(active.Segment, PRELOADED_SEGMENTS, nullptr,
                                                   engine::PreloadWake::Now);
    }
    ::vornak::GenerationManager* gen = GenerationManager.Get();
    // Generates from scratch unless the tower can be carried on, which takes the new transition,
    // an initialized generator and no death just before. startPosition goes back to zero along
    // with a rebuild; otherwise it must keep the depth that GoToNextLevel has given it, since the
    // kept tower still stands there.
    if (gen && !(UseNewLevelTransition && gen->IsInitialized && !HasJustDied)) {
        startPosition = Vector3(0.0f);
        gen->ResetRootsPosition();
        gen->Initialize();
        gen->StartInitialGeneration();
    } else if (!gen && !(UseNewLevelTransition && !HasJustDied)) {
        startPosition = Vector3(0.0f);
    }
    engine::PublisherSdk::GameStarted();
    UpdateCylinderRadius();
    engine::AnalyticsSdk::NewProgressionEvent(engine::ProgressionStatus::Start, engine::Application::version,
                                              LevelText(CurrentLevel()).text);
}

void VornakManager::OnGameEnd() {
    if (SkinsManager* skins = SkinsManager::Instance()) skins->ClearSharedMaterials();
    StartedFalling = false;
}

void VornakManager::OnLevelChange() {
    GameManager* gm = GameManager::Instance();
    // GoToNextLevel makes no restart of its own and relies on this one to begin the next session.
    // A level set while no session is playing or paused is picked up when the next one starts.
    if (gm && (gm->State == GameState::Playing || gm->State == GameState::Paused)) gm->RestartGame(0.0f);
}

void VornakManager::OnInputStart(engine::Vector2) {
    hasInputStarted = true;
    StartFalling();
}

void VornakManager::OnInputEnd(engine::Vector2) {
    hasInputStarted = false;
}

void VornakManager::UpdateTimeScaleAccordingToLevelDifficulty() {
    if (UseAcceleration) {
        Time::timeScale = 1.0f;
        return;
    }
    // Early levels run slower: the scale climbs from 0.8 in proportion to the level and reaches 1
    // at FULL_SPEED_LEVEL. Halfway there it is 0.9.
    Time::timeScale = engine::Mathf::Lerp(0.8f, 1.0f, static_cast<float>(CurrentLevel()) / FULL_SPEED_LEVEL);
}

// ---- play -----------------------------------------------------------------------------------

void VornakManager::StartFalling() {
    // Each press comes through here by way of OnInputStart, so letting go and pressing again
    // starts the streak over.
    numberOfBrokenSegments = 0;
    scoreMultiplier = 1;
    PanelManager::Close<StartPanel>();
    StartedFalling = true;
}

void VornakManager::ResetScoreMultiplier() {
    numberOfBrokenSegments = 0;
    scoreMultiplier = 1;
}

void VornakManager::BreakSegment(engine::GameObject* segment) {
    // A break means play has gone on since the last death, so the next session is no longer
    // treated as following one and may keep the tower.
    HasJustDied = false;
    UpdateCylinderRadius();
    if (UseNewScoreSystem)
        AddScoreNew(true);
    else
        AddScore(true);
    // A null segment still raises the event, with the origin as its position.
    OnSegmentBroke.Invoke(segment ? segment->GetTransform()->Position() : Vector3(0.0f));
}

float VornakManager::StepClock() {
    return Time::inFixedTimeStep ? Time::fixedTime : Time::time;
}

void VornakManager::PlaySfx(const engine::AudioClipPtr& clip) {
    if (!clip) return;
    if (AudioManager* am = AudioManager::Instance()) am->PlayOneShot(clip, AudioManager::AudioType::SFX);
}

void VornakManager::AddScore(bool playFeedback) {
    const int level = CurrentLevel();
    // The points grow with the streak and are capped at the level. At level 10 a multiplier of 50
    // gives 0.5 * 10 + 1 = 6 points; a multiplier of 100 gives 11, cut to 10. The bonus multiplies
    // the result after the cut.
    const float a =
        std::min(static_cast<float>(scoreMultiplier) / 100.0f, 1.0f) * static_cast<float>(level) + 1.0f;
    const int points = BonusScoreMultiplier * static_cast<int>(std::min(static_cast<float>(level), a));
    if (ScoreManager* sm = ScoreManager::Instance()) sm->IncreaseScore(points);

    const int beepCount = static_cast<int>(Beeps.Clips().size());
    // The index rises with every second step of the multiplier and stops at the last clip but one.
    // With 10 clips, multipliers 1 and 2 give index 0, 3 and 4 give 1, and 17 or more give 8.
    const int beepIndex = engine::Mathf::Clamp((scoreMultiplier - 1) / 2, 0, beepCount - 2);
    // Breaks come from the physics step, two of which can fall in one frame: spacing them by the
    // frame clock would merge them.
    const float now = StepClock();
    if (playFeedback && now - previousAddScoreTime > 0.01f) {
        // A pack of fewer than 2 clips has no valid index; it stays silent rather than reading past it.
        if (beepIndex >= 0 && beepIndex < beepCount) PlaySfx(Beeps.Clips()[static_cast<size_t>(beepIndex)]);
        if (now > hapticEnabledTime) Vibrate(HapticManager::FeedbackType::ImpactLight);
        // Breaks within 0.01 seconds of the last counted one still score but do not get here, so
        // parts that break together are one step of the streak.
        ++scoreMultiplier;
        previousAddScoreTime = now;
    }
    // Tested after the increment: the first counted break takes the multiplier from 1 to 2 and
    // shows its points, the second takes it to 3 and shows none, so the pop-ups come at every
    // other step.
    if (scoreMultiplier == 1 || scoreMultiplier % 2 == 0) {
        char text[24];
        // The text is handed on as a view with its length, so no terminator is needed here.
        auto r = fmt::format_to_n(text, sizeof(text), "+{}", static_cast<float>(points));
        if (ScorePanel* panel = PanelManager::Get<ScorePanel>())
            panel->ShowTextPopUpScore(std::string_view(text, static_cast<size_t>(r.out - text)));
    }
}

void VornakManager::AddScoreNew(bool playFeedback) {
    const int n = numberOfBrokenSegments;
    // Points come with every fifth break, beginning with the first, where n is 0. Each award
    // raises the multiplier: at level 3 with a bonus of 1, breaks 1, 6 and 11 of a streak give 3,
    // 6 and 9 points.
    if (n % 5 == 0) {
        const int points = scoreMultiplier * CurrentLevel() * BonusScoreMultiplier;
        if (ScoreManager* sm = ScoreManager::Instance()) sm->IncreaseScore(points);
        ++scoreMultiplier;
        char text[24];
        auto r = fmt::format_to_n(text, sizeof(text), "+{}", points);
        if (ScorePanel* panel = PanelManager::Get<ScorePanel>())
            panel->ShowTextPopUpScore(std::string_view(text, static_cast<size_t>(r.out - text)));
    }
    const int beepCount = static_cast<int>(Beeps.Clips().size());
    // For n = 0 the division truncates -1 / 2 to 0, so the first clip serves the first three
    // breaks (n = 0, 1, 2) and each later clip serves two, up to the last but one.
    const int beepIndex = engine::Mathf::Clamp((n - 1) / 2, 0, beepCount - 2);
    if (playFeedback) {
        if (beepIndex >= 0 && beepIndex < beepCount) PlaySfx(Beeps.Clips()[static_cast<size_t>(beepIndex)]);
        const float now = StepClock();
        if (now > hapticEnabledTime) {
            PerfectManager* fever = PerfectManager::Instance();
            // The heavy knock is left for breaks that come with no press held and no boost
            // running.
            const bool light = (fever && fever->IsBoosting) || hasInputStarted;
            Vibrate(light ? HapticManager::FeedbackType::ImpactLight
                          : HapticManager::FeedbackType::ImpactHeavy);
        }
        previousAddScoreTime = now;
    }
    // Raised last, so the award and the beep above both work with the number of breaks before this
    // one.
    ++numberOfBrokenSegments;
}

void VornakManager::UpdateCylinderRadius() {
    engine::Transform* cylinder = Cylinder.Get();
    CameraTargetBehaviour* target = CameraTarget.Get();
    if (!cylinder || !target) return;
    float radius = 0.0f;
    float curve = 0.0f;
    if (SegmentsManager* segments = SegmentsManager::Instance()) {
        radius = segments->GetActiveSegment(0).CylinderRadius;
        const float y = target->GetTransform()->Position().y;
        const engine::AnimationCurve& c = segments->ScaleCurve();
        // The curve repeats every 150 units of height. At y = -375 the remainder is 75, so the
        // curve is read at 0.5.
        if (c.Length() > 0) curve = c.Evaluate(std::fmod(std::fabs(y), 150.0f) / 150.0f);
    }
    // Built on the scale saved in Awake, not on the present one, so repeated calls do not pile up.
    // The y terms are 0, which leaves the cylinder's length alone; a curve value of 1 adds 0.5 to
    // the width.
    cylinder->SetLocalScale(startingCylinderLocalScale + Vector3(radius, 0.0f, radius) +
                            Vector3(0.5f, 0.0f, 0.5f) * curve);
}

// ---- death ----------------------------------------------------------------------------------

void VornakManager::Die(const Vector3& position) {
    // Further hits are ignored until Revive or the next OnGameAwake clears the flag, so one death
    // is counted and shown once.
    if (IsDead) return;
    HasJustDied = true;
    if (AdsManager* ads = AdsManager::Instance()) ads->IncrementDeathCount();
    IsDead = true;
    OnDie.Invoke(position);
    PanelManager::Open<DiePanel>();
    PanelManager::Close<PerfectReadyPanel>();
    // Paused, not ended, so that Revive can resume the same session.
    if (GameManager* gm = GameManager::Instance()) gm->PauseGame();
    if (engine::ParticleSystem* p = PositiveDieParticles.Get()) p->Play();
    PlayExplodeParticles(position);
    PlaySfx(DeathSound);
    Vibrate(HapticManager::FeedbackType::ImpactHeavy);
}

void VornakManager::PlayExplodeParticles(const Vector3& position) {
    engine::ParticleSystem* particles = DieParticles.Get();
    if (!particles) return;
    SkinsManager* skins = SkinsManager::Instance();
    if (skins && skins->ActiveSkin()) {
        const engine::Color ball = skins->ActiveSkin()->GetColor(SkinColorType::Ball);
        if (auto* r = particles->GetComponent<engine::Renderer>())
            if (auto m = r->SharedMaterial()) {
                // This writes to the shared material, so whatever else is drawn with it changes
                // too. The emission is a quarter of the ball's colour: a red of 0.8 glows at 0.2.
                m->SetColor("_BaseColor", ball);
                m->SetColor("_EmissionColor", ball / 4.0f);
            }
    }
    particles->GetTransform()->SetPosition(position);
    particles->Play();
}

void VornakManager::Revive() {
    // Cleared along with IsDead, so a level finished after a revive can still hand its tower on to
    // the next session.
    HasJustDied = false;
    IsDead = false;
    if (GameManager* gm = GameManager::Instance()) gm->ResumeGame();
    OnRevive.Invoke();
    PanelManager::Open<PerfectPanel>();
}

void VornakManager::TrackLevelFailEvent() {
    const int level = CurrentLevel();
    const int score = CurrentScore();
    engine::PublisherSdk::TrackCustomEventFields("Level Fail", {{"Level", level}, {"Score", score}});
    engine::PublisherSdk::GameFinished(false, score);
}

void VornakManager::TrackLevelCompleteEvent() {
    const int level = CurrentLevel();
    const int score = CurrentScore();
    engine::PublisherSdk::TrackCustomEventFields("Level Complete", {{"Level", level}, {"Score", score}});
    engine::PublisherSdk::GameFinished(true, score);
}

void VornakManager::RestartGame() {
    // Comes first because the event carries the score, which is about to be set to 0.
    TrackLevelFailEvent();
    if (PerfectManager* fever = PerfectManager::Instance()) fever->ResetPerfectMeter();
    if (ScoreManager* sm = ScoreManager::Instance()) sm->SetScore(0);
    if (LevelManager* lm = LevelManager::Instance()) lm->ResetProgressByLevel();
    if (WinningSpreePanel* spree = PanelManager::Get<WinningSpreePanel>()) spree->ResetUpgrade();
    if (PerfectPanel* fever = PanelManager::Get<PerfectPanel>()) fever->HideFeverOnStartButton();
    // Losing leaves the level number as it is, so OnLevelChange does not fire and the session has
    // to be restarted here. HasJustDied is still set after a death, which makes the new session
    // rebuild the tower.
    if (GameManager* gm = GameManager::Instance()) gm->RestartGame(0.0f);
    PanelManager::Open<StartPanel>();
}

// ---- completion -----------------------------------------------------------------------------

void VornakManager::CompleteLevel() {
    // CompletionProcess raises this flag and OnGameAwake drops it, so reaching the finish again in
    // the same session does not report or reward the level twice.
    if (IsCompletingLevel) return;
    // Reported while CurrentLevel() still names the finished level; GoToNextLevel raises it later.
    engine::AnalyticsSdk::NewProgressionEvent(engine::ProgressionStatus::Complete,
                                              engine::Application::version, LevelText(CurrentLevel()).text,
                                              CurrentScore());
    if (UseWinningSpree)
        if (WinningSpreePanel* spree = PanelManager::Get<WinningSpreePanel>()) spree->Upgrade();
    PanelManager::Close<PerfectPanel>();
    if (AdsManager* ads = AdsManager::Instance()) ads->IncrenemtWinsCount();
    TrackLevelCompleteEvent();
    PlaySfx(LevelCompleteSound);
    // The level-complete banner shows alone, not under the last breaks' pop-ups.
    if (ScorePanel* score = PanelManager::Get<ScorePanel>()) score->ClearPopUps();
    OnFinishReached.Invoke();
    StartCoroutine(CompletionProcess());
}

engine::Routine VornakManager::CompletionProcess() {
    IsCompletingLevel = true;
    PanelManager::Open<LevelCompletePanel>();
    if (engine::GameObject* cam = (UseNewLevelTransition ? NewFinishCamera : FinishCamera).Get())
        cam->SetActive(true);
    // Gives the level-complete banner a second before the next panel opens.
    co_await engine::WaitSeconds(1.0f);
    PanelManager::Open<LevelPassedPanel>();
}

void VornakManager::GoToNextLevel() {
    // Both cameras are switched off, whichever was used, since UseNewLevelTransition may have
    // changed since the finish.
    if (engine::GameObject* cam = NewFinishCamera.Get()) cam->SetActive(false);
    if (engine::GameObject* cam = FinishCamera.Get()) cam->SetActive(false);
    LevelManager* lm = LevelManager::Instance();
    if (!lm) return;
    // Has to precede the level change: it needs the height of the level being left, and the change
    // can restart the session, which works with startPosition. Leaving a first level of height 100
    // moves it from y = 0 to y = -100.
    startPosition += Vector3(0.0f, -lm->CurrentLevelProgressRequirement().RequiredProgress, 0.0f);
    lm->GoToNextLevel();
}

// ---- queries --------------------------------------------------------------------------------

int VornakManager::GetLevelOnPosition(const Vector3& position) const {
    LevelManager* lm = LevelManager::Instance();
    if (!lm) return 1;
    // Progress at the start of the level plus the distance below startPosition. With heights of
    // 100, progress 230 at level 3 and a start at y = -200, a position at y = -250 gives 230 - 30
    // + 50 = 250, level 3; y = -310 gives 310, level 4.
    const float p = lm->Progress() - lm->GetCurrentProgress() - (position.y - startPosition.y);
    return lm->CalculateLevel(p);
}

Vector3 VornakManager::GetBallPosition() const {
    const CameraTargetBehaviour* target = CameraTarget.Get();
    const Vector3 ball = target ? target->GetTransform()->Position() : Vector3(0.0f);
    // Relative to the start of the current level, so a kept tower that already reaches far down
    // does not shift the result.
    return ball - startPosition;
}

void VornakManager::EnableHapticAfterSec(float sec) {
    // A single time stamp that the scoring methods compare with their clock, so a later call
    // replaces an earlier one even when its wait is shorter.
    hapticEnabledTime = Time::time + sec;
}

void VornakManager::CollectGarbage() {
    // Memory here is owned, not collected: nothing is held that nothing references. The call
    // stays so scene bindings made for it keep working.
    engine::Log::Debug("CollectGarbage: nothing to unload");
}

}  // namespace vornak
