/*
 * Forwards presses up the hierarchy as well as to the base button, while releases and clicks
 * depend on the flag that the blocking calls switch.
 */
#include "widgets/OrvelButton.h"

#include "platform/core/Transform.h"
#include "platform/ui/EventSystem.h"

namespace vornak {

void OrvelButton::OnPointerDown(engine::PointerEventData& eventData) {
    Button::OnPointerDown(eventData);
    // Starting at the parent keeps this handler from being called again for the same press.
    if (engine::Transform* parent = GetTransform()->Parent())
        engine::EventSystem::ExecuteHierarchy<engine::IPointerDownHandler>(
            parent->GetGameObject(), eventData, &engine::IPointerDownHandler::OnPointerDown);
}

void OrvelButton::OnPointerUp(engine::PointerEventData& eventData) {
    if (isButtonEnabled) Button::OnPointerUp(eventData);
}

void OrvelButton::OnPointerClick(engine::PointerEventData& eventData) {
    if (isButtonEnabled) Button::OnPointerClick(eventData);
}

void OrvelButton::BlockEvents(engine::Component*) {
    isButtonEnabled = false;
    // Blocked releases do not reach the base button.
    InstantClearState();
}

void OrvelButton::UnblockEvents(engine::Component*) {
    isButtonEnabled = true;
}

}  // namespace vornak
