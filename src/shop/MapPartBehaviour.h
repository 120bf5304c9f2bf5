#pragma once
// One part of the level map's column: four numbered platforms and a big cylinder under them.
// The first broken platform shows the part's decorations; a part whose levels were passed
// recently celebrates when the ball reaches its cylinder (the ball bounces, confetti flies).
// A part that leaves the top of the view goes to the bottom with the next four numbers.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace vornak::engine {
class Animator;
class GameObject;
class ParticleSystem;
}  // namespace vornak::engine

namespace vornak {

class MapGeneratorBehaviour;
class MapPlatformBehaviour;

class MapPartBehaviour : public engine::Behaviour {
public:
    static constexpr int PLATFORMS = 4;
    // A part celebrates when its last level lies within this many of the current one.
    static constexpr int RECENT_LEVELS = 4;
    static constexpr float CYLINDER_REACH = 0.5f;

    std::vector<engine::Ref<MapPlatformBehaviour>> AllPlatforms;
    engine::Ref<engine::ParticleSystem> ConfettiExplosion;
    engine::Ref<engine::GameObject> Props;
    engine::Ref<engine::Animator> BigCylinder;

    void Awake() override;
    void Update() override;

    int DecPlatformCount();
    void ShowProps();
    void Reset();

    int PlatformCount() const { return platformCount; }
    bool IsPartComplete() const { return partComplete; }
    // Celebrations played so far.
    int Celebrations() const { return celebrations; }

private:
    engine::Routine WaitOneJump();
    int platformCount = PLATFORMS;
    engine::Ref<MapGeneratorBehaviour> mapGenerator;
    bool partComplete = false;
    int celebrations = 0;
};

}  // namespace vornak
