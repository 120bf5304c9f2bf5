#pragma once
// Small shared vocabulary of the interface toolkit: rectangles, the nine text anchors and the
// base of every toolkit component.

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace vornak::engine {

// An axis-aligned rectangle: (x, y) is the lower left corner, y up.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr bool operator==(const Rect&) const = default;
    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so a press exactly on a border counts.
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
};

// Where text (or a layout group's children) sits inside its rectangle.
enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};

// 0 left, 0.5 centre, 1 right.
inline float HorizontalFraction(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
// 0 top, 0.5 middle, 1 bottom (measured down from the top).
inline float VerticalFractionFromTop(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };

class RectTransform;

// Base of the toolkit's components: told when the size of their rectangle changes.
class UIBehaviour : public Behaviour {
public:
    // After the layout pass changed the size of the rectangle on this object.
    virtual void OnRectTransformDimensionsChange() {}
    // The rectangle on this object (added when missing).
    RectTransform* GetRectTransform() const;
};

}  // namespace vornak::engine
