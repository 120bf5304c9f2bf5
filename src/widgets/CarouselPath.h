#pragma once
// The polyline a carousel's items travel along, with a parameter per point: 0 at the first point,
// 1 at the last. Built from the items' starting positions (in the content's local space); an
// endless path gets an extra point at each end so the gap between the last item and the first
// is a share of the path too.

#include <vector>

#include "platform/core/Math.h"

namespace vornak {

class CarouselPath;

struct PathPoint {
    float ParametricPosition = 0.0f;
    engine::Vector3 Position{0.0f};
    // Kept empty; the point's owner is whoever holds it.
    const CarouselPath* path = nullptr;
};

struct Segment {
    PathPoint Start, End;
    bool IsFirst = false, IsLast = false;

    Segment() = default;
    Segment(const PathPoint& start, const PathPoint& end) : Start(start), End(end) {}
    engine::Vector3 GetPositionOnSegment(float parametricPosition) const;
    // The parameter of the point of this segment's line nearest to `pnt`; the first segment's
    // line runs on backwards and the last one's forwards, so the ends extrapolate.
    PathPoint GetPointOnSegment(const engine::Vector3& pnt, float& distance) const;
    static engine::Vector3 ProjectPointLine(const engine::Vector3& point, const engine::Vector3& lineStart,
                                            const engine::Vector3& lineEnd);
    static float Angle360(const engine::Vector3& from, const engine::Vector3& to);
};

class CarouselPath {
public:
    std::vector<PathPoint> Points;
    std::vector<Segment> Segments;
    float Magnitude = 0.0f;

    CarouselPath() = default;
    // A distance below 0 makes an open path.
    CarouselPath(const std::vector<engine::Vector3>& points, float distanceBetweenFirstAndLast, bool avarage,
                 bool elementsRetainPositions) {
        SetPath(points, distanceBetweenFirstAndLast, avarage, elementsRetainPositions);
    }
    void SetPath(const std::vector<engine::Vector3>& points, float distanceBetweenFirstAndLast, bool avarage,
                 bool elementsRetainPositions);

    engine::Vector3 GetPosition(float parametricPosition) const;
    Segment GetPathSegment(float parametricPosition) const;
    PathPoint GetPathPoint(const engine::Vector3& point) const;
    float GetParametricPosition(const engine::Vector3& point) const {
        return GetPathPoint(point).ParametricPosition;
    }

private:
    void AddEnds(float share);
};

}  // namespace vornak
