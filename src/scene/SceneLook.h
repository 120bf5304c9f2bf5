#pragma once
// The visible side of the scene: the skins from assets/skins/, the camera rig (a real camera
// driven by virtual cameras through a camera brain, with the skin's gradient behind it), the
// light and the skin-coloured fog, the procedural ball models, and the templates of the marks
// and ghosts that breaking leaves behind.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "skins/Skin.h"
#include "skins/SkinColorSetterBehaviour.h"

namespace vornak::engine {
class Camera;
class CameraBrain;
class GradientBackground;
class Light;
class Material;
class Mesh;
class ParticleSystem;
class Sprite;
class SpriteRenderer;
class TrailRenderer;
class VirtualCamera;
}  // namespace vornak::engine

namespace vornak {
class CameraManager;
class EffectsManager;
class ModelSelectorBehaviour;
class PartCutterBehaviour;
class SkinColorSetterFogBehaviour;
class SphereBehaviour;
}  // namespace vornak

namespace vornak::scene {

inline constexpr const char* SKINS_FILE = "skins/skins.json";

// The skins listed in the index file, in level order. Empty (after a warning) when the index is
// missing or damaged; a listed skin file that cannot be read is skipped with a warning.
std::vector<SkinPtr> LoadSkinFiles(const std::string& index = SKINS_FILE);

// How the game camera frames the ball (scene values).
struct CameraLook {
    // Pitch of the game camera, degrees down.
    float Pitch = 35.0f;
    float Distance = 15.0f;
    // The camera aims this far below the follow point, which puts the ball above the middle of
    // the picture with the rings it is falling towards below it, and leaves room above it for
    // the whole of the four-unit bounce: aimed lower, the ball at rest sat higher and went off
    // the top of the screen at the top of every bounce.
    float AimDrop = 2.8f;
    float FieldOfView = 60.0f;
    // Seconds to close 99 % of the vertical gap. Long enough that the ball eases into its place on
    // screen when a dash starts (a quarter or less of its screen speed lost per frame) rather
    // than snapping there.
    float YDamping = 0.3f;
    // Linear fog, from the camera.
    float FogStart = 20.0f;
    float FogEnd = 62.0f;
};

struct LookObjects {
    engine::CameraBrain* brain = nullptr;
    engine::Camera* camera = nullptr;
    engine::GradientBackground* background = nullptr;
    // The sprite background: the skin's background picture on a plane far behind the tower.
    engine::SpriteRenderer* backgroundPicture = nullptr;
    engine::VirtualCamera* gameCamera = nullptr;
    engine::VirtualCamera* finishCamera = nullptr;
    engine::VirtualCamera* newFinishCamera = nullptr;
    engine::Light* light = nullptr;
    SkinColorSetterFogBehaviour* fog = nullptr;
    CameraManager* cameraManager = nullptr;
    EffectsManager* effects = nullptr;
};

// Makes `go` a virtual camera following `follow` at `distance`, looking `pitch` degrees down.
engine::VirtualCamera* MakeVirtualCamera(engine::GameObject* go, engine::Transform* follow, int priority,
                                         float pitch, float distance, float fov, float yDamping);

// Builds the camera rig, light and fog. `follow` is the camera target; the finish camera objects
// (switched on by the run controller at the end of a level) become virtual cameras that take
// over from the game camera.
LookObjects BuildLook(engine::Scene& scene, engine::Transform* follow, engine::GameObject* finishCamera,
                      engine::GameObject* newFinishCamera, const CameraLook& look = {});

struct BallObjects;

struct BallLook {
    SphereBehaviour* sphere = nullptr;
    engine::TrailRenderer* trail = nullptr;
    engine::ParticleSystem* trailParticles = nullptr;
    // The other two models, switched off until the model selector picks one.
    engine::GameObject* knife = nullptr;
    engine::GameObject* jackhammer = nullptr;
    PartCutterBehaviour* cutter = nullptr;
    engine::ParticleSystem* littleSplash = nullptr;
    engine::ParticleSystem* crashParticles = nullptr;
    engine::ParticleSystem* nearMissParticles = nullptr;
    engine::ParticleSystem* diamondParticles = nullptr;
    ModelSelectorBehaviour* modelSelector = nullptr;
};

// Gives the ball its look: the sphere's skin colours, trail, trail particles and presentation
// (each added only when the ball's template has not), the knife and jackhammer models, the
// cutting probe, the decals and the breaking effects, and the model selector that hands them
// to the active model. Call inside the build scope, right after BuildBall.
BallLook DressBall(engine::Scene& scene, const BallObjects& ball, float modelRadius);

// A colour setter with one mesh role.
SkinColorSetterBehaviour* AddMeshSetter(engine::GameObject* go, SkinColorType meshCT,
                                        SkinChangeType type = SkinChangeType::Lerp);

// An effect that bursts `burst` particles when played, with its own material (the breaker
// recolours the material of the effects it plays).
engine::ParticleSystem* MakeBurstParticles(engine::Scene& scene, const char* name, engine::Transform* parent,
                                           int burst, float speed, float size);
// Particles streaming behind the ball while it dashes (emission switched by the ball's look).
engine::ParticleSystem* MakeTrailParticles(engine::Scene& scene, engine::Transform* parent);

// The player's models, about one unit tall, centred on the origin, pointing down.
std::shared_ptr<engine::Mesh> KnifeMesh();
std::shared_ptr<engine::Mesh> JackhammerMesh();

// Splat sprites for decals (drawn once, shared).
const std::vector<std::shared_ptr<engine::Sprite>>& SplatSprites();
// The pooled decal the breaker leaves on the rings.
const engine::Prefab& DecalTemplate();
// The ring ghost of fever, with its transparent material.
const engine::Prefab& DestroyAnimationTemplate();

}  // namespace vornak::scene
