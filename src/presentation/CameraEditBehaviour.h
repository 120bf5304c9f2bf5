#pragma once
// The camera tuning tool: sliders for the follow point's offset, the virtual camera's rotation,
// its lens and its framing distance. Every slider move is applied and stored at once, so a
// tester's framing survives restarts; the framing found in the scene the first time is kept as
// the default to go back to.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/devtools/DevOverlay.h"
#include "platform/devtools/DevWidgets.h"
#include "platform/vcam/VirtualCamera.h"

namespace vornak {

class CameraTargetBehaviour;

// Stored as JSON text with these field names; vectors as {"x":..,"y":..,"z":..}.
struct CameraInfo {
    engine::Vector3 CameraOffset{0.0f};
    engine::Vector3 CameraRotation{0.0f};  // euler degrees
    float CameraFOV = 0.0f;
    float CameraDistance = 0.0f;

    std::string ToJson() const;
    // Overwrites a fresh record from the text; fields missing keep zero. False (record left
    // fresh) when the text is not a record of this shape.
    static bool FromJson(const std::string& text, CameraInfo& out);
};

class CameraEditBehaviour : public engine::Behaviour {
public:
    static constexpr const char* CAMERA_INFO_KEY = "CAMERA_INFO";
    static constexpr const char* DEFAULT_CAMERA_INFO_KEY = "DEFAULT_CAMERA_INFO";

    // Scene data.
    engine::Ref<engine::VirtualCamera> CameraToEdit;
    engine::Ref<CameraTargetBehaviour> CameraTarget;
    engine::Ref<engine::DevSlider> PosXSlider, PosYSlider, PosZSlider;
    engine::Ref<engine::DevSlider> RotXSlider, RotYSlider, RotZSlider;
    engine::Ref<engine::DevSlider> FOVSlider, CameraDistanceSlider;

    void OnPosXValueChange(float value);
    void OnPosYValueChange(float value);
    void OnPosZValueChange(float value);
    void OnRotXValueChange(float value);
    void OnRotYValueChange(float value);
    void OnRotZValueChange(float value);
    void OnFovChange(float value);
    void OnCameraDistanceValueChange(float value);
    void OnRestoreDefaultClick();

    bool HasCameraInfo(bool isDefault) const;
    // False (with a warning, record left fresh) when the stored text is damaged.
    bool LoadCameraInfo(bool isDefault);
    void SaveCameraInfo(bool isDefault);
    static const char* GetCameraKey(bool isDefault);
    // Fills the record from the scene's framing.
    void InitializeCameraInfo();
    void UpdateCamera();
    void UpdateLayout();
    void ChangeRotation(const engine::Vector3& eulerAngles);

    bool IsInitialized() const { return isInitialized; }
    const CameraInfo& CurrentCameraInfo() const { return currentCameraInfo; }

    // Builds the tool with its eight labelled sliders under a new object.
    static CameraEditBehaviour* Create(engine::Scene& scene, engine::VirtualCamera* camera,
                                       CameraTargetBehaviour* target);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void Subscribe(bool on);
    void DrawPanel();
    bool isInitialized = false;
    CameraInfo currentCameraInfo;
    engine::VirtualCameraFraming* framingTransposer = nullptr;
    engine::DevPanelToken panel = 0;
};

}  // namespace vornak
