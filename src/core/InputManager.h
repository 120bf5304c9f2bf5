#pragma once
// The framework's holder of its input panel: finds the framework variant through the panel
// package when it is made and exposes it. The game itself listens to the game's InputPanel.

#include "core/InputPanel.h"
#include "core/Singleton.h"
#include "platform/core/Object.h"

namespace vornak {

class InputManager : public Singleton<InputManager> {
public:
    static constexpr const char* TypeName = "InputManager";

    engine::Ref<framework::InputPanel> InputPanel;

    void Awake() override;
};

}  // namespace vornak
