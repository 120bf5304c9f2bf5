#pragma once
// One numbered platform of the level map. When the falling map ball reaches it, a platform of a
// level already passed breaks (its label bounces open and its crystal goes), and the current
// level's platform rises to meet the ball, shows the ground under it and stops the ball.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class Animator;
class GameObject;
class ParticleSystem;
class Transform;
class WorldText;
}  // namespace vornak::engine

namespace vornak {

class MapBallBehaviour;
class MapPartBehaviour;

class MapPlatformBehaviour : public engine::Behaviour {
public:
    // How far above a platform the ball is when it counts as there.
    static constexpr float REACH = 0.65f;
    // Past level 30 the ball eases to cruising speed for the last 15 levels.
    static constexpr int SLOW_DOWN_FROM_LEVEL = 30;
    static constexpr int SLOW_DOWN_LEVELS = 15;

    engine::Ref<engine::Transform> Ball;
    engine::Ref<MapBallBehaviour> MapBall;
    engine::Ref<MapPartBehaviour> MapPart;
    engine::Ref<engine::GameObject> Diamond;
    engine::Ref<engine::Animator> BreakAnimation;
    engine::Ref<engine::Transform> ShowLevelNumberText;
    engine::Ref<engine::ParticleSystem> EnergyNovaYellow;
    engine::Ref<engine::GameObject> CurrentGround;

    void Awake() override;
    void Update() override;

    void SetLevelNumber(int number);
    void Reset();
    void Break(float delay);
    void ShowLevelNumber();
    void ShowAndHideLevelNumber();

    int LevelNumber() const { return levelNumber; }
    bool IsBreaked() const { return isBreaked; }
    engine::WorldText* Label() const;

private:
    engine::Transform* tr = nullptr;
    bool isBreaked = false;
    int levelNumber = 0;
    engine::Ref<engine::Animator> textAnimator;
    engine::Ref<engine::WorldText> LevelNumberText;
    char number[16] = {};
};

}  // namespace vornak
