/*
 * Swings the object's local yaw on a sine of game time, keeping the other angles from Start.
 */
#include "tower/RotateAnimationBehaviour.h"

#include <cmath>

#include "platform/core/Time.h"

namespace vornak {

void RotateAnimationBehaviour::Start() {
    startingRotation = GetTransform()->LocalRotation();
    started = true;
}

void RotateAnimationBehaviour::Update() {
    if (!started) return;
    engine::Vector3 euler = engine::Quat::ToEuler(startingRotation);
    const float sway = (std::sin((engine::Time::time + Delay) * Speed) + 1.0f) / 2.0f;
    // Replaces the starting yaw: an Amplitude of 90 swings from -45 to 45.
    euler.y = engine::Mathf::Lerp(-Amplitude / 2.0f, Amplitude / 2.0f, sway);
    GetTransform()->SetLocalRotation(engine::Quat::Euler(euler));
}

}  // namespace vornak
