/*
 * Each Update turns either height lost or time passed into a signed share of the meter and hands
 * it to PerfectManager. The input handlers only flip a flag, which Update weighs with the
 * manager's own state to pick the source. The previous position links the frames: Start sets it, a
 * session awake resets it and each Update that gets past its early returns moves it on. Awake has
 * to find the panel before OnEnable can subscribe to it.
 */
#include "ball/UpdatePerfectBehaviour.h"

#include "ball/PerfectManager.h"
#include "core/GameManager.h"
#include "core/InputPanel.h"
#include "core/VornakManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "ui/UIPanel.h"

namespace vornak {

float UpdatePerfectBehaviour::perfectDistance() const {
    PerfectManager* pm = PerfectManager::Instance();
    return pm ? pm->perfectDistance : 0.0f;
}

void UpdatePerfectBehaviour::Awake() {
    inputPanel = UIPanel::Find<InputPanel>();
}

void UpdatePerfectBehaviour::OnEnable() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->OnGameAwake.Add<&UpdatePerfectBehaviour::OnGameAwake>(this);
        subscribedGame = true;
    }
    if (InputPanel* panel = inputPanel.Get()) {
        panel->OnInputStart.Add<&UpdatePerfectBehaviour::OnInputStart>(this);
        panel->OnInputEnd.Add<&UpdatePerfectBehaviour::OnInputEnd>(this);
        subscribedInput = true;
    }
}

void UpdatePerfectBehaviour::OnDisable() {
    // Each flag is set only where handlers were really added, so a manager or panel that was
    // absent on enable is skipped here.
    if (subscribedGame)
        if (GameManager* gm = GameManager::Instance())
            gm->OnGameAwake.Remove<&UpdatePerfectBehaviour::OnGameAwake>(this);
    if (subscribedInput)
        if (InputPanel* panel = inputPanel.Get()) {
            panel->OnInputStart.Remove<&UpdatePerfectBehaviour::OnInputStart>(this);
            panel->OnInputEnd.Remove<&UpdatePerfectBehaviour::OnInputEnd>(this);
        }
    subscribedGame = subscribedInput = false;
}

void UpdatePerfectBehaviour::Start() {
    startingPosition = GetTransform()->Position();
    // Until the first session awake the meter measures from here, not from the origin.
    previousAddedProgressPosition = startingPosition;
}

void UpdatePerfectBehaviour::OnGameAwake() {
    // Without this, a move back up to the start would be measured as one huge rise from the last
    // depth.
    previousAddedProgressPosition = startingPosition;
}

void UpdatePerfectBehaviour::OnInputStart(engine::Vector2) {
    hasInputStarted = true;
}

void UpdatePerfectBehaviour::OnInputEnd(engine::Vector2) {
    hasInputStarted = false;
}

void UpdatePerfectBehaviour::Update() {
    VornakManager* vm = VornakManager::Instance();
    if (vm && vm->IsCompletingLevel) return;
    PerfectManager* pm = PerfectManager::Instance();
    if (!pm) return;

    const engine::Vector3 position = GetTransform()->Position();
    const float y = position.y;
    const float y0 = previousAddedProgressPosition.y;
    float amount;
    // A power-up fills by descent even with the finger up; a perfect without one takes the other
    // branch even with the finger down.
    if ((hasInputStarted && !pm->isPerformingPerfect) || pm->IsPerformingPowerup) {
        // Before the first session awake there is no distance to measure against.
        const float distance = perfectDistance();
        // With a distance of 50, dropping from 10 to 9 adds 0.02 and rising back takes 0.02 away.
        amount = distance > 0.0f ? (y0 - y) / distance : 0.0f;
    } else {
        // A full meter waits; anything less drains from full to empty in six seconds.
        amount = pm->IsReady() ? 0.0f : -(engine::Time::deltaTime / PerfectManager::DRAIN_SECONDS);
    }
    pm->UpdatePerfect(amount);
    // Moved on in both branches, so height lost with the finger up is not credited at the next
    // press.
    previousAddedProgressPosition = position;
}

}  // namespace vornak
