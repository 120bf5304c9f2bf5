#pragma once
// CIE L*a*b* colour (lightness and the green-red / blue-yellow opponent axes) with the D65
// white point, converted from sRGB through ColorXYZ. All arithmetic is in 32-bit floats.

#include <cstddef>

#include "platform/core/Math.h"
#include "skins/colour/ColorXYZ.h"

namespace vornak {

struct ColorLAB {
    float L = 0;  // 0 for black, 100 for the reference white; not clamped
    float A = 0;  // green (-) to red (+)
    float B = 0;  // blue (-) to yellow (+)
    float Alpha = 1;

    static constexpr float COLOR_COPARISON_EPSILON = ColorXYZ::COLOR_COPARISON_EPSILON;

    ColorLAB() = default;
    ColorLAB(float l, float a, float b, float alpha) : L(l), A(a), B(b), Alpha(alpha) {}
    ColorLAB(float l, float a, float b) : ColorLAB(l, a, b, 1.0f) {}
    // Keeps the colour's own alpha.
    explicit ColorLAB(const engine::Color& color);

    // sRGB-encoded channels (normally 0..1) to XYZ; alpha 1.
    static ColorXYZ RGBtoXYZ(float r, float g, float b);
    // CIE companding of one white-normalised tristimulus component.
    static float Fxyz(float t);
    static ColorLAB XYZtoLab(float x, float y, float z, float alpha);
    static ColorLAB XYZtoLab(const ColorXYZ& c) { return XYZtoLab(c.X(), c.Y(), c.Z(), c.Alpha); }
    // Alpha of the result is 1.
    static ColorLAB RGBtoLab(float r, float g, float b) { return XYZtoLab(RGBtoXYZ(r, g, b)); }

    // The way back, for editors and colour pickers that work in L*a*b*: the inverse of each
    // step above. Results outside the sRGB gamut come back clamped by ColorXYZ and by 0..1.
    static float FxyzInverse(float f);
    static ColorXYZ LabToXYZ(const ColorLAB& lab);
    static engine::Color XYZtoRGB(const ColorXYZ& c);
    engine::Color ToColor() const;

    // 0 L, 1 A, 2 B, 3 Alpha; anything else throws std::out_of_range("Invalid Vector3 index!").
    float& operator[](int index);
    float operator[](int index) const;

    bool Equals(const ColorLAB& other) const;
    bool Equals(const ColorLAB* other) const { return other && Equals(*other); }
    // Approximate on L, A, B; alpha is not compared.
    bool operator==(const ColorLAB& o) const;
    bool operator!=(const ColorLAB& o) const { return !(*this == o); }

    engine::Vector4 ToVector4() const { return {L, A, B, Alpha}; }
    explicit operator engine::Vector4() const { return ToVector4(); }
    static ColorLAB FromVector4(const engine::Vector4& v) { return ColorLAB(v.x, v.y, v.z, v.w); }

    size_t GetHashCode() const;
};

}  // namespace vornak
