/*
 * Depth here is the run's start height minus the ball's height, and it leaves by two routes.
 * Update divides it by the level's requirement and sends the share to the panel, while the two
 * run-end handlers give LevelManager plain distances. Start and the session awake both reload the
 * requirement and clear the last share sent, which Update relies on to start the bar afresh.
 */
#include "ball/UpdateProgressBehaviour.h"

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/Transform.h"
#include "ui/LevelProgressPanel.h"
#include "ui/UIPanel.h"

namespace vornak {

namespace {

// Without a level manager the result is 0, which makes Update return before it divides.
float CurrentRequiredProgress() {
    LevelManager* lm = LevelManager::Instance();
    return lm ? lm->CurrentLevelProgressRequirement().RequiredProgress : 0.0f;
}

}  // namespace

void UpdateProgressBehaviour::OnEnable() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->OnGameAwake.Add<&UpdateProgressBehaviour::OnGameAwake>(this);
        subscribedGame = true;
    }
    if (VornakManager* vm = VornakManager::Instance()) {
        vm->OnFinishReached.Add<&UpdateProgressBehaviour::OnFinishReached>(this);
        vm->OnDie.Add<&UpdateProgressBehaviour::OnDie>(this);
        subscribedRun = true;
    }
}

void UpdateProgressBehaviour::OnDisable() {
    if (subscribedGame)
        if (GameManager* gm = GameManager::Instance())
            gm->OnGameAwake.Remove<&UpdateProgressBehaviour::OnGameAwake>(this);
    if (subscribedRun)
        if (VornakManager* vm = VornakManager::Instance()) {
            vm->OnFinishReached.Remove<&UpdateProgressBehaviour::OnFinishReached>(this);
            vm->OnDie.Remove<&UpdateProgressBehaviour::OnDie>(this);
        }
    subscribedGame = subscribedRun = false;
}

void UpdateProgressBehaviour::Start() {
    thisTransform = GetTransform();
    startingPosition = thisTransform->Position();
    levelProgressPanel = UIPanel::Find<LevelProgressPanel>();
    requiredProgress = CurrentRequiredProgress();
    previousProgress = 0.0f;
}

void UpdateProgressBehaviour::OnGameAwake() {
    previousProgress = 0.0f;
    // The level may have changed since the last session.
    requiredProgress = CurrentRequiredProgress();
}

void UpdateProgressBehaviour::Update() {
    VornakManager* vm = VornakManager::Instance();
    if (!vm || !vm->StartedFalling || requiredProgress <= 0.0f) return;
    // Height falls as the ball descends, so the sign is turned: from a start of 0, a ball at -30
    // has depth 30, a share of 0.25 when 120 is required.
    const float depth = -(GetTransform()->Position().y - vm->GetStartPosition().y);
    const float fraction = depth / requiredProgress;
    // The bar only ever grows within a session: a bounce after a dash does not pull it back.
    if (fraction <= previousProgress) return;
    if (LevelProgressPanel* panel = levelProgressPanel.Get()) panel->UpdateProgressBar(fraction);
    previousProgress = fraction;
}

void UpdateProgressBehaviour::OnDie(engine::Vector3) {
    VornakManager* vm = VornakManager::Instance();
    LevelManager* lm = LevelManager::Instance();
    if (!vm || !lm) return;
    // The ball's own height is used, not the event's position: from a start of 0, dying at -30
    // adds 31.
    lm->AddProgress(1.0f - (GetTransform()->Position().y - vm->GetStartPosition().y));
}

void UpdateProgressBehaviour::OnFinishReached() {
    // Adds the requirement cached at session start, whatever the ball's exact depth is.
    if (LevelManager* lm = LevelManager::Instance()) lm->AddProgress(requiredProgress);
}

}  // namespace vornak
