#pragma once
// A switch of the interface mirrored in the store under its own key, as 0 or 1, so the choice
// survives a restart. At creation the stored value (or DefaultValue when there is none) sets
// the switch, the value is written back normalised, and ToggleChange fires once, so whatever
// follows the setting (a mute, say) is applied before the first frame.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class Text;
class Toggle;
}  // namespace vornak::engine

namespace vornak {

using SettingsEvent = engine::Event<bool>;

class SettingsToggleBehaviour : public engine::Behaviour {
public:
    // Scene data.
    std::string SettingToSet;
    bool DefaultValue = false;
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Toggle> Toggle;

    // Raised with the switch's state each time it is written to the store.
    SettingsEvent ToggleChange;

    bool IsToggleSet() const;
    // The stored value (DefaultValue when missing) is 1.
    bool GetToggle() const;
    // Stores the value only; the switch itself is left as it is.
    void ActivateToggle(bool shouldBeActive);
    const std::string& GetToggleString() const { return SettingToSet; }

    // Stores the switch's state and raises ToggleChange with it.
    void UpdateToggleInSettings();
    // Bound to the switch.
    void OnToggleChange(bool isOn);
    // Bound to the label: flips the switch.
    void OnToggleNameClick();
    // Sets the switch from the store without raising anything, for a second control of the
    // same setting that changed it.
    void ReloadFromStore();

    void Awake() override;
    void OnDestroy() override;

private:
    bool CurrentState() const;

    // The state when there is no switch to hold it.
    bool state = false;
    bool bound = false;
};

}  // namespace vornak
