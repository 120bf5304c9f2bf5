/*
 * Reduces the control's own flag, the press and the canvas groups above to one state, and shows it
 * as a tint on the target graphic. Presses and flag changes apply the state at once, while changes
 * in the groups arrive through FollowGroups, for which the control registers with the scene's
 * SelectableStates while enabled. The last applied state is kept in `shown`, so FollowGroups tints
 * only on a difference.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SelectableStates.h"

namespace vornak::engine {

void Selectable::SetInteractable(bool value) {
    if (value == interactable) return;
    interactable = value;
    // Otherwise a control turned off during a press would come back looking pressed.
    if (!interactable) pressed = false;
    RefreshState();
}

bool Selectable::IsInteractable() const {
    // The groups are read now, not as of the last Update: a panel blocked by a gesture late in
    // one frame must not let the release early in the next one click.
    return interactable && IsActiveAndEnabled() && CanvasGroup::IsInteractable(GetGameObject());
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // The tint stays on a graphic until replaced, so the one let go is reset to white.
    if (Graphic* old = targetGraphic.Get(); old && old != g) old->SetTint(Color::White());
    targetGraphic = g;
    // Stops Awake from looking up a graphic, even when null was set on purpose.
    targetFound = true;
    RefreshState();
}

Selectable::SelectionState Selectable::CurrentSelectionState() const {
    // Disabled wins over pressed. A group that blocks during a press leaves `pressed` set, so the
    // pressed look returns if it allows again before the release.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed) return SelectionState::Pressed;
    return SelectionState::Normal;
}

void Selectable::DoStateTransition(SelectionState state) {
    // Recorded even without a graphic; SetTargetGraphic applies the state when one arrives.
    shown = state;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color c = Colors.NormalColor;
    if (state == SelectionState::Pressed) c = Colors.PressedColor;
    if (state == SelectionState::Disabled) c = Colors.DisabledColor;
    g->SetTint(c * Colors.ColorMultiplier);
}

void Selectable::RefreshState() {
    DoStateTransition(CurrentSelectionState());
}

void Selectable::InstantClearState() {
    pressed = false;
    shown = SelectionState::Normal;
    if (Graphic* g = targetGraphic.Get()) g->SetTint(Colors.NormalColor * Colors.ColorMultiplier);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed = true;
    DoStateTransition(CurrentSelectionState());
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared without asking IsInteractable, so a control blocked during the press does not stay
    // pressed.
    pressed = false;
    DoStateTransition(CurrentSelectionState());
}

void Selectable::Awake() {
    if (!targetFound && !targetGraphic) targetGraphic = GetComponent<Graphic>();
    targetFound = true;
}

void Selectable::OnEnable() {
    if (Scene* s = GetScene()) SelectableStates::Of(*s).Add(this);
    RefreshState();
}

void Selectable::OnDisable() {
    if (Scene* s = GetScene())
        if (SelectableStates* states = s->FindSystem<SelectableStates>()) states->Remove(this);
    pressed = false;
    if (Graphic* g = targetGraphic.Get()) g->SetTint(Colors.NormalColor * Colors.ColorMultiplier);
}

void Selectable::FollowGroups() {
    const SelectionState s = CurrentSelectionState();
    if (s != shown) DoStateTransition(s);
}

}  // namespace vornak::engine
