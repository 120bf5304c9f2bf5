/*
 * Builds a polyline from item positions, gives each point a parameter, and converts between
 * parameters and positions in both directions. SetPath has to run first: GetPosition reads Points,
 * while GetPathPoint searches Segments. Values outside the path continue in a straight line past
 * its ends.
 */
#include "widgets/CarouselPath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <glm/geometric.hpp>

namespace vornak {

using engine::Vector3;

namespace {

// A zero vector stays zero, which avoids a division by zero when two points coincide.
Vector3 Unit(const Vector3& v) {
    const float l = glm::length(v);
    return l > 0.0f ? v / l : Vector3(0.0f);
}

float AngleBetween(const Vector3& a, const Vector3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la <= 0.0f || lb <= 0.0f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp.
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

}  // namespace

Vector3 Segment::GetPositionOnSegment(float t) const {
    const float span = End.ParametricPosition - Start.ParametricPosition;
    // With Start at 0.2, End at 0.6 and t = 0.3, f is 0.25.
    const float f = span > FLT_MIN ? (t - Start.ParametricPosition) / span : t;
    return Start.Position + (End.Position - Start.Position) * f;
}

Vector3 Segment::ProjectPointLine(const Vector3& point, const Vector3& lineStart, const Vector3& lineEnd) {
    Vector3 rhs = point - lineStart;
    Vector3 dir = lineEnd - lineStart;
    const float len = glm::length(dir);
    if (len > 0.000001f) dir /= len;
    const float d = std::clamp(glm::dot(dir, rhs), 0.0f, len);
    return lineStart + dir * d;
}

float Segment::Angle360(const Vector3& from, const Vector3& to) {
    const float a = AngleBetween(from, to);
    return AngleBetween(Vector3(1, 0, 0), to) > 90.0f ? 360.0f - a : a;
}

PathPoint Segment::GetPointOnSegment(const Vector3& pnt, float& distance) const {
    const Vector3 dir = Unit(End.Position - Start.Position);
    const Vector3 a = IsFirst ? Start.Position - dir * 100000.0f : Start.Position;
    const Vector3 b = IsLast ? End.Position + dir * 100000.0f : End.Position;
    const Vector3 q = ProjectPointLine(pnt, a, b);
    distance = glm::length(q - pnt);
    const float angle = Angle360(End.Position - Start.Position, q - Start.Position);
    // q lies on the segment's line, so the angle is near 0, 180 or 360. Near 180 it is behind
    // Start and the parameter counts backwards.
    const float s = angle > 90.0f && angle < 270.0f ? -1.0f : 1.0f;
    const float length = glm::length(End.Position - Start.Position);
    PathPoint p;
    p.Position = q;
    p.ParametricPosition = Start.ParametricPosition;
    // On a segment 200 long from 0.25 to 0.75, a point 50 past Start gets 0.375.
    if (length > 0.0f)
        p.ParametricPosition += s * glm::length(q - Start.Position) *
                                std::abs(End.ParametricPosition - Start.ParametricPosition) / length;
    return p;
}

// Needs at least two points. Half of the added length goes beyond each end: length 300 with share
// 0.5 adds 75 per end and makes Magnitude 450.
void CarouselPath::AddEnds(float share) {
    const float m = Magnitude;
    Magnitude = m + m * share;
    const size_t n = Points.size();
    PathPoint first, last;
    first.Position = Points[0].Position + Unit(Points[0].Position - Points[1].Position) * share * m * 0.5f;
    last.Position =
        Points[n - 1].Position + Unit(Points[n - 1].Position - Points[n - 2].Position) * share * m * 0.5f;
    Points.insert(Points.begin(), first);
    Points.push_back(last);
}

void CarouselPath::SetPath(const std::vector<Vector3>& positions, float d, bool avarage, bool retain) {
    Points.clear();
    Segments.clear();
    Magnitude = 0.0f;
    for (const Vector3& p : positions) {
        PathPoint pp;
        pp.Position = p;
        Points.push_back(pp);
    }
    for (size_t i = 1; i < Points.size(); ++i)
        Magnitude += glm::length(Points[i].Position - Points[i - 1].Position);
    // A single point is kept but forms no segment.
    if (Points.size() < 2) return;
    const bool endless = d >= 0.0f;
    const size_t items = Points.size();
    if (endless) {
        if (avarage) {
            AddEnds(1.0f / static_cast<float>(items - 1));
            // d becomes the gap's share of the lengthened path: four items add 1/3 of the old
            // length, which is 1/4 of the new one.
            d = 1.0f / static_cast<float>(Points.size() - 2);
        } else {
            AddEnds(d);
        }
    }
    const size_t n = Points.size();
    if (retain && !endless) {
        for (size_t i = 0; i < n; ++i)
            Points[i].ParametricPosition = static_cast<float>(i) / static_cast<float>(n - 1);
    } else if (retain) {
        // Half the gap lies before the first item and half after the last. Six points with d =
        // 0.25 put the items at 0.125, 0.375, 0.625 and 0.875.
        Points[0].ParametricPosition = 0.0f;
        const float step = n > 3 ? (1.0f - d) / static_cast<float>(n - 3) : 0.0f;
        for (size_t i = 1; i + 1 < n; ++i)
            Points[i].ParametricPosition = d * 0.5f + step * static_cast<float>(i - 1);
        Points[n - 1].ParametricPosition = 1.0f;
    } else {
        // Here the parameter is the share of the length travelled so far, so uneven spacing is
        // kept.
        float along = 0.0f;
        for (size_t i = 0; i < n; ++i) {
            if (i > 0) along += glm::length(Points[i].Position - Points[i - 1].Position);
            Points[i].ParametricPosition = Magnitude > 0.0f ? along / Magnitude : 0.0f;
        }
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        Segment s(Points[i], Points[i + 1]);
        s.IsFirst = i == 0;
        s.IsLast = i + 2 == n;
        Segments.push_back(s);
    }
}

Segment CarouselPath::GetPathSegment(float t) const {
    const size_t n = Points.size();
    if (n == 0) return {};
    if (n == 1) return Segment(Points[0], Points[0]);
    for (size_t i = 0; i + 1 < n; ++i) {
        const float a = Points[i].ParametricPosition, b = Points[i + 1].ParametricPosition;
        // A segment owns its start but not its end, so a shared point belongs to the segment that
        // begins there.
        if (t == a || (t > a && t < b)) return Segment(Points[i], Points[i + 1]);
    }
    const PathPoint& last = Points[n - 1];
    // Past the end, parameter distance is turned into length by Magnitude: t = 1.1 on a path 300
    // long lands 30 beyond the last point.
    if (t >= last.ParametricPosition) {
        PathPoint beyond;
        beyond.ParametricPosition = t;
        beyond.Position = last.Position + Unit(last.Position - Points[n - 2].Position) *
                                              std::abs(t - last.ParametricPosition) * Magnitude;
        return Segment(last, beyond);
    }
    const PathPoint& first = Points[0];
    PathPoint before;
    before.ParametricPosition = t;
    before.Position = first.Position + Unit(first.Position - Points[1].Position) *
                                           std::abs(t - first.ParametricPosition) * Magnitude;
    return Segment(before, first);
}

Vector3 CarouselPath::GetPosition(float t) const {
    return GetPathSegment(t).GetPositionOnSegment(t);
}

PathPoint CarouselPath::GetPathPoint(const Vector3& point) const {
    PathPoint best;
    // On equal distances the earlier segment wins; with no segments the result is a default point
    // at parameter 0.
    float bestDistance = FLT_MAX;
    for (const Segment& s : Segments) {
        float d = 0.0f;
        PathPoint p = s.GetPointOnSegment(point, d);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

}  // namespace vornak
