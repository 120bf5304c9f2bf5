#pragma once
// CIE XYZ tristimulus values relative to the D65 white point. The three components are held
// inside the white point's box, so a colour never reads brighter than the reference white in
// any channel; alpha rides along untouched.

#include <cstddef>

#include "platform/core/Math.h"

namespace vornak {

class ColorXYZ {
public:
    // Tolerance of the approximate comparisons (== and !=) of the colour types.
    static constexpr float COLOR_COPARISON_EPSILON = 0.01f;

    ColorXYZ(float x, float y, float z, float alpha);
    ColorXYZ(float x, float y, float z) : ColorXYZ(x, y, z, 1.0f) {}

    // The reference white of every L*a*b* conversion, made on first use.
    static const ColorXYZ& D65();

    float X() const { return x; }
    float Y() const { return y; }
    float Z() const { return z; }
    void SetX(float value);
    void SetY(float value);
    void SetZ(float value);
    float Alpha = 1.0f;

    // Exact equality of all four fields. A null pointer is never equal.
    bool Equals(const ColorXYZ& other) const;
    bool Equals(const ColorXYZ* other) const { return other && Equals(*other); }

    // Approximate: each of x, y, z within the tolerance; alpha is not compared. != is kept the
    // exact negation of == so that a pair is never both equal and unequal at the boundary.
    bool operator==(const ColorXYZ& o) const;
    bool operator!=(const ColorXYZ& o) const { return !(*this == o); }

    engine::Vector4 ToVector4() const { return {x, y, z, Alpha}; }
    explicit operator engine::Vector4() const { return ToVector4(); }
    // Through the clamping constructor.
    static ColorXYZ FromVector4(const engine::Vector4& v) { return ColorXYZ(v.x, v.y, v.z, v.w); }

    size_t GetHashCode() const;

    static constexpr float MAX_X = 0.9505f;
    static constexpr float MAX_Y = 1.0f;
    static constexpr float MAX_Z = 1.089f;

private:
    float x = 0, y = 0, z = 0;
};

}  // namespace vornak
