#pragma once
// The component on the real camera that takes its pose and lens from the virtual cameras.
// All brains are updated by the VirtualCameraSystem in the late-update phase of the systems,
// after every component's LateUpdate, so follow points placed in LateUpdate are seen the same
// frame. The brain moves its own transform; the Camera whose lens it sets is on the same object
// or below it (a child camera can be shaken through its local position without fighting the
// brain).

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/vcam/VirtualCamera.h"

namespace vornak::engine {

enum class CameraBlendStyle : uint8_t { Cut = 0, EaseInOut = 1, EaseIn = 2, EaseOut = 3, Linear = 4 };

struct CameraBlendDefinition {
    CameraBlendStyle Style = CameraBlendStyle::EaseInOut;
    float Time = 0.5f;  // seconds

    // Weight of the incoming camera at `t` (0..1) of the blend.
    float Evaluate(float t) const;
};

class CameraBrain : public Behaviour {
public:
    CameraBlendDefinition DefaultBlend;
    // Blend with real time instead of game time (a blend then runs on while the game is
    // paused by a zero time scale; the virtual cameras' damping always runs on game time).
    bool IgnoreTimeScale = false;

    // The camera whose lens is set: on this object, else the first below it.
    Camera* OutputCamera() const;
    // The virtual camera that drives (or is being blended to); null when none is switched on.
    VirtualCamera* ActiveVirtualCamera() const { return active.Get(); }
    bool IsBlending() const { return blending; }
    // The outgoing virtual camera a blend mixes in while it goes on moving (null: none).
    VirtualCamera* BlendingFrom() const { return blending ? blendFromCamera.Get() : nullptr; }
    // Seconds into the current blend.
    float BlendElapsed() const { return blendElapsed; }
    // The pose applied at the last update.
    const CameraPose& Output() const { return output; }

    // Raised when the driving virtual camera changes: (incoming, outgoing); either may be null.
    Event<VirtualCamera*, VirtualCamera*> OnCameraActivated;
    // Raised after the camera has been moved for this frame.
    Event<> OnCameraUpdated;

    // Picks the driving camera among `cameras`, advances the blend and moves the camera.
    void ManualUpdate(const std::vector<VirtualCamera*>& cameras, float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(const CameraPose& pose);
    Ref<VirtualCamera> active;
    bool hasOutput = false;
    bool blending = false;
    float blendElapsed = 0.0f;
    CameraBlendDefinition blend;
    CameraPose blendFrom;
    // The outgoing view blended from while it goes on moving (none: from blendFrom as it was).
    Ref<VirtualCamera> blendFromCamera;
    CameraPose output;
};

class VirtualCameraSystem : public SceneSystem {
public:
    // Late among the late-update systems: everything that moves follow points ran before.
    int Order() const override { return 900; }
    void OnLateUpdate() override;

    void Add(VirtualCamera* camera);
    void Remove(VirtualCamera* camera);
    void Add(CameraBrain* brain);
    void Remove(CameraBrain* brain);

    // Switched-on virtual cameras, in the order they were switched on.
    const std::vector<VirtualCamera*>& Cameras() const { return cameras; }
    const std::vector<CameraBrain*>& Brains() const { return brains; }
    // The highest priority among `cameras` (the last switched on between equals), or null.
    static VirtualCamera* Pick(const std::vector<VirtualCamera*>& cameras);

    // Updates every virtual camera and brain now (the late-update phase calls this).
    void UpdateAll(float scaledDeltaTime, float unscaledDeltaTime);

    // Raised after all brains moved their cameras this frame.
    Event<> OnCamerasUpdated;

private:
    std::vector<VirtualCamera*> cameras;
    std::vector<CameraBrain*> brains;
    uint64_t serial = 0;
};

}  // namespace vornak::engine
