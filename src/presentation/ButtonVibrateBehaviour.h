#pragma once
// Gives the button on the same object a medium haptic tick on every click.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"

namespace vornak {

class ButtonVibrateBehaviour : public engine::Behaviour {
public:
    // The button on the same scene object, found at the first update.
    engine::Ref<engine::Button> button;

    void Start() override;
    void OnDestroy() override;

private:
    void OnButtonClick();
    bool listening = false;
};

}  // namespace vornak
