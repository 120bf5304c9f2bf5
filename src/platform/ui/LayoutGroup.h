#pragma once
// Automatic layout: rows and columns of children, a size that follows the content, and
// per-child layout sizes. Layout runs in the canvas's layout pass, only after something asked
// for it (a rectangle, a text or the hierarchy changed), never every frame.

#include "platform/ui/RectTransform.h"
#include "platform/ui/UITypes.h"

namespace vornak::engine {

struct RectOffset {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
    float Horizontal() const { return Left + Right; }
    float Vertical() const { return Top + Bottom; }
};

// Sizes a child asks of a layout group; negative values mean "no say".
class LayoutElement : public UIBehaviour {
public:
    bool IgnoreLayout = false;
    float MinWidth = -1, MinHeight = -1;
    float PreferredWidth = -1, PreferredHeight = -1;
    float FlexibleWidth = -1, FlexibleHeight = -1;
    void OnEnable() override { MarkLayoutDirty(); }
    void OnDisable() override { MarkLayoutDirty(); }
    // After changing a field.
    void MarkLayoutDirty();
};

// The layout sizes of an object: what a LayoutElement says, else what a layout group or a
// graphic on it computes, else nothing (0).
struct LayoutUtility {
    static float GetMinSize(RectTransform* rt, Axis axis);
    static float GetPreferredSize(RectTransform* rt, Axis axis);
    static float GetFlexibleSize(RectTransform* rt, Axis axis);
    static bool IgnoresLayout(RectTransform* rt);
};

class LayoutGroup : public UIBehaviour {
public:
    RectOffset Padding;
    TextAnchor ChildAlignment = TextAnchor::UpperLeft;

    // Sizes of the group from its children.
    virtual float MinSize(Axis axis) = 0;
    virtual float PreferredSize(Axis axis) = 0;
    virtual float FlexibleSize(Axis axis) = 0;
    // Places (and, where it controls them, sizes) the children.
    virtual void SetLayout() = 0;

    void OnEnable() override { MarkLayoutDirty(); }
    void OnDisable() override { MarkLayoutDirty(); }
    void MarkLayoutDirty();
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing = 0;
    bool ChildControlWidth = true;
    bool ChildControlHeight = true;
    bool ChildForceExpandWidth = true;
    bool ChildForceExpandHeight = true;
    bool ReverseArrangement = false;

    float MinSize(Axis axis) override;
    float PreferredSize(Axis axis) override;
    float FlexibleSize(Axis axis) override;
    void SetLayout() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : isVertical(vertical) {}

private:
    void ChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible);
    float Total(Axis axis, int which);
    bool isVertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Sizes its own rectangle to its content's minimum or preferred size on either axis.
class ContentSizeFitter : public UIBehaviour {
public:
    enum class FitMode : int32_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode HorizontalFit = FitMode::Unconstrained;
    FitMode VerticalFit = FitMode::Unconstrained;

    // The layout pass calls these; a derived fitter may adjust after the base.
    virtual void SetLayoutHorizontal();
    virtual void SetLayoutVertical();

    void OnEnable() override { MarkLayoutDirty(); }
    void OnDisable() override { MarkLayoutDirty(); }
    void MarkLayoutDirty();

private:
    void Fit(Axis axis, FitMode mode);
};

}  // namespace vornak::engine
