#include "platform/vcam/CameraBrain.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace vornak::engine {

float CameraBlendDefinition::Evaluate(float t) const {
    if (Style == CameraBlendStyle::Cut || !(Time > 0.0f)) return 1.0f;
    t = Mathf::Clamp01(t);
    switch (Style) {
        case CameraBlendStyle::EaseInOut:
            return t * t * (3.0f - 2.0f * t);
        case CameraBlendStyle::EaseIn:
            return t * t;
        case CameraBlendStyle::EaseOut:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case CameraBlendStyle::Linear:
        case CameraBlendStyle::Cut:
            break;
    }
    return t;
}

Camera* CameraBrain::OutputCamera() const {
    if (Camera* c = GetComponent<Camera>()) return c;
    return GetComponentInChildren<Camera>();
}

void CameraBrain::ManualUpdate(const std::vector<VirtualCamera*>& cameras, float deltaTime) {
    VirtualCamera* pick = VirtualCameraSystem::Pick(cameras);
    VirtualCamera* previous = active.Get();
    const bool changed = pick != previous;
    if (changed) {
        active = pick;
        // A camera far from the one shown is a new place, not a new angle: cut to it.
        const bool nearby =
            pick && hasOutput &&
            Vec::Distance(output.Position, pick->State().Position) <= VirtualCamera::CUT_DISTANCE;
        const bool canBlend =
            hasOutput && nearby && DefaultBlend.Style != CameraBlendStyle::Cut && DefaultBlend.Time > 0.0f;
        if (pick && canBlend) {
            // From wherever the camera is now, so a blend cut short by another switch goes on
            // smoothly from its middle. From a view that is simply outranked (still switched on,
            // still following), the blend goes on from that view as it moves: the camera does
            // not stop dead at the switch while the new view is eased in.
            const bool outgoingLive =
                !blending && previous && std::find(cameras.begin(), cameras.end(), previous) != cameras.end();
            blendFromCamera = outgoingLive ? previous : nullptr;
            blending = true;
            blendElapsed = 0.0f;
            blend = DefaultBlend;
            blendFrom = output;
        } else {
            blending = false;
            blendFromCamera.Reset();
        }
    }

    if (pick) {
        CameraPose pose = pick->State();
        if (blending) {
            if (VirtualCamera* from = blendFromCamera.Get()) {
                if (std::find(cameras.begin(), cameras.end(), from) != cameras.end())
                    blendFrom = from->State();
                else
                    blendFromCamera.Reset();  // switched off: its last view stays the start
            }
            blendElapsed += std::max(0.0f, deltaTime);
            if (blendElapsed >= blend.Time - static_cast<float>(Time::Tolerance(blend.Time))) {
                blending = false;
                blendFromCamera.Reset();
            } else {
                pose = CameraPose::Lerp(blendFrom, pose, blend.Evaluate(blendElapsed / blend.Time));
            }
        }
        Apply(pose);
    }
    if (changed) OnCameraActivated.Invoke(pick, previous);
}

void CameraBrain::Apply(const CameraPose& pose) {
    GetTransform()->SetPositionAndRotation(pose.Position, pose.Rotation);
    if (Camera* cam = OutputCamera()) {
        cam->FieldOfView = pose.Lens.FieldOfView;
        cam->NearClipPlane = pose.Lens.NearClipPlane;
        cam->FarClipPlane = pose.Lens.FarClipPlane;
    }
    output = pose;
    hasOutput = true;
    OnCameraUpdated.Invoke();
}

void CameraBrain::OnEnable() {
    if (Scene* s = GetScene()) s->GetSystem<VirtualCameraSystem>().Add(this);
}

void CameraBrain::OnDisable() {
    if (Scene* s = GetScene())
        if (VirtualCameraSystem* sys = s->FindSystem<VirtualCameraSystem>()) sys->Remove(this);
}

void VirtualCameraSystem::OnLateUpdate() {
    UpdateAll(Time::deltaTime, Time::unscaledDeltaTime);
}

void VirtualCameraSystem::UpdateAll(float scaledDeltaTime, float unscaledDeltaTime) {
    // Index loops: a handler may switch cameras on or off while we go.
    for (size_t i = 0; i < cameras.size(); ++i) cameras[i]->UpdateCameraState(scaledDeltaTime);
    for (size_t i = 0; i < brains.size(); ++i) {
        CameraBrain* b = brains[i];
        b->ManualUpdate(cameras, b->IgnoreTimeScale ? unscaledDeltaTime : scaledDeltaTime);
    }
    OnCamerasUpdated.Invoke();
}

VirtualCamera* VirtualCameraSystem::Pick(const std::vector<VirtualCamera*>& cameras) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras) {
        if (!best || c->Priority > best->Priority ||
            (c->Priority == best->Priority && c->ActivationSerial() > best->ActivationSerial()))
            best = c;
    }
    return best;
}

void VirtualCameraSystem::Add(VirtualCamera* camera) {
    if (cameras.capacity() == 0) cameras.reserve(16);
    if (std::find(cameras.begin(), cameras.end(), camera) == cameras.end()) cameras.push_back(camera);
    camera->activationSerial = ++serial;
}

void VirtualCameraSystem::Remove(VirtualCamera* camera) {
    std::erase(cameras, camera);
}

void VirtualCameraSystem::Add(CameraBrain* brain) {
    if (brains.capacity() == 0) brains.reserve(4);
    if (std::find(brains.begin(), brains.end(), brain) == brains.end()) brains.push_back(brain);
}

void VirtualCameraSystem::Remove(CameraBrain* brain) {
    std::erase(brains, brain);
}

}  // namespace vornak::engine
