#pragma once
// The base of the interface's controls: an interactable flag, a target graphic and the colours
// it is tinted with in each state (normal, pressed, disabled). The tint multiplies the
// graphic's own colour, so a control can be recoloured by a skin while it shows its state.
// A control is interactable when its own flag is on and every canvas group above allows it.

#include "platform/core/Object.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITypes.h"

namespace vornak::engine {

struct ColorBlock {
    Color NormalColor = Color::White();
    Color PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float ColorMultiplier = 1.0f;
};

class Selectable : public UIBehaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class SelectionState : int32_t { Normal = 0, Pressed = 2, Disabled = 4 };

    ColorBlock Colors;

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    // Own flag, and every canvas group above allows interaction, and enabled.
    bool IsInteractable() const;

    Graphic* TargetGraphic() const { return targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* g);

    SelectionState CurrentSelectionState() const;
    bool IsPressed() const { return pressed; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    // Drops the pressed look at once (a gesture took the press over).
    void InstantClearState();
    // Applies the state colour now (after Colors changed).
    void RefreshState();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Shows the state the groups above allow now (SelectableStates calls it when they changed).
    void FollowGroups();

protected:
    void DoStateTransition(SelectionState state);

private:
    bool interactable = true;
    bool pressed = false;
    Ref<Graphic> targetGraphic;
    bool targetFound = false;
    SelectionState shown = SelectionState::Normal;
};

}  // namespace vornak::engine
