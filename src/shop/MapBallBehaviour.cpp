/*
 * Moves the map's ball by hand while it falls and leaves it to the animator while it bounces; the
 * fall flag decides which. Fall and StopAndJump switch between the two, and disabling puts the
 * ball back at its starting point.
 */
#include "shop/MapBallBehaviour.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace vornak {

void MapBallBehaviour::Awake() {
    tr = GetTransform();
    jumpAnimation = GetGameObject()->GetComponentInChildren<engine::Animator>(true);
}

void MapBallBehaviour::OnEnable() {
    Fall();
}

void MapBallBehaviour::OnDisable() {
    if (tr) tr->SetLocalPosition({HOME_X, HOME_Y, HOME_Z});
    FallSpeed = 0.0f;
    if (engine::GameObject* close = CloseCanvas.Get()) close->SetActive(false);
}

void MapBallBehaviour::Fall() {
    if (engine::Animator* jump = jumpAnimation.Get()) {
        // The bounce stops at its resting pose, not wherever it was.
        jump->Play(BOUNCE_STATE, -1, 0.0f);
        // The zero-length step applies the rewound pose before the animator is switched off.
        jump->Step(0.0f);
        jump->SetEnabled(false);
    }
    fall = true;
    slowDown = false;
}

void MapBallBehaviour::StopAndJump() {
    fall = false;
    if (engine::Animator* jump = jumpAnimation.Get()) jump->SetEnabled(true);
    // Update does not move the ball during the bounce, so this is the speed at which the next fall
    // begins.
    FallSpeed = BOUNCE_SPEED;
    if (engine::GameObject* close = CloseCanvas.Get()) close->SetActive(true);
}

void MapBallBehaviour::StartSlowingDown() {
    slowDown = true;
}

void MapBallBehaviour::Update() {
    if (!fall || !tr) return;
    const float dt = engine::Time::deltaTime;
    tr->Translate({0.0f, -FallSpeed * dt, 0.0f}, engine::Space::World);
    // With a dt of 0.1, a speed of 9 eases to 7.2, while a free fall at 0.5 speeds up to 1.1.
    if (slowDown)
        FallSpeed = engine::Mathf::Lerp(FallSpeed, CRUISE_SPEED, dt * 3.0f);
    else
        FallSpeed += dt * ACCELERATION;
}

}  // namespace vornak
