#pragma once
// The jackhammer model's states: it hammers ("Fall") while the finger is down and rests
// ("Idle") otherwise; at a death its parts are switched off and at the next session back on.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class Animator;
}

namespace vornak {

class GameManager;
class InputPanel;
class VornakManager;

class JackhammerBehaviour : public engine::Behaviour {
public:
    static constexpr const char* FALL_STATE = "Fall";
    static constexpr const char* IDLE_STATE = "Idle";

    // The model's animator, with the states "Fall" and "Idle".
    engine::Ref<engine::Animator> Animator;
    engine::Ref<InputPanel> inputPanel;
    engine::Ref<engine::Transform> thisTransform;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnInputStart(engine::Vector2 position);
    void OnInputEnd(engine::Vector2 position);
    void OnGameStart();
    void OnGameAwake();
    void OnGameResume();
    void OnDie(engine::Vector3 position);

private:
    void Play(const char* state);
    void SetChildrenActive(bool active);

    engine::Ref<GameManager> subscribedGame;
    engine::Ref<VornakManager> subscribedRun;
    engine::Ref<InputPanel> subscribedInput;
};

}  // namespace vornak
