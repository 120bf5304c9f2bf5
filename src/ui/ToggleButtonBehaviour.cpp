/*
 * Switches between two images by a flag, enabling SriteOn for false and SriteOff for true.
 */
#include "ui/ToggleButtonBehaviour.h"

#include "platform/ui/Image.h"

namespace vornak {

void ToggleButtonBehaviour::SetToggle(bool v) {
    value = v;
    if (engine::Image* on = SriteOn.Get()) on->SetEnabled(!v);
    if (engine::Image* off = SriteOff.Get()) off->SetEnabled(v);
}

}  // namespace vornak
