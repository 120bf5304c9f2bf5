#pragma once
// Added to every item of a carousel: where the item stands on the path, and its selected and
// unselected events.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace vornak {

class CarouselItemBehaviour : public engine::Component {
public:
    engine::Event<> OnItemSelected;
    engine::Event<> OnItemUnselected;
    float ParametricPosition = 0.0f;
    // The selector's parameter in the last frame.
    float SelectorParametricPosition = 0.0f;
    // Kept for the scene data; nothing reads it.
    float Velocity = 0.0f;

    void OnSelected() { OnItemSelected.Invoke(); }
    void OnUnselected() { OnItemUnselected.Invoke(); }
};

}  // namespace vornak
