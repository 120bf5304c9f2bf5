/*
 * Lets a developer tune a virtual camera with sliders and keeps the result in the store. One
 * record in memory links the parts: a slider handler changes a field of it, UpdateCamera pushes
 * the whole record to the scene and saves it, and UpdateLayout reads the scene back into the
 * sliders. The store holds two records, the current one and a default captured from the scene.
 * Awake picks the one to start from, and the handlers stay idle until the sliders have first been
 * filled.
 */
#include "presentation/CameraEditBehaviour.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/devtools/DevLayout.h"
#include "platform/store/Store.h"
#include "presentation/CameraSliderBehaviour.h"
#include "presentation/CameraTargetBehaviour.h"

namespace vornak {

using engine::Log;
using engine::Store;
using engine::Vector3;
using nlohmann::json;

namespace {

// The member names must match those ReadVector looks up.
json VectorJson(const Vector3& v) {
    return json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

// Reads a number within [lo, hi] into out when the member is there; false when it is there but
// is not such a number. The bounds keep a stored record from putting the camera where no frame
// can be drawn (a field of view of 0 or 180 degrees, a distance of 1e30).
bool ReadNumber(const json& j, const char* key, float& out, float lo, float hi) {
    auto it = j.find(key);
    // A missing member is not an error: out keeps the value it came with.
    if (it == j.end()) return true;
    float v = 0.0f;
    if (!engine::JsonFits(*it, v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Stops at the first bad component, so out can be left half filled; the caller has to read into a
// scratch record.
bool ReadVector(const json& j, const char* key, Vector3& out, float limit) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_object()) return false;
    return ReadNumber(*it, "x", out.x, -limit, limit) && ReadNumber(*it, "y", out.y, -limit, limit) &&
           ReadNumber(*it, "z", out.z, -limit, limit);
}

// Limits both the offset components and the camera distance, on either side of zero.
constexpr float MAX_OFFSET = 1000.0f;
// Ten full turns, so angles beyond 360 are still accepted.
constexpr float MAX_ANGLE = 3600.0f;

}  // namespace

std::string CameraInfo::ToJson() const {
    const json j{{"CameraOffset", VectorJson(CameraOffset)},
                 {"CameraRotation", VectorJson(CameraRotation)},
                 {"CameraFOV", CameraFOV},
                 {"CameraDistance", CameraDistance}};
    return j.dump();
}

// After a failure out holds a default record, not what it held before, because it is reset first
// and filled only when every field has passed. A field of view of 180, for example, fails the 1 to
// 179 range and rejects the whole record.
bool CameraInfo::FromJson(const std::string& text, CameraInfo& out) {
    out = CameraInfo{};
    // With exceptions off, text that is not JSON comes back as a discarded value, which the next
    // check turns into false.
    const json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Every record the game writes has a field of view; one without it would put the lens at 0.
    if (j.is_discarded() || !j.is_object() || !j.contains("CameraFOV")) return false;
    CameraInfo r;
    if (!ReadVector(j, "CameraOffset", r.CameraOffset, MAX_OFFSET) ||
        !ReadVector(j, "CameraRotation", r.CameraRotation, MAX_ANGLE) ||
        !ReadNumber(j, "CameraFOV", r.CameraFOV, 1.0f, 179.0f) ||
        !ReadNumber(j, "CameraDistance", r.CameraDistance, -MAX_OFFSET, MAX_OFFSET))
        return false;
    out = r;
    return true;
}

const char* CameraEditBehaviour::GetCameraKey(bool isDefault) {
    return isDefault ? DEFAULT_CAMERA_INFO_KEY : CAMERA_INFO_KEY;
}

bool CameraEditBehaviour::HasCameraInfo(bool isDefault) const {
    return Store::HasKey(GetCameraKey(isDefault));
}

// Call it after HasCameraInfo, or an absent record may be reported as a damaged one. It overwrites
// currentCameraInfo even when it fails.
bool CameraEditBehaviour::LoadCameraInfo(bool isDefault) {
    const char* key = GetCameraKey(isDefault);
    if (CameraInfo::FromJson(Store::GetString(key), currentCameraInfo)) return true;
    Log::Warningf("Stored camera record \"{}\" is damaged; it is not used", key);
    return false;
}

void CameraEditBehaviour::SaveCameraInfo(bool isDefault) {
    Store::SetString(GetCameraKey(isDefault), currentCameraInfo.ToJson());
}

// Captures the scene into the record without saving. A camera without framing has no distance to
// read, so 0 is recorded.
void CameraEditBehaviour::InitializeCameraInfo() {
    engine::VirtualCamera* camera = CameraToEdit.Get();
    CameraTargetBehaviour* target = CameraTarget.Get();
    if (!camera || !target) return;
    currentCameraInfo.CameraOffset = target->Offset;
    currentCameraInfo.CameraRotation = camera->GetTransform()->EulerAngles();
    currentCameraInfo.CameraDistance = framingTransposer ? framingTransposer->CameraDistance : 0.0f;
    currentCameraInfo.CameraFOV = camera->Lens.FieldOfView;
}

// Chooses the starting record in the order current, default, scene. Without a camera or a target
// it leaves everything as it is, and the later steps repeat that check for themselves.
void CameraEditBehaviour::Awake() {
    currentCameraInfo = CameraInfo{};
    engine::VirtualCamera* camera = CameraToEdit.Get();
    if (!camera || !CameraTarget.Get()) {
        Log::Warningf("CameraEditBehaviour on \"{}\" has no {}; the camera tuning tool does nothing",
                      GetGameObject()->Name, camera ? "CameraTarget" : "CameraToEdit");
        return;
    }
    framingTransposer = camera->Framing();
    if (!framingTransposer)
        Log::Warningf("Virtual camera \"{}\" has no framing; its camera distance is not edited",
                      camera->GetGameObject()->Name);

    // A damaged current record falls back to the default, a damaged default to the scene.
    bool loaded = HasCameraInfo(false) && LoadCameraInfo(false);
    // The short circuit keeps a good current record from being overwritten by the default.
    if (!loaded) loaded = HasCameraInfo(true) && LoadCameraInfo(true);
    if (!loaded) {
        InitializeCameraInfo();
        // The one place that writes the default record, reached only when neither stored record
        // could be used. That keeps the default at the scene's own setting however far the sliders
        // are moved later.
        SaveCameraInfo(true);
        // The camera already matches a record taken from it, so nothing is pushed; Start fills the
        // sliders.
        return;
    }
    // Also saves, so a default loaded in place of a damaged current record becomes the current
    // one. It has to precede UpdateLayout, which reads the scene.
    UpdateCamera();
    UpdateLayout();
}

void CameraEditBehaviour::Start() {
    if (CameraToEdit.Get() && CameraTarget.Get()) UpdateLayout();
}

void CameraEditBehaviour::OnEnable() {
    Subscribe(true);
    // The panel's callback holds this component's pointer, so OnDisable has to remove the panel
    // before the component goes away.
    panel = engine::DevOverlay::AddPanel("Camera", [this] { DrawPanel(); });
}

void CameraEditBehaviour::OnDisable() {
    Subscribe(false);
    engine::DevOverlay::RemovePanel(panel);
    panel = 0;
}

// Adds or removes all eight handlers through the same list, so the two directions cannot drift
// apart. A slider that is not set is skipped.
void CameraEditBehaviour::Subscribe(bool on) {
    auto link = [ on, this ]<auto Handler>(engine::Ref<engine::DevSlider> & ref) {
        engine::DevSlider* s = ref.Get();
        if (!s) return;
        if (on)
            s->OnValueChanged.Add<Handler>(this);
        else
            s->OnValueChanged.Remove<Handler>(this);
    };
    // The handler is a template argument that cannot be deduced from the call, hence the explicit
    // operator() form.
    link.operator()<&CameraEditBehaviour::OnPosXValueChange>(PosXSlider);
    link.operator()<&CameraEditBehaviour::OnPosYValueChange>(PosYSlider);
    link.operator()<&CameraEditBehaviour::OnPosZValueChange>(PosZSlider);
    link.operator()<&CameraEditBehaviour::OnRotXValueChange>(RotXSlider);
    link.operator()<&CameraEditBehaviour::OnRotYValueChange>(RotYSlider);
    link.operator()<&CameraEditBehaviour::OnRotZValueChange>(RotZSlider);
    link.operator()<&CameraEditBehaviour::OnFovChange>(FOVSlider);
    link.operator()<&CameraEditBehaviour::OnCameraDistanceValueChange>(CameraDistanceSlider);
}

void CameraEditBehaviour::ChangeRotation(const Vector3& eulerAngles) {
    if (engine::VirtualCamera* camera = CameraToEdit.Get())
        camera->GetTransform()->SetEulerAngles(eulerAngles);
}

// Applies the whole record, not just the changed field, and saves it as the current one, so each
// slider change reaches the store at once. Without framing the distance stays in the record but
// moves nothing.
void CameraEditBehaviour::UpdateCamera() {
    engine::VirtualCamera* camera = CameraToEdit.Get();
    CameraTargetBehaviour* target = CameraTarget.Get();
    if (!camera || !target) return;
    target->Offset = currentCameraInfo.CameraOffset;
    ChangeRotation(currentCameraInfo.CameraRotation);
    camera->Lens.FieldOfView = currentCameraInfo.CameraFOV;
    if (framingTransposer) framingTransposer->CameraDistance = currentCameraInfo.CameraDistance;
    SaveCameraInfo(false);
}

void CameraEditBehaviour::UpdateLayout() {
    engine::VirtualCamera* camera = CameraToEdit.Get();
    CameraTargetBehaviour* target = CameraTarget.Get();
    if (!camera || !target) return;
    // The sliders show the scene as it is; showing it changes nothing, so they are set quietly.
    const Vector3 offset = target->Offset;
    const Vector3 euler = camera->GetTransform()->EulerAngles();
    auto set = [](engine::Ref<engine::DevSlider>& ref, float v) {
        if (engine::DevSlider* s = ref.Get()) s->SetValueWithoutNotify(v);
    };
    set(PosXSlider, offset.x);
    set(PosYSlider, offset.y);
    set(PosZSlider, offset.z);
    set(RotXSlider, euler.x);
    set(RotYSlider, euler.y);
    set(RotZSlider, euler.z);
    set(FOVSlider, camera->Lens.FieldOfView);
    if (framingTransposer) set(CameraDistanceSlider, framingTransposer->CameraDistance);
    // From here on the handlers act on slider changes.
    isInitialized = true;
}

// The eight handlers work alike: each replaces one number in the record and pushes the record on.
// Before the first UpdateLayout a slider does not yet show the scene, and its value would
// overwrite the loaded setting, so it is ignored.
void CameraEditBehaviour::OnPosXValueChange(float value) {
    if (!isInitialized) return;
    currentCameraInfo.CameraOffset.x = value;
    UpdateCamera();
}
void CameraEditBehaviour::OnPosYValueChange(float value) {
    if (!isInitialized) return;
    currentCameraInfo.CameraOffset.y = value;
    UpdateCamera();
}
void CameraEditBehaviour::OnPosZValueChange(float value) {
    if (!isInitialized) return;
    currentCameraInfo.CameraOffset.z = value;
    UpdateCamera();
}
void CameraEditBehaviour::OnRotXValueChange(float value) {
    if (!isInitialized) return;
    currentCameraInfo.CameraRotation.x = value;
    UpdateCamera();
}
void CameraEditBehaviour::OnRotYValueChange(float value) {
    if (!isInitialized) return;
    currentCameraInfo.CameraRotation.y = value;
    UpdateCamera();
}
void CameraEditBehaviour::OnRotZValueChange(float value) {
    if (!isInitialized) return;
    currentCameraInfo.CameraRotation.z = value;
    UpdateCamera();
}
void CameraEditBehaviour::OnFovChange(float value) {
    if (!isInitialized) return;
    currentCameraInfo.CameraFOV = value;
    UpdateCamera();
}
void CameraEditBehaviour::OnCameraDistanceValueChange(float value) {
    if (!isInitialized) return;
    currentCameraInfo.CameraDistance = value;
    UpdateCamera();
}

// Makes the default the current record as well, since UpdateCamera saves it; the default itself is
// left untouched. Filling the sliders before the camera was updated would show the old values.
void CameraEditBehaviour::OnRestoreDefaultClick() {
    if (!CameraToEdit.Get() || !CameraTarget.Get() || !HasCameraInfo(true)) return;
    if (!LoadCameraInfo(true)) return;
    UpdateCamera();
    UpdateLayout();
}

void CameraEditBehaviour::DrawPanel() {
    engine::DevSlider* sliders[] = {PosXSlider.Get(), PosYSlider.Get(),          PosZSlider.Get(),
                                    RotXSlider.Get(), RotYSlider.Get(),          RotZSlider.Get(),
                                    FOVSlider.Get(),  CameraDistanceSlider.Get()};
    for (engine::DevSlider* s : sliders) {
        // Sliders are optional here as in Subscribe; a missing one just leaves its row out.
        if (!s) continue;
        const CameraSliderBehaviour* label = s->GetComponent<CameraSliderBehaviour>();
        // The value is shown by the slider's own label component when it has one.
        s->Draw(label ? label->ValueText.Get() : nullptr);
    }
    if (engine::DevLayout::Button("Restore default")) OnRestoreDefaultClick();
}

CameraEditBehaviour* CameraEditBehaviour::Create(engine::Scene& scene, engine::VirtualCamera* camera,
                                                 CameraTargetBehaviour* target) {
    // Ties each slider's name and range to the member that will refer to it, so the loop below can
    // build and wire them all in the same way.
    struct SliderRange {
        const char* name;
        float min, max;
        engine::Ref<engine::DevSlider> CameraEditBehaviour::*slot;
    };
    // These ranges lie inside the limits of FromJson (a field of view of 5 to 120 against 1 to
    // 179, positions of 50 either way against 1000), so a value set within them can be loaded
    // again.
    static const SliderRange SLIDERS[] = {
        {"Position X", -50.0f, 50.0f, &CameraEditBehaviour::PosXSlider},
        {"Position Y", -50.0f, 50.0f, &CameraEditBehaviour::PosYSlider},
        {"Position Z", -50.0f, 50.0f, &CameraEditBehaviour::PosZSlider},
        {"Rotation X", 0.0f, 360.0f, &CameraEditBehaviour::RotXSlider},
        {"Rotation Y", 0.0f, 360.0f, &CameraEditBehaviour::RotYSlider},
        {"Rotation Z", 0.0f, 360.0f, &CameraEditBehaviour::RotZSlider},
        {"Field of view", 5.0f, 120.0f, &CameraEditBehaviour::FOVSlider},
        {"Camera distance", 0.0f, 100.0f, &CameraEditBehaviour::CameraDistanceSlider},
    };
    // Lives until the function returns, so it spans the setting of the camera, the target and the
    // sliders, which Awake and OnEnable read.
    engine::Scene::BuildScope build(scene);
    engine::GameObject* root = scene.CreateGameObject("Camera Edit");
    CameraEditBehaviour* edit = root->AddComponent<CameraEditBehaviour>();
    edit->CameraToEdit = camera;
    edit->CameraTarget = target;
    for (const SliderRange& range : SLIDERS) {
        engine::GameObject* go = scene.CreateGameObject(range.name, root->GetTransform());
        engine::DevSlider* slider = go->AddComponent<engine::DevSlider>();
        slider->Label = range.name;
        slider->MinValue = range.min;
        slider->MaxValue = range.max;
        engine::DevText* text = go->AddComponent<engine::DevText>();
        CameraSliderBehaviour* label = go->AddComponent<CameraSliderBehaviour>();
        label->ValueText = text;
        label->Slider = slider;
        // Writes through the member pointer: for the first row this is edit->PosXSlider = slider.
        edit->*range.slot = slider;
    }
    return edit;
}

}  // namespace vornak
