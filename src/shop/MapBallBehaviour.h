#pragma once
// The level map's ball: it falls down the column, faster and faster (or easing towards a
// cruising speed when it has far to go), and stops to bounce on the current level's platform,
// where the map's close button shows.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class Animator;
class GameObject;
class Transform;
}  // namespace vornak::engine

namespace vornak {

class MapBallBehaviour : public engine::Behaviour {
public:
    static constexpr float CRUISE_SPEED = 3.0f;
    static constexpr float ACCELERATION = 6.0f;
    static constexpr float BOUNCE_SPEED = 2.0f;
    // The looping state of the ball's animator.
    static constexpr const char* BOUNCE_STATE = "Bounce";
    // Where the ball waits above the column while the map is closed.
    static constexpr float HOME_X = 0.0f, HOME_Y = 7.69f, HOME_Z = -1.2f;

    float FallSpeed = 0.5f;
    engine::Ref<engine::GameObject> CloseCanvas;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Fall();
    void StopAndJump();
    void StartSlowingDown();
    bool IsFalling() const { return fall; }
    bool IsSlowingDown() const { return slowDown; }

private:
    bool fall = true;
    bool slowDown = false;
    engine::Ref<engine::Animator> jumpAnimation;
    engine::Transform* tr = nullptr;
};

}  // namespace vornak
