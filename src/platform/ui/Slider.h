#pragma once
// A value between MinValue and MaxValue (0..1 by default) shown by a fill rectangle that grows
// from one end and a handle that sits at the value; pressing or dragging on it sets the value
// from the pointer's place along its length.

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace vornak::engine {

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Event<float> OnValueChanged;

    float MinValue() const { return minValue; }
    float MaxValue() const { return maxValue; }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return wholeNumbers; }
    void SetWholeNumbers(bool w);
    Direction GetDirection() const { return direction; }
    void SetDirection(Direction d);

    float Value() const { return value; }
    // Clamped (and rounded for whole numbers); raises OnValueChanged when it really changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The value as 0..1 of the range.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    RectTransform* FillRect() const { return fillRect.Get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* HandleRect() const { return handleRect.Get(); }
    void SetHandleRect(RectTransform* r);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();
    // The rectangle the pointer is measured along: the handle's or the fill's parent, else own.
    RectTransform* ClickRect() const;
    void UpdateDrag(const PointerEventData& e);
    int AxisIndex() const;
    bool Reversed() const;

    float minValue = 0.0f, maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    float value = 0.0f;
    Ref<RectTransform> fillRect, handleRect;
    Vector2 grabOffset{0.0f};
};

}  // namespace vornak::engine
