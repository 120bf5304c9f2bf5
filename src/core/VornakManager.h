#pragma once
// The run controller: turns the ball's reports into the game's consequences. It starts the
// first session, prepares each session (tower, time scale, counters), scores each broken part
// with a combo multiplier, handles death, revival, restart and level completion, moves the
// level's start position down at each next level, breathes the tower's central cylinder, and
// carries the feature switches (Use...) that cohort experiments set.

#include <memory>
#include <vector>

#include "core/SegmentEvent.h"
#include "core/Singleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "presentation/AudioPack.h"
#include "skins/Skin.h"

namespace vornak::engine {
class ParticleSystem;
}

namespace vornak {

class CameraTargetBehaviour;
class GenerationManager;
class SegmentBehaviour;
class InputPanel;

class VornakManager : public Singleton<VornakManager> {
public:
    static constexpr const char* TypeName = "VornakManager";
    // Sessions at level 1 run at 0.8 of real time, rising to full speed by this level.
    static constexpr float FULL_SPEED_LEVEL = 30.0f;
    static constexpr int PRELOADED_SEGMENTS = 40;

    // Scene references.
    // Rising beep per broken part; at least 2 clips.
    AudioPack Beeps;
    engine::AudioClipPtr DeathSound;
    engine::AudioClipPtr LevelCompleteSound;
    engine::Ref<engine::ParticleSystem> PositiveDieParticles;
    // Explosion at the death position, coloured with the skin's ball colour.
    engine::Ref<engine::ParticleSystem> DieParticles;
    // Virtual cameras shown while the level-complete panel shows.
    engine::Ref<engine::GameObject> FinishCamera;
    engine::Ref<engine::GameObject> NewFinishCamera;
    // Its position stands for the ball's.
    engine::Ref<CameraTargetBehaviour> CameraTarget;
    engine::Ref<engine::Transform> Cylinder;
    engine::Ref<::vornak::GenerationManager> GenerationManager;
    // The background gradient, shown with UseGradient.
    engine::Ref<engine::GameObject> Gradient;
    // Moved by the alternative ball controller.
    engine::Ref<engine::Transform> JumpingObject;
    // Skins added by the new tower colours.
    std::vector<SkinPtr> NewSkins;

    // Events.
    SegmentEvent OnSegmentBroke;
    engine::Event<> OnFinishReached;
    SegmentEvent OnDie;
    engine::Event<> OnRevive;

    // Run status.
    // The last run ended in death (or a rebuild was asked for): the next session rebuilds.
    bool HasJustDied = false;
    // Live segments in spawn order; the segments add and remove themselves.
    std::vector<engine::Ref<SegmentBehaviour>> Segments;
    bool IsCompletingLevel = false;
    bool IsDead = false;
    // The player has touched at least once in this session.
    bool StartedFalling = false;
    // Factor from the winning spree.
    int BonusScoreMultiplier = 1;

    // Feature switches (set by cohort experiments before or between sessions).
    bool ResetPerfectOnLevelEnd = false;
    bool UseNewEndLevelUI = false;
    bool UseFasterDifficultyIncrease = false;
    // Set by experiments; nothing consults it.
    bool UseDelayedSegmentBreak = false;
    bool UseNewJumping = false;
    bool UseNewDesctruction = false;
    bool UseRotationModifier = true;
    bool UseAcceleration = false;
    bool UseInertialBreaking = false;
    bool UseNewScoreSystem = false;
    bool UseNewShopButton = false;
    bool UseWinningSpree = false;
    bool UseNewUI = false;
    bool UseAutoFever = false;
    bool UseNewRotation = false;
    bool UseNewBallBounce = false;
    bool UseFirstBlockDelayDeath = false;
    bool UseManualGeneration = false;
    bool UseNewLevelTransition = false;
    bool UseMap = false;
    // Also hands the skins manager OldAndNewSkins (true) or OldSkins (false).
    bool UseNewTowerColors() const { return useNewTowerColors; }
    void SetUseNewTowerColors(bool value);
    // Also shows or hides the Gradient object.
    bool UseGradient() const { return useGradient; }
    void SetUseGradient(bool value);

    // Operations.
    // Begins a combo; at every touch start and from the fever-on-start button.
    void StartFalling();
    void BreakSegment(engine::GameObject* segment);
    void Die(const engine::Vector3& position);
    void Revive();
    // The player gave up after a death.
    void RestartGame();
    void CompleteLevel();
    void GoToNextLevel();
    // The level of the tower at a world height.
    int GetLevelOnPosition(const engine::Vector3& position) const;
    engine::Vector3 GetStartPosition() const { return startPosition; }
    engine::Vector3 GetBallPosition() const;
    int GetScoreMultiplier() const { return scoreMultiplier; }
    void EnableHapticAfterSec(float sec);
    void CollectGarbage();

    // What the run controller has seen, for tests and the developer overlay.
    int NumberOfBrokenSegments() const { return numberOfBrokenSegments; }
    const std::vector<SkinPtr>& OldSkins() const { return oldSkins; }
    const std::vector<SkinPtr>& OldAndNewSkins() const { return oldAndNewSkins; }
    bool HasInputStarted() const { return hasInputStarted; }
    void ResetScoreMultiplier();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

    // Handlers.
    void OnGameAwake();
    void OnGameStart();
    void OnGameEnd();
    void OnLevelChange();
    void OnInputStart(engine::Vector2 position);
    void OnInputEnd(engine::Vector2 position);

private:
    void AddScore(bool playFeedback);
    void AddScoreNew(bool playFeedback);
    void PlayExplodeParticles(const engine::Vector3& position);
    void TrackLevelFailEvent();
    void TrackLevelCompleteEvent();
    void UpdateTimeScaleAccordingToLevelDifficulty();
    void UpdateCylinderRadius();
    void PlaySfx(const engine::AudioClipPtr& clip);
    // The physics step's clock inside a step, the frame's elsewhere.
    static float StepClock();
    engine::Routine FirstSession();
    engine::Routine CompletionProcess();

    std::vector<SkinPtr> oldSkins;
    std::vector<SkinPtr> oldAndNewSkins;
    engine::Vector3 startingCylinderLocalScale{1.0f};
    engine::Ref<InputPanel> inputPanel;
    bool hasInputStarted = false;
    int numberOfBrokenSegments = 0;
    int scoreMultiplier = 1;
    float previousAddScoreTime = 0.0f;
    float hapticEnabledTime = 0.0f;
    engine::Vector3 startPosition{0.0f};
    bool useNewTowerColors = false;
    bool useGradient = false;
    bool subscribedSession = false;
    bool subscribedLevel = false;
    bool subscribedInput = false;
};

}  // namespace vornak
