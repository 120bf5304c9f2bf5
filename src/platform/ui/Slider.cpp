/*
 * Keeps a value within a range and mirrors it in the anchors of the fill and the handle, along the
 * axis the direction picks. Pointer input runs the other way: UpdateDrag turns a screen point into
 * a fraction of the click rectangle, and SetNormalizedValue turns that into a value. Both paths
 * meet in Set, which clamps, stores, redraws and then notifies.
 */
#include "platform/ui/Slider.h"

#include <cmath>

namespace vornak::engine {

int Slider::AxisIndex() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

// Anchors grow rightwards and upwards, so the directions that run against them count as reversed.
bool Slider::Reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

float Slider::ClampValue(float v) const {
    // NaN equals nothing, so once stored it would make Set see a change every time.
    if (std::isnan(v)) v = minValue;
    // The range may run backwards, with the minimum above the maximum, but the clamp needs its
    // bounds in order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetRange(float min, float max) {
    minValue = min;
    maxValue = max;
    Set(value, true);
    // Set returns early when the value stays the same, yet its fraction may have moved: 5 in 0..10
    // is 0.5, in 0..20 it is 0.25.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool w) {
    wholeNumbers = w;
    Set(value, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    direction = d;
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    v = ClampValue(v);
    if (v == value) return;
    value = v;
    UpdateVisuals();
    // Raised last, so listeners find the new value and the visuals already in place.
    if (notify) OnValueChanged.Invoke(value);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero below.
    if (minValue == maxValue) return 0.0f;
    return Mathf::Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t));
}

void Slider::SetFillRect(RectTransform* r) {
    fillRect = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handleRect = r;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int a = AxisIndex();
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 mn = fill->AnchorMin(), mx = fill->AnchorMax();
        if (Reversed()) {
            // Reversed, the fill grows from the far end: at t = 0.25 it spans 0.75 to 1, and the
            // handle sits at 0.75.
            mn[a] = 1.0f - t;
            mx[a] = 1.0f;
        } else {
            mn[a] = 0.0f;
            mx[a] = t;
        }
        // Setting anchors asks for a layout pass, so unchanged ones are not written again.
        if (mn != fill->AnchorMin() || mx != fill->AnchorMax()) fill->SetAnchors(mn, mx);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 mn = handle->AnchorMin(), mx = handle->AnchorMax();
        mn[a] = mx[a] = Reversed() ? 1.0f - t : t;
        if (mn != handle->AnchorMin() || mx != handle->AnchorMax()) handle->SetAnchors(mn, mx);
    }
}

RectTransform* Slider::ClickRect() const {
    // The handle moves with the value, so the pointer is measured against its parent.
    if (RectTransform* h = handleRect.Get())
        if (RectTransform* p = h->ParentRectTransform()) return p;
    if (RectTransform* f = fillRect.Get())
        if (RectTransform* p = f->ParentRectTransform()) return p;
    return RectTransform::Find(GetGameObject());
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = ClickRect();
    if (!area) return;
    const int a = AxisIndex();
    const Rect r = area->GetRect();
    if (r.Size()[a] <= 0.0f) return;
    Vector2 local;
    if (!area->ScreenPointToLocal(e.position, local)) return;
    // For an area from -100 to 100, a pointer at 30 and a grab offset of 10, t is (30 - 10 + 100)
    // / 200 = 0.6.
    const float t = Mathf::Clamp01((local[a] - grabOffset[a] - r.Min()[a]) / r.Size()[a]);
    SetNormalizedValue(Reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    // The base handler returns silently when the control is blocked, so the check is repeated
    // here.
    if (!IsInteractable()) return;
    // Clears the offset of an earlier grab, so a press on the track goes exactly to the pointer.
    grabOffset = {0.0f, 0.0f};
    RectTransform* handle = handleRect.Get();
    if (handle && handle->ContainsScreenPoint(eventData.position)) {
        // Grabbed by the handle: keep the finger where it took hold, so the value does not jump.
        Vector2 local;
        if (handle->ScreenPointToLocal(eventData.position, local))
            grabOffset = local - handle->GetRect().Center();
        return;
    }
    UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Asked on each drag event, so a slider blocked during a drag stops following.
    if (!IsInteractable()) return;
    UpdateDrag(eventData);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

}  // namespace vornak::engine
