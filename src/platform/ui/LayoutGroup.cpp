/*
 * Measures children, places them in a row or column, and fits an object to its content.
 * LayoutUtility works out the minimum, preferred and flexible size of a rectangle from its
 * components; a group answers by totalling its children, so nested groups are measured by
 * recursion. SetLayout goes the other way and shares out the group's current rectangle, so that
 * size must be settled before the children are placed. The fitter uses the same measurements to
 * size its own object.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"

namespace vornak::engine {

namespace {
// Finds the first active and enabled component of the type, in component order; later ones have no
// say.
template <typename T>
T* Enabled(RectTransform* rt) {
    for (const auto& c : rt->GetGameObject()->Components())
        if (auto* t = ComponentCast<T>(c.get()); t && t->IsActiveAndEnabled()) return t;
    return nullptr;
}

// Children that take part in the layout, in order (or reversed).
template <typename F>
void ForEachLayoutChild(RectTransform* parent, bool reverse, F f) {
    const auto& children = parent->GetTransform()->Children();
    // The count is taken once and the list is held by reference, so f must not add, remove or
    // reorder children.
    const size_t n = children.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = reverse ? n - 1 - k : k;
        GameObject* go = children[i]->GetGameObject();
        // Inactive children take up neither room nor spacing.
        if (!go->ActiveInHierarchy()) continue;
        RectTransform* rt = RectTransform::Find(go);
        if (!rt || LayoutUtility::IgnoresLayout(rt)) continue;
        f(rt);
    }
}
}  // namespace

// ---- LayoutElement and LayoutUtility ----

void LayoutElement::MarkLayoutDirty() {
    if (RectTransform* rt = RectTransform::Find(GetGameObject())) rt->MarkLayoutDirty();
}

bool LayoutUtility::IgnoresLayout(RectTransform* rt) {
    LayoutElement* e = Enabled<LayoutElement>(rt);
    return e && e->IgnoreLayout;
}

float LayoutUtility::GetMinSize(RectTransform* rt, Axis axis) {
    if (!rt) return 0;
    const bool h = axis == Axis::Horizontal;
    // A value of zero or more on the element overrides the group; a negative one means unset and
    // falls through. Graphics do not add to the minimum.
    if (LayoutElement* e = Enabled<LayoutElement>(rt)) {
        const float v = h ? e->MinWidth : e->MinHeight;
        if (v >= 0) return v;
    }
    if (LayoutGroup* g = Enabled<LayoutGroup>(rt)) return g->MinSize(axis);
    return 0;
}

float LayoutUtility::GetPreferredSize(RectTransform* rt, Axis axis) {
    if (!rt) return 0;
    const bool h = axis == Axis::Horizontal;
    const float min = GetMinSize(rt, axis);
    if (LayoutElement* e = Enabled<LayoutElement>(rt)) {
        const float v = h ? e->PreferredWidth : e->PreferredHeight;
        if (v >= 0) return std::max(v, min);
    }
    // Without an element's value the largest wish among the group and the graphics wins. Starting
    // at 0 discards the -1 of graphics without a preference.
    float best = 0;
    if (LayoutGroup* g = Enabled<LayoutGroup>(rt)) best = std::max(best, g->PreferredSize(axis));
    for (const auto& c : rt->GetGameObject()->Components())
        if (auto* gr = ComponentCast<Graphic>(c.get()); gr && gr->IsActiveAndEnabled())
            best = std::max(best, h ? gr->PreferredWidth() : gr->PreferredHeight());
    // The preferred size never drops below the minimum: 30 with a minimum of 50 gives 50.
    return std::max(best, min);
}

float LayoutUtility::GetFlexibleSize(RectTransform* rt, Axis axis) {
    if (!rt) return 0;
    if (LayoutElement* e = Enabled<LayoutElement>(rt)) {
        const float v = axis == Axis::Horizontal ? e->FlexibleWidth : e->FlexibleHeight;
        if (v >= 0) return v;
    }
    if (LayoutGroup* g = Enabled<LayoutGroup>(rt)) return g->FlexibleSize(axis);
    return 0;
}

// ---- groups ----

void LayoutGroup::MarkLayoutDirty() {
    if (RectTransform* rt = RectTransform::Find(GetGameObject())) rt->MarkLayoutDirty();
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                                                 float& flexible) {
    const bool control = axis == 0 ? ChildControlWidth : ChildControlHeight;
    const bool expand = axis == 0 ? ChildForceExpandWidth : ChildForceExpandHeight;
    // A child whose size is not controlled reports its present size as both minimum and preferred,
    // so its cell is not squeezed below it.
    if (!control) {
        min = preferred = child->SizeDelta()[axis];
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, static_cast<Axis>(axis));
        preferred = LayoutUtility::GetPreferredSize(child, static_cast<Axis>(axis));
        flexible = LayoutUtility::GetFlexibleSize(child, static_cast<Axis>(axis));
    }
    // Applies to uncontrolled children too: their cell can grow while they keep their own size.
    if (expand) flexible = std::max(flexible, 1.0f);
}

// which: 0 min, 1 preferred, 2 flexible.
float HorizontalOrVerticalLayoutGroup::Total(Axis axis, int which) {
    RectTransform* self = GetRectTransform();
    const int a = static_cast<int>(axis);
    // True for the axis along which the children are lined up: 1 in a vertical group, 0 in a
    // horizontal one.
    const bool main = (a == 1) == isVertical;
    float totalMin = 0, totalPreferred = 0, totalFlexible = 0;
    int n = 0;
    ForEachLayoutChild(self, false, [&](RectTransform* c) {
        float mn, pr, fl;
        ChildSizes(c, a, mn, pr, fl);
        pr = std::max(pr, mn);
        // Along the line sizes add up, with spacing between neighbours; across it the largest
        // child decides. Three children preferring 50, with spacing 10 and padding 20 in total,
        // prefer 150 + 20 + 20 = 190 along the line.
        if (main) {
            const float gap = n > 0 ? Spacing : 0.0f;
            totalMin += mn + gap;
            totalPreferred += pr + gap;
            totalFlexible += fl;
        } else {
            totalMin = std::max(totalMin, mn);
            totalPreferred = std::max(totalPreferred, pr);
            totalFlexible = std::max(totalFlexible, fl);
        }
        ++n;
    });
    const float pad = a == 0 ? Padding.Horizontal() : Padding.Vertical();
    totalMin += pad;
    // Padding is part of the minimum and preferred totals but not of the flexible one, which is a
    // sum of weights and not a length.
    totalPreferred = std::max(totalMin, totalPreferred + pad);
    return which == 0 ? totalMin : which == 1 ? totalPreferred : totalFlexible;
}

float HorizontalOrVerticalLayoutGroup::MinSize(Axis axis) {
    return Total(axis, 0);
}
float HorizontalOrVerticalLayoutGroup::PreferredSize(Axis axis) {
    return Total(axis, 1);
}
float HorizontalOrVerticalLayoutGroup::FlexibleSize(Axis axis) {
    return Total(axis, 2);
}

namespace {
// On the vertical axis the position is measured from the top edge, so larger values lie further
// down.
void SetChildAlongAxis(RectTransform* rt, int axis, float pos, float size) {
    rt->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                      size);
}
void SetChildPositionAlongAxis(RectTransform* rt, int axis, float pos) {
    rt->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                      rt->SizeDelta()[axis]);
}
}  // namespace

// Treats the two axes separately. Across the line each child is fitted on its own; along it the
// children share the room, first growing together from minimum to preferred, then taking any
// surplus by flexible weight.
void HorizontalOrVerticalLayoutGroup::SetLayout() {
    RectTransform* self = GetRectTransform();
    const Vector2 ownSize = self->GetRect().Size();
    for (int a = 0; a < 2; ++a) {
        const Axis axis = static_cast<Axis>(a);
        const float size = ownSize[a];
        const bool control = a == 0 ? ChildControlWidth : ChildControlHeight;
        const float pad = a == 0 ? Padding.Horizontal() : Padding.Vertical();
        const float lead = a == 0 ? Padding.Left : Padding.Top;
        const float alignment =
            a == 0 ? HorizontalFraction(ChildAlignment) : VerticalFractionFromTop(ChildAlignment);
        const bool main = (a == 1) == isVertical;
        // Takes the required size without padding. With size 200, lead 10, padding 20, required 80
        // and alignment 0.5 the start is 10 + (200 - 100) * 0.5 = 60.
        auto startOffset = [&](float required) { return lead + (size - (required + pad)) * alignment; };

        if (!main) {
            const float inner = size - pad;
            ForEachLayoutChild(self, ReverseArrangement, [&](RectTransform* c) {
                float mn, pr, fl;
                ChildSizes(c, a, mn, pr, fl);
                // A flexible child may fill the inner size, others stop at their preferred one.
                // With inner 180, minimum 40 and preferred 100 the result is 180 or 100. The inner
                // std::max keeps the upper bound from falling below the lower, which std::clamp
                // requires.
                const float required = std::clamp(inner, mn, std::max(mn, fl > 0 ? size : pr));
                const float start = startOffset(required);
                if (control) {
                    SetChildAlongAxis(c, a, start, required);
                } else {
                    // The child keeps its size and is aligned within its cell: 100 in a cell of
                    // 180 at 0.5 moves by 40.
                    const float inCell = (required - c->SizeDelta()[a]) * alignment;
                    SetChildPositionAlongAxis(c, a, start + inCell);
                }
            });
            continue;
        }

        const float totalMin = Total(axis, 0), totalPreferred = Total(axis, 1),
                    totalFlexible = Total(axis, 2);
        float pos = lead;
        float flexibleMultiplier = 0;
        // Surplus is divided by weight: size 300 with a preferred total of 200 and weights 1 and 3
        // gives a multiplier of 25, so the children gain 25 and 75.
        const float surplus = size - totalPreferred;
        if (surplus > 0) {
            // With no flexible child the whole line moves by the alignment. The preferred total
            // already contains the padding that startOffset adds, so it is taken off first.
            if (totalFlexible == 0)
                pos = startOffset(totalPreferred - pad);
            else
                flexibleMultiplier = surplus / totalFlexible;
        }
        float minMaxLerp = 0;
        // One fraction serves all children: totals of 100 and 200 at size 150 give 0.5, halfway
        // for each. Below the minimum total it stays 0, so the children keep their minimum and
        // overflow. Equal totals would divide by zero.
        if (totalMin != totalPreferred)
            minMaxLerp = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
        ForEachLayoutChild(self, ReverseArrangement, [&](RectTransform* c) {
            float mn, pr, fl;
            ChildSizes(c, a, mn, pr, fl);
            // Total raises the preferred size in the same way; without this the children would not
            // add up to the totals used above.
            pr = std::max(pr, mn);
            const float childSize = mn + (pr - mn) * minMaxLerp + fl * flexibleMultiplier;
            if (control) {
                SetChildAlongAxis(c, a, pos, childSize);
            } else {
                const float inCell = (childSize - c->SizeDelta()[a]) * alignment;
                SetChildPositionAlongAxis(c, a, pos + inCell);
            }
            // Advances by the cell and not by the child's own size, so uncontrolled children still
            // get their share of the room.
            pos += childSize + Spacing;
        });
    }
}

// ---- fitter ----

void ContentSizeFitter::MarkLayoutDirty() {
    if (RectTransform* rt = RectTransform::Find(GetGameObject())) rt->MarkLayoutDirty();
}

// Measures the object's own rectangle, so a group, graphic or layout element on the same object
// decides the size.
void ContentSizeFitter::Fit(Axis axis, FitMode mode) {
    if (mode == FitMode::Unconstrained) return;
    RectTransform* rt = GetRectTransform();
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                : LayoutUtility::GetPreferredSize(rt, axis);
    // An axis that already has the right size is not written again.
    if (rt->GetRect().Size()[static_cast<int>(axis)] != size) rt->SetSizeWithCurrentAnchors(axis, size);
}

void ContentSizeFitter::SetLayoutHorizontal() {
    Fit(Axis::Horizontal, HorizontalFit);
}
void ContentSizeFitter::SetLayoutVertical() {
    Fit(Axis::Vertical, VerticalFit);
}

}  // namespace vornak::engine
