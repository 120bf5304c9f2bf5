#pragma once
// The rectangle of an interface object, kept beside its Transform. The rectangle is placed in
// the parent's rectangle by two anchors (fractions of the parent's size), a pivot (a fraction
// of its own size) and an offset of the pivot from the anchors' reference point; its size is
// the distance between the anchors plus `SizeDelta`.
//
// The Transform stays the truth for the position: the rectangle writes the Transform's local
// position when its anchors or anchored position change, and reads it back when something else
// (a tween, a shifter) moved the Transform. The layout pass of the canvas re-places children
// when a parent's size changed, runs layout groups and fitters, and tells components of size
// changes; it only runs when something asked for it.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UITypes.h"

namespace vornak::engine {

class Canvas;

class RectTransform final : public Component {
public:
    enum class Edge : int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    // The rectangle of an object, added when it has none.
    static RectTransform* Get(GameObject* go);
    // The rectangle of an object, or null.
    static RectTransform* Find(const GameObject* go);

    const Vector2& AnchorMin() const { return anchorMin; }
    const Vector2& AnchorMax() const { return anchorMax; }
    const Vector2& Pivot() const { return pivot; }
    const Vector2& SizeDelta() const { return sizeDelta; }
    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchors(const Vector2& min, const Vector2& max);
    // Keeps the anchored position, so the rectangle moves around the new pivot.
    void SetPivot(const Vector2& v);
    void SetSizeDelta(const Vector2& v);

    // The pivot's offset from the anchors' reference point (the anchors' rectangle at the pivot).
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vector2& p);

    // Fills the parent: anchors at the corners, no offsets.
    void Stretch();
    // Anchors at one point of the parent, a fixed size, placed at `position`.
    void Place(const Vector2& anchor, const Vector2& size, const Vector2& position = {0, 0});

    // The rectangle in its own local space: the pivot is at the origin.
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size(); }
    // Corners in local space and in world space (the canvas's pixels for a screen canvas):
    // bottom left, top left, top right, bottom right.
    void GetLocalCorners(Vector3 out[4]) const;
    void GetWorldCorners(Vector3 out[4]) const;
    // Whether a screen point (pixels, origin bottom left) lies inside the rectangle as drawn.
    bool ContainsScreenPoint(const Vector2& screen) const;
    // A screen point in the rectangle's local space (false when the rectangle has no area).
    bool ScreenPointToLocal(const Vector2& screen, Vector2& local) const;

    // Keeps the anchors and sets the size along one axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors at one edge of the parent, `inset` from it, `size` long.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The rectangle of the parent (zero-sized when the parent has none).
    Rect ParentRect() const;
    RectTransform* ParentRectTransform() const;
    // The outermost canvas above (or on) this object, or null.
    Canvas* RootCanvas() const;

    // Asks the next layout pass of the canvas to run (layout groups, fitters, placements).
    void MarkLayoutDirty();
    // Changes of the computed size, for caches.
    uint64_t Version() const { return version; }

    // Re-places the Transform from the anchors now (the layout pass calls it; so may tools).
    void ApplyToTransform();

private:
    friend class LayoutPass;
    void SyncFromTransform() const;
    void Changed();

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    mutable Vector2 anchoredPosition{0.0f};
    // What this rectangle last wrote into the Transform, to notice moves made by others.
    mutable Vector2 written{0.0f};
    mutable bool wroteOnce = false;
    Vector2 lastSize{-1.0f, -1.0f};
    uint64_t version = 1;
    // The transform's hierarchy version when the layout last looked at this rectangle (0: never).
    uint64_t laidStructure = 0;
};

}  // namespace vornak::engine
