#pragma once
// The privacy settings button shows only where consent rules apply to the player. The answer
// comes from the publisher SDK whenever it has it, which may be a while after the screen opens,
// so the button may appear or vanish a moment later.

#include "platform/core/Behaviour.h"

namespace vornak {

class privacyButton : public engine::Behaviour {
public:
    void Awake() override;
    // The SDK's answer: shows the button's own object when consent rules apply, hides it
    // otherwise.
    void OnConsentApplicability(bool applies);
};

}  // namespace vornak
