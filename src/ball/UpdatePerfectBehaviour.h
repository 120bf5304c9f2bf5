#pragma once
// Feeds the fever meter from the height its object descends: while the finger is down the
// descent since the last frame fills the meter (a rise empties it again), and while it is up
// the meter drains slowly unless it is full. It sits on the ball, or on anything that follows
// the ball's height.

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vornak {

class InputPanel;

class UpdatePerfectBehaviour : public engine::Behaviour {
public:
    engine::Ref<InputPanel> inputPanel;
    engine::Vector3 startingPosition{0.0f};
    engine::Vector3 previousAddedProgressPosition{0.0f};
    bool hasInputStarted = false;

    float perfectDistance() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    // Handlers.
    void OnGameAwake();
    void OnInputStart(engine::Vector2 position);
    void OnInputEnd(engine::Vector2 position);

private:
    bool subscribedGame = false;
    bool subscribedInput = false;
};

}  // namespace vornak
