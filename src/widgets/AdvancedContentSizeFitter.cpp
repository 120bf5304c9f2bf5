/*
 * Lets the base fitter size each axis, then pulls that axis back inside the limits. Both layout
 * passes use the rectangle cached by OnEnable, and do no clamping without one.
 */
#include "widgets/AdvancedContentSizeFitter.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace vornak {

void AdvancedContentSizeFitter::OnEnable() {
    ContentSizeFitter::OnEnable();
    m_rectTransfrom = engine::RectTransform::Get(GetGameObject());
}

void AdvancedContentSizeFitter::SetLayoutHorizontal() {
    ContentSizeFitter::SetLayoutHorizontal();
    Clamp(0);
}

void AdvancedContentSizeFitter::SetLayoutVertical() {
    ContentSizeFitter::SetLayoutVertical();
    Clamp(1);
}

void AdvancedContentSizeFitter::Clamp(int axis) {
    engine::RectTransform* rt = m_rectTransfrom.Get();
    if (!rt) return;
    const engine::Vector2 size = rt->Size();
    const float lo = axis == 0 ? m_minSize.x : m_minSize.y;
    // std::clamp needs lo <= hi, so a maximum below the minimum is raised to it.
    const float hi = std::max(lo, axis == 0 ? m_maxSize.x : m_maxSize.y);
    const float v = axis == 0 ? size.x : size.y;
    const float clamped = std::clamp(v, lo, hi);
    if (clamped != v)
        rt->SetSizeWithCurrentAnchors(axis == 0 ? engine::Axis::Horizontal : engine::Axis::Vertical, clamped);
}

}  // namespace vornak
