#pragma once
// Switches the player's ball model and points everything that follows the player (camera
// targets, fever target, generator, effects) at the chosen one.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace vornak::engine

namespace vornak {

class CameraTargetBehaviour;
class GenerationManager;

class ModelSelectorBehaviour : public engine::Behaviour {
public:
    // Scene data.
    engine::Ref<::vornak::GenerationManager> GenerationManager;
    engine::Ref<CameraTargetBehaviour> CameraTarget;
    engine::Ref<CameraTargetBehaviour> BouncingCameraTarget;
    engine::Ref<engine::ParticleSystem> LittleSplash;
    engine::Ref<engine::ParticleSystem> NearMissParticles;
    engine::Ref<engine::ParticleSystem> DiamondParticles;
    engine::Ref<engine::ParticleSystem> CrashParticles;
    engine::Ref<engine::GameObject> KnifeObject;
    engine::Ref<engine::GameObject> SphereObject;
    engine::Ref<engine::GameObject> JackhammerObject;

    void SetKnifeEnabled(bool isEnabled);
    void SetSphereEnabled(bool isEnabled);
    void SetJackhammerEnabled(bool isEnabled);
    void SetGenManagerAndCameraTarget(engine::GameObject* target);

private:
    void SetModelEnabled(engine::GameObject* model, bool isEnabled);
};

}  // namespace vornak
