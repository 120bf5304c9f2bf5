#pragma once
// A control that raises OnClick when a press is released over it without dragging, while it
// is interactable.

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace vornak::engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> OnClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // Clicks as a press would (tools, tests, keyboard); nothing while not interactable.
    void Press();
};

}  // namespace vornak::engine
