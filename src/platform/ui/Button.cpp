/*
 * Pointer clicks and direct presses share one path, gated by interactability.
 */
#include "platform/ui/Button.h"

namespace vornak::engine {

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (!IsInteractable()) return;
    OnClick.Invoke();
}

}  // namespace vornak::engine
