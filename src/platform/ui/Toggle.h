#pragma once
// An on/off control: a click flips IsOn and raises OnValueChanged with the new state; its
// graphic (the check mark) shows while on.

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"

namespace vornak::engine {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> OnValueChanged;

    bool IsOn() const { return isOn; }
    // Raises OnValueChanged when the state really changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    // Shown while on.
    Graphic* GetGraphic() const { return graphic.Get(); }
    void SetGraphic(Graphic* g);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;

private:
    void Set(bool value, bool notify);
    void ShowGraphic();
    bool isOn = true;
    Ref<Graphic> graphic;
};

}  // namespace vornak::engine
