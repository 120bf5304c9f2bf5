#include "tower/RotateBySpeedBehaviour.h"

#include <cmath>

#include "core/GameManager.h"
#include "tower/SegmentsManager.h"

namespace vornak {

void RotateBySpeedBehaviour::Awake() {
    thisTransform = GetTransform();
}

void RotateBySpeedBehaviour::OnEnable() {
    // A pooled ring is placed after it is enabled; its height is known by the end of the frame.
    initialized = false;
    StartCoroutine(InitializeAtEndOfFrame());
}

engine::Routine RotateBySpeedBehaviour::InitializeAtEndOfFrame() {
    co_await engine::EndOfFrame();
    Initialize();
}

void RotateBySpeedBehaviour::Initialize() {
    engine::Vector3 euler = engine::Quat::ToEuler(thisTransform->LocalRotation());
    euler.y += Delay;
    startingRotation = engine::Quat::Euler(euler);
    previousAngle = Delay = HEIGHT_PHASE * std::fabs(thisTransform->Position().y);
    initialized = true;
}

void RotateBySpeedBehaviour::Update() {
    // Until the height is known the phase is not either; the ring keeps its pose for that frame.
    if (!initialized) return;
    const GameManager* gm = GameManager::Instance();
    if (!gm || gm->State != GameState::Playing) return;
    const SegmentsManager* sm = SegmentsManager::Instance();
    const float clock = sm ? sm->RotationAnimationTime : 0.0f;
    if (!eulerKnown || startingRotation != eulerOf) {
        eulerKnown = true;
        eulerOf = startingRotation;
        startingEuler = engine::Quat::ToEuler(startingRotation);
    }
    engine::Vector3 euler = startingEuler;
    if (axis.y != 0.0f) euler.y = (previousAngle + Speed * clock * speedModifier) * axis.y;
    thisTransform->SetLocalRotation(engine::Quat::Euler(euler));
}

}  // namespace vornak
