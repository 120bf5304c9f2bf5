#pragma once
// A two-state image button (the sound switch): one image shows while the value is off, the
// other while it is on. The images are the button's own graphics, switched by enabling them.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class Image;
}

namespace vornak {

class ToggleButtonBehaviour : public engine::Behaviour {
public:
    // Scene references: the image shown while the value is false, and the one shown while true.
    engine::Ref<engine::Image> SriteOn;
    engine::Ref<engine::Image> SriteOff;

    // For the sound button the value is "music is muted", so the off image shows while sound
    // is off.
    void SetToggle(bool value);
    // The value last set (false before the first SetToggle).
    bool Value() const { return value; }

private:
    bool value = false;
};

}  // namespace vornak
