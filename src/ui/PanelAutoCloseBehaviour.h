#pragma once
// Closes the panel on its object a set time after each opening: for flashes whose panel does
// not close itself. Real time, so a slowed or paused game does not keep a flash up.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class Panel;
}

namespace vornak {

class PanelAutoCloseBehaviour : public engine::Behaviour {
public:
    // Seconds of real time from the start of the opening.
    float CloseAfter = 0.8f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPanelOpen();

private:
    engine::Ref<engine::Panel> panel;
    float openedAt = -1.0f;
};

}  // namespace vornak
