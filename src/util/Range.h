#pragma once
// Value ranges set in the scene that draw random values from the engine's shared generator.

#include "platform/core/Math.h"

namespace vornak {

template <typename T>
class Range {
public:
    Range() = default;
    Range(const T& min, const T& max) : Min(min), Max(max) {}
    virtual ~Range() = default;

    T Min{};
    T Max{};

    virtual T GetRandom() const = 0;
};

template <typename T>
class RangeVector : public Range<T> {
public:
    using Range<T>::Range;
    // A point on the segment from Min to Max, one draw for all axes.
    virtual T GetRandomPointOnLine() const = 0;
};

class RangeFloat final : public Range<float> {
public:
    using Range::Range;
    // Both ends can come out.
    float GetRandom() const override;
};

class RangeInt final : public Range<int> {
public:
    using Range::Range;
    // Min included, Max excluded; Min when Max <= Min.
    int GetRandom() const override;
};

class RangeVector2 final : public RangeVector<engine::Vector2> {
public:
    using RangeVector::RangeVector;
    // Each axis drawn on its own, x first.
    engine::Vector2 GetRandom() const override;
    engine::Vector2 GetRandomPointOnLine() const override;
};

class RangeVector3 final : public RangeVector<engine::Vector3> {
public:
    using RangeVector::RangeVector;
    // Each axis drawn on its own, in the order x, y, z.
    engine::Vector3 GetRandom() const override;
    engine::Vector3 GetRandomPointOnLine() const override;
};

}  // namespace vornak
