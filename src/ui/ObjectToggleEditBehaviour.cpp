/*
 * Lets a developer switch an object and its companions on or off and keeps the choice in the
 * store. Awake applies a stored choice, sets the toggle to match and saves the result; later
 * changes go through ActivateObjects and then UpdateToggleInSettings.
 */
#include "ui/ObjectToggleEditBehaviour.h"

#include "platform/core/Log.h"
#include "platform/devtools/DevControls.h"
#include "platform/devtools/DevWidgets.h"
#include "platform/store/Store.h"

namespace vornak {

using engine::Log;
using engine::Store;

// The key is built from the object's name, so renaming the object drops its stored choice, and two
// objects of one name share it.
std::string ObjectToggleEditBehaviour::GetToggleString() const {
    const engine::GameObject* main = ObjectToToggle.Get();
    return std::string(TOGGLE_PREFIX) + (main ? main->Name : std::string());
}

bool ObjectToggleEditBehaviour::IsToggleSet() const {
    return Store::HasKey(GetToggleString());
}

bool ObjectToggleEditBehaviour::GetToggle() const {
    // A missing key reads as -1 and so as off; IsToggleSet tells that apart from a stored 0.
    return Store::GetInt(GetToggleString(), -1) == 1;
}

void ObjectToggleEditBehaviour::ActivateObjects(bool shouldBeActive) {
    if (engine::GameObject* main = ObjectToToggle.Get()) main->SetActive(shouldBeActive);
    for (const auto& ref : ExtraObjects)
        if (engine::GameObject* go = ref.Get()) go->SetActive(shouldBeActive);
}

void ObjectToggleEditBehaviour::UpdateToggleInSettings() {
    const engine::DevToggle* toggle = Toggle.Get();
    // Without a main object the key would be the bare prefix, so nothing is written.
    if (!toggle || !ObjectToToggle.Get()) return;
    Store::SetInt(GetToggleString(), toggle->IsOn() ? 1 : 0);
}

void ObjectToggleEditBehaviour::OnToggleChange(bool isOn) {
    ActivateObjects(isOn);
    UpdateToggleInSettings();
}

void ObjectToggleEditBehaviour::OnToggleNameClick() {
    engine::DevToggle* toggle = Toggle.Get();
    if (!toggle) return;
    // Setting the toggle notifies its own handler too; both leave the same state behind.
    toggle->SetIsOn(!toggle->IsOn());
    ActivateObjects(toggle->IsOn());
    UpdateToggleInSettings();
}

void ObjectToggleEditBehaviour::Awake() {
    engine::GameObject* main = ObjectToToggle.Get();
    engine::DevToggle* toggle = Toggle.Get();
    if (!main || !toggle) {
        // Without both there is no key to name or no state to show: nothing is stored.
        Log::Warningf("ObjectToggleEditBehaviour on \"{}\" has no {}; it switches nothing",
                      GetGameObject()->Name, main ? "Toggle" : "ObjectToToggle");
        return;
    }
    // The stored choice must be applied before the toggle copies the object's state. On a first
    // run there is none, so the scene's own state is shown and then stored.
    if (IsToggleSet()) ActivateObjects(GetToggle());
    toggle->SetIsOn(main->ActiveSelf());
    UpdateToggleInSettings();
    if (engine::DevText* label = ObjectNameText.Get()) label->Text = main->Name;
}

}  // namespace vornak
