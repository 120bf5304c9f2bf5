/*
 * Keeps a switch, its stored 0 or 1 and the listeners of ToggleChange in agreement. A change by
 * the user ends in UpdateToggleInSettings, which stores the state and raises the event.
 * ReloadFromStore goes the other way, from store to switch, and raises nothing. Awake does both in
 * turn: store to switch, then switch to store and listeners.
 */
#include "ui/SettingsToggleBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace vornak {

bool SettingsToggleBehaviour::IsToggleSet() const {
    return engine::Store::HasKey(SettingToSet);
}

bool SettingsToggleBehaviour::GetToggle() const {
    // A missing key falls back to 1 or 0 by DefaultValue and passes the same comparison; a stored
    // 2 gives false.
    return engine::Store::GetInt(SettingToSet, DefaultValue ? 1 : 0) == 1;
}

void SettingsToggleBehaviour::ActivateToggle(bool shouldBeActive) {
    engine::Store::SetInt(SettingToSet, shouldBeActive ? 1 : 0);
}

bool SettingsToggleBehaviour::CurrentState() const {
    // The switch wins over the field whenever there is one.
    if (engine::Toggle* t = Toggle.Get()) return t->IsOn();
    return state;
}

void SettingsToggleBehaviour::UpdateToggleInSettings() {
    const bool isOn = CurrentState();
    // Stored before the event, so a listener that reads the setting finds the new value.
    engine::Store::SetInt(SettingToSet, isOn ? 1 : 0);
    ToggleChange.Invoke(isOn);
}

void SettingsToggleBehaviour::OnToggleChange(bool isOn) {
    state = isOn;
    UpdateToggleInSettings();
}

void SettingsToggleBehaviour::OnToggleNameClick() {
    // Flipped quietly, so the switch's own notification does not store and raise a second time.
    state = !CurrentState();
    if (engine::Toggle* t = Toggle.Get()) t->SetIsOnWithoutNotify(state);
    UpdateToggleInSettings();
}

void SettingsToggleBehaviour::ReloadFromStore() {
    state = GetToggle();
    if (engine::Toggle* t = Toggle.Get()) t->SetIsOnWithoutNotify(state);
}

void SettingsToggleBehaviour::Awake() {
    if (SettingToSet.empty())
        engine::Log::Warningf("SettingsToggleBehaviour on '{}' has no setting key", GetGameObject()->Name);
    if (!Toggle)
        engine::Log::Warningf("SettingsToggleBehaviour on '{}' has no Toggle", GetGameObject()->Name);

    // Anything but 1 reads as off, and is written back as 0 so the stored value says so too.
    if (IsToggleSet()) engine::Store::SetInt(SettingToSet, engine::Store::GetInt(SettingToSet) == 1 ? 1 : 0);
    state = GetToggle();
    if (engine::Toggle* t = Toggle.Get()) {
        // Set quietly and before binding, so the start value is raised once, by the update below.
        t->SetIsOnWithoutNotify(state);
        t->OnValueChanged.Add<&SettingsToggleBehaviour::OnToggleChange>(this);
        bound = true;
    }
    UpdateToggleInSettings();
    if (engine::Text* label = NameText.Get()) label->SetText(SettingToSet);
}

void SettingsToggleBehaviour::OnDestroy() {
    if (!bound) return;
    if (engine::Toggle* t = Toggle.Get())
        t->OnValueChanged.Remove<&SettingsToggleBehaviour::OnToggleChange>(this);
    bound = false;
}

}  // namespace vornak
