#pragma once
// Turns the ball's descent into level progress: every frame the share of the current level
// descended so far goes to the level progress bar (increases only), and when the run ends the
// distance goes to the level progression, the depth reached (plus one unit) on death or the
// whole height of the level at the finish. Nothing else adds progress during play.

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vornak {

class LevelProgressPanel;

class UpdateProgressBehaviour : public engine::Behaviour {
public:
    engine::Vector3 startingPosition{0.0f};
    engine::Ref<engine::Transform> thisTransform;
    float requiredProgress = 0.0f;
    // The last share of the level sent to the bar in this session.
    float previousProgress = 0.0f;
    engine::Ref<LevelProgressPanel> levelProgressPanel;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    // Handlers.
    void OnGameAwake();
    void OnFinishReached();
    void OnDie(engine::Vector3 position);

private:
    void Subscribe();
    bool subscribedGame = false;
    bool subscribedRun = false;
};

}  // namespace vornak
