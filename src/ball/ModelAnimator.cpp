/*
 * Poses a transform by name: a state change only records the target and the pose being left, and
 * the per-frame update blends between them and writes the result relative to the rest pose.
 */
#include "ball/ModelAnimator.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace vornak {

namespace {
// Returned by reference when nothing plays, so it must outlive the call.
const std::string NONE;
}

void ModelAnimator::Awake() {
    restPosition = GetTransform()->LocalPosition();
    restEuler = GetTransform()->LocalEulerAngles();
}

bool ModelAnimator::Play(std::string_view state) {
    for (int i = 0; i < static_cast<int>(States.size()); ++i) {
        if (States[static_cast<size_t>(i)].Name != state) continue;
        if (i == current) return true;
        current = i;
        stateTime = 0.0f;
        // Blending starts from the pose reached so far, so interrupting a blend causes no jump in
        // tilt or offset.
        tiltFrom = tilt;
        offsetFrom = offset;
        return true;
    }
    return false;
}

const std::string& ModelAnimator::CurrentState() const {
    return current >= 0 ? States[static_cast<size_t>(current)].Name : NONE;
}

void ModelAnimator::Update() {
    if (current < 0) return;
    const ModelAnimatorState& s = States[static_cast<size_t>(current)];
    stateTime += engine::Time::deltaTime;
    // A zero BlendTime snaps to the pose instead of dividing by zero.
    const float blend = s.BlendTime > 0.0f ? engine::Mathf::Clamp01(stateTime / s.BlendTime) : 1.0f;
    tilt = engine::Mathf::Lerp(0.0f, 1.0f, blend) * (s.Tilt - tiltFrom) + tiltFrom;
    offset = engine::Mathf::Lerp(0.0f, 1.0f, blend) * (s.Offset - offsetFrom) + offsetFrom;
    // At frequency 2, the shake peaks 0.125 s after entry.
    const float shake = s.ShakeAmplitude * std::sin(stateTime * s.ShakeFrequency * 2.0f * engine::Mathf::PI);
    engine::Transform* t = GetTransform();
    t->SetLocalPosition(restPosition + offset + engine::Vector3(0.0f, shake, 0.0f));
    t->SetLocalEulerAngles(restEuler + tilt);
}

}  // namespace vornak
