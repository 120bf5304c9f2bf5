/*
 * Answers game, run and input events by playing one of two animator states or by switching the
 * model's child objects. Enabling subscribes and remembers the sources, and disabling removes the
 * handlers from those same sources. A death switches off the children but not this object, so the
 * component can still hear the awake or resume event that brings them back.
 */
#include "ball/JackhammerBehaviour.h"

#include "core/GameManager.h"
#include "core/InputPanel.h"
#include "core/VornakManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/panels/PanelManager.h"

namespace vornak {

void JackhammerBehaviour::Awake() {
    thisTransform = GetTransform();
    inputPanel = engine::PanelManager::Get<InputPanel>();
}

void JackhammerBehaviour::OnEnable() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->OnGameStart.Add<&JackhammerBehaviour::OnGameStart>(this);
        gm->OnGameAwake.Add<&JackhammerBehaviour::OnGameAwake>(this);
        gm->OnGameResume.Add<&JackhammerBehaviour::OnGameResume>(this);
        subscribedGame = gm;
    }
    if (VornakManager* vm = VornakManager::Instance()) {
        vm->OnDie.Add<&JackhammerBehaviour::OnDie>(this);
        subscribedRun = vm;
    }
    // Looked up again because the panel may not have been found yet when Awake ran.
    if (!inputPanel) inputPanel = engine::PanelManager::Get<InputPanel>();
    if (InputPanel* panel = inputPanel.Get()) {
        panel->OnInputStart.Add<&JackhammerBehaviour::OnInputStart>(this);
        panel->OnInputEnd.Add<&JackhammerBehaviour::OnInputEnd>(this);
        subscribedInput = panel;
    }
}

void JackhammerBehaviour::OnDisable() {
    // Uses the remembered source, since Instance() might by now return another object or none.
    if (GameManager* gm = subscribedGame.Get()) {
        gm->OnGameStart.Remove<&JackhammerBehaviour::OnGameStart>(this);
        gm->OnGameAwake.Remove<&JackhammerBehaviour::OnGameAwake>(this);
        gm->OnGameResume.Remove<&JackhammerBehaviour::OnGameResume>(this);
    }
    if (VornakManager* vm = subscribedRun.Get()) vm->OnDie.Remove<&JackhammerBehaviour::OnDie>(this);
    if (InputPanel* panel = subscribedInput.Get()) {
        panel->OnInputStart.Remove<&JackhammerBehaviour::OnInputStart>(this);
        panel->OnInputEnd.Remove<&JackhammerBehaviour::OnInputEnd>(this);
    }
    // Cleared so that a later disable cannot remove handlers from sources of an earlier round.
    subscribedGame.Reset();
    subscribedRun.Reset();
    subscribedInput.Reset();
}

void JackhammerBehaviour::Play(const char* state) {
    if (engine::Animator* animator = Animator.Get()) animator->Play(state);
}

void JackhammerBehaviour::SetChildrenActive(bool active) {
    engine::Transform* t = thisTransform.Get();
    if (!t) return;
    // Direct children only; this object itself keeps its state.
    for (int i = 0; i < t->ChildCount(); ++i) t->GetChild(i)->GetGameObject()->SetActive(active);
}

void JackhammerBehaviour::OnInputStart(engine::Vector2) {
    Play(FALL_STATE);
}
void JackhammerBehaviour::OnInputEnd(engine::Vector2) {
    Play(IDLE_STATE);
}
void JackhammerBehaviour::OnGameStart() {
    Play(IDLE_STATE);
}
void JackhammerBehaviour::OnGameAwake() {
    SetChildrenActive(true);
    Play(IDLE_STATE);
}
void JackhammerBehaviour::OnGameResume() {
    SetChildrenActive(true);
    Play(IDLE_STATE);
}
void JackhammerBehaviour::OnDie(engine::Vector3) {
    SetChildrenActive(false);
}

}  // namespace vornak
