#pragma once
// The look of the ball model while it plays: a quick stretch when the finger goes down, optional
// spin, tilt and offset while dashing, a squash while it is held on an obstacle during a delayed
// death, the trail and trail particles while dashing, the skin's colours (the fever colour
// during fever) and its disappearance at death. It never moves the ball; it only changes the
// model's local pose, its renderers and effects.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "skins/Skin.h"

namespace vornak::engine {
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class Transform;
}  // namespace vornak::engine

namespace vornak {

class InputPanel;
class SegmentBreakerBehaviour;
class SkinColorSetterBehaviour;

class SphereBehaviour : public engine::Behaviour {
public:
    static constexpr float DASH_SCALE_TIME = 0.15f;
    static constexpr float REST_SCALE_TIME = 0.35f;
    static constexpr float POSE_TIME = 0.3f;
    static constexpr float SPIN_SPEED = 500.0f;  // degrees per second
    static constexpr float SQUASH_RATE = 0.1f;   // share of the remaining difference per frame
    static constexpr float TRAIL_TIME_SHOWN = 0.5f;
    static constexpr float TRAIL_TIME_HIDDEN = 0.2f;

    // Tuning (scene data).
    bool UseParticles = true;
    bool ScaleWhenFallingDown = true;
    bool RotateWhenFallingDown = false;
    bool MoveWhenFallingDown = false;
    bool SpinWhenFalling = false;
    bool ScaleDownOnDieWhenNoMeshRenderer = true;
    // This model has the new-look scales (only while the run controller's switch is on too).
    bool UseNewBallBounce = false;
    engine::Vector3 FallingRotation{0.0f};
    engine::Vector3 FallingOffset{0.0f};
    std::vector<engine::Ref<engine::ParticleSystem>> TrailParticleSystems;
    engine::Vector3 targetDashingScale{1.1f, 1.95f, 1.1f};
    engine::Vector3 targetDashingScaleNewLook{1.7f, 2.4f, 1.7f};
    engine::Vector3 startLocalScaleNewLook{1.8f, 1.8f, 1.8f};
    engine::Vector3 targetSquishedScale{1.7f, 1.1f, 1.7f};

    // Recorded and found when the component is created.
    engine::Vector3 startLocalPosition{0.0f};
    engine::Vector3 startRotation{0.0f};
    engine::Vector3 startLocalScale{1.0f};
    engine::Vector3 startingScale{1.0f};
    engine::Color startTrailColor = engine::Color::White();
    engine::Ref<engine::Transform> thisTransform;
    engine::Ref<engine::MeshRenderer> thisMeshRenderer;
    engine::Ref<engine::TrailRenderer> thisTrailRenderer;
    engine::Ref<SkinColorSetterBehaviour> thisSkinColorSetter;
    engine::Ref<InputPanel> inputPanel;
    engine::Ref<SegmentBreakerBehaviour> segmentBreaker;

    // The dash look is on.
    bool hasInputStarted = false;

    void StartFallingAnimation(bool showTrail);
    void EndFallingAnimation();
    void ShowTrail();
    void HideTrail();
    void ShowTrailParticles(bool isEnabled);
    void OnSkinChange(const SkinPtr& skin);

    // Both new-look switches are on.
    bool IsNewLook() const;
    engine::Vector3 RestingScale() const;
    engine::Vector3 DashingScale() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Handlers.
    void OnInputStart(engine::Vector2 position);
    void OnInputEnd(engine::Vector2 position);
    void OnPerfectStart();
    void OnPerfectEnd();
    void OnDie(engine::Vector3 position);
    void OnGameAwake();
    void OnGameResume();
    void OnGameStart();

private:
    void Subscribe();
    void Unsubscribe();
    void ReapplySkin();
    bool subscribedGame = false, subscribedRun = false, subscribedFever = false, subscribedSkins = false,
         subscribedInput = false;
};

}  // namespace vornak
