#pragma once
// A ribbon behind a moving object: points are dropped as it moves and fade out after `Time`
// seconds. The points live in a ring buffer of fixed capacity and the ribbon's vertices in a
// buffer made once, so a running trail allocates nothing.

#include <cstdint>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Gradient.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"

namespace vornak::engine {

class TrailRenderer : public Renderer {
public:
    TrailRenderer();

    // Seconds a point lives.
    float Time = 5.0f;
    // A new point is dropped once the object moved this far from the last one.
    float MinVertexDistance = 0.1f;
    // Width along the trail: 0 at the head (the object), 1 at the tail.
    AnimationCurve WidthCurve;
    float WidthMultiplier = 1.0f;
    // Colour along the trail, head to tail.
    Gradient ColorGradient;
    // While false no new points are dropped (the old ones still fade).
    bool Emitting = true;

    // The first and last colour of the gradient (with its first and last alpha).
    Color StartColor() const;
    Color EndColor() const;
    void SetStartColor(const Color& c);
    void SetEndColor(const Color& c);

    // Capacity of the point buffer (oldest points are dropped when it is full). Allocates.
    void SetCapacity(int points);
    int Capacity() const { return static_cast<int>(points.size()); }
    int PositionCount() const { return count; }
    // Point i, 0 = oldest.
    Vector3 GetPosition(int i) const;
    void Clear();

    Bounds GetBounds() const override;
    void LateUpdate() override;
    void OnEnable() override;

    static const std::shared_ptr<engine::Material>& DefaultMaterial();

protected:
    void Submit(DrawList& list, const CameraView& view) override;

private:
    struct Point {
        Vector3 position;
        float time;
    };
    const Point& At(int i) const { return points[static_cast<size_t>((head + i) % Capacity())]; }
    void Push(const Vector3& p, float t);
    std::vector<Point> points;
    int head = 0, count = 0;
    bool haveLast = false;
    // Ribbon geometry (rebuilt per camera into buffers made once).
    std::vector<DynamicVertex> vertices;
    std::vector<uint16_t> indices;
    friend class RenderSystem;
};

}  // namespace vornak::engine
