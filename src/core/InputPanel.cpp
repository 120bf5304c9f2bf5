/*
 * Turns presses into input events. Between OnEnable and OnDisable the panel is a registered
 * receiver; a press records its start position and a release raises the end event, plus a tap
 * unless a swipe was seen. In the framework variant PanelUpdate works between the two on the same
 * position fields, and its isSwipeDetected flag is what holds the tap back.
 */
#include "core/InputPanel.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace vornak {

using engine::Input;
using engine::Vector2;

Vector2 InputPanelBase::GetCurrentInputPosition() const {
    Vector2 pixels = Input::MousePosition();
    if (Input::TouchCount() > 0) {
        const engine::Touch* followed = Input::FindTouch(previousFingerId);
        pixels = followed ? followed->position : Input::GetTouch(0).position;
    }
    return Input::PixelsToInches(pixels);
}

bool InputPanelBase::HitTest(const engine::PointerEventData&) {
    return IsActiveAndEnabled() && IsVisible() && !Covered;
}

void InputPanelBase::OnPointerDown(engine::PointerEventData& eventData) {
    IPointerReceiver::OnPointerDown(eventData);
    OnInputStart.Invoke(GetCurrentInputPosition());
    // Read again: a listener may have moved things along (a bot lifting a finger at once).
    previousInputPosition = startingInputPosition = GetCurrentInputPosition();
    isSwipeDetected = false;
    isInputActive = true;
}

void InputPanelBase::OnPointerUp(engine::PointerEventData& eventData) {
    IPointerReceiver::OnPointerUp(eventData);
    isInputActive = false;
    const Vector2 position = GetCurrentInputPosition();
    OnInputEnd.Invoke(position);
    // The game's variant has no swipe detection to raise this flag, so there a long drag still
    // ends as a tap.
    if (!isSwipeDetected) OnTap.Invoke(position);
}

void InputPanelBase::OnEnable() {
    if (engine::Scene* s = GetScene()) {
        engine::PointerInput::Of(*s).AddReceiver(this, POINTER_PRIORITY);
        registered = true;
    }
}

void InputPanelBase::OnDisable() {
    if (!registered) return;
    registered = false;
    if (engine::Scene* s = GetScene())
        if (engine::PointerInput* p = s->FindSystem<engine::PointerInput>()) p->RemoveReceiver(this);
}

namespace framework {

void InputPanel::PanelUpdate() {
    if (!isInputActive) return;
    const Vector2 p = GetCurrentInputPosition();
    // Taken before previousInputPosition moves on, so it covers one update.
    OnInputMove.Invoke(p - previousInputPosition);
    previousInputPosition = p;
    OnInputMovePosition.Invoke(p);

    // One swipe report per press; the move events above go on.
    if (isSwipeDetected) return;
    // Measured from the start of the press, so slow drags add up: 0.04 inches per update passes
    // 0.1 on the third.
    const Vector2 d = previousInputPosition - startingInputPosition;
    // Not exclusive: a diagonal drag reports one horizontal and one vertical swipe together.
    if (d.x > SWIPE_DISTANCE) {
        OnSwipeRight.Invoke();
        isSwipeDetected = true;
    }
    if (d.x < -SWIPE_DISTANCE) {
        OnSwipeLeft.Invoke();
        isSwipeDetected = true;
    }
    if (d.y > SWIPE_DISTANCE) {
        OnSwipeUp.Invoke();
        isSwipeDetected = true;
    }
    if (d.y < -SWIPE_DISTANCE) {
        OnSwipeDown.Invoke();
        isSwipeDetected = true;
    }
}

}  // namespace framework

}  // namespace vornak
