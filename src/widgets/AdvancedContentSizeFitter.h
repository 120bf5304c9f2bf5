#pragma once
// A content-size fitter that keeps its rectangle between a minimum and a maximum size on each
// axis, so a label or list grows with its content only so far.

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace vornak {

class AdvancedContentSizeFitter : public engine::ContentSizeFitter {
public:
    engine::Vector2 m_minSize{0.0f, 0.0f};
    engine::Vector2 m_maxSize{250.0f, 250.0f};

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void OnEnable() override;

private:
    void Clamp(int axis);
    engine::Ref<engine::RectTransform> m_rectTransfrom;
};

}  // namespace vornak
