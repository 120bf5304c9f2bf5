#pragma once
// A stored switch for scene objects, for trying the game with a part of the scene left out: a
// toggle turns the main object (and the objects that go with it) on or off, and the choice is
// kept in the store under "Toggle" + the main object's name, so it holds across launches.
// Objects of the same name share the one stored choice.

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class DevText;
class DevToggle;
}  // namespace vornak::engine

namespace vornak {

class ObjectToggleEditBehaviour : public engine::Behaviour {
public:
    static constexpr const char* TOGGLE_PREFIX = "Toggle";

    // Scene data, all set before the component wakes.
    engine::Ref<engine::GameObject> ObjectToToggle;
    std::vector<engine::Ref<engine::GameObject>> ExtraObjects;
    engine::Ref<engine::DevText> ObjectNameText;
    engine::Ref<engine::DevToggle> Toggle;

    bool IsToggleSet() const;
    // The stored choice is "on" (a missing key reads as -1, so as off).
    bool GetToggle() const;
    std::string GetToggleString() const;

    void ActivateObjects(bool shouldBeActive);
    void UpdateToggleInSettings();

    // Bound to the toggle and to the label.
    void OnToggleChange(bool isOn);
    void OnToggleNameClick();

    void Awake() override;
};

}  // namespace vornak
