#pragma once
// The settings gear: a press turns the gear half a turn and fans its sub-buttons out to the
// right, one `shift` apart; the next press turns it back and gathers them in. A press during a
// running animation stops it and heads back from wherever the gear and buttons stand.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace vornak {

class ButtonSettingAnimationBehaviour : public engine::Behaviour {
public:
    float time = 1.0f;
    float shift = 130.0f;
    bool IsOpen = false;
    engine::Ref<engine::Transform> SettingIcon;
    std::vector<engine::Ref<engine::Transform>> SubButtoms;

    // Bound to the settings button.
    void PlayAnimation();
};

}  // namespace vornak
