/*
 * Keeps an on/off state and shows it by making the mark graphic opaque or clear. Clicks and both
 * setters end in Set, which updates the mark before listeners hear of the change.
 */
#include "platform/ui/Toggle.h"

namespace vornak::engine {

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
    if (value == isOn) return;
    isOn = value;
    ShowGraphic();
    if (notify) OnValueChanged.Invoke(isOn);
}

void Toggle::SetGraphic(Graphic* g) {
    // The old mark may be clear at this point, so it is made visible again before being released.
    if (Graphic* old = graphic.Get(); old && old != g) old->SetTint(Color::White());
    graphic = g;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    // Through the tint, so a skin's colour on the mark is kept.
    if (Graphic* g = graphic.Get()) g->SetTint(Color(1, 1, 1, isOn ? 1.0f : 0.0f));
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

}  // namespace vornak::engine
