/*
 * Converts sRGB colours to L*a*b* and back, with XYZ as the middle step. The way in decodes each
 * channel to linear light, applies the matrix, divides by the white point and compands; ToColor
 * undoes these steps in reverse order. A constant or matrix changed on one side therefore needs
 * its counterpart changed on the other. Alpha takes no part in the arithmetic.
 */
#include "skins/colour/ColorLAB.h"

#include <cmath>
#include <glm/gtx/hash.hpp>
#include <stdexcept>

namespace vornak {

namespace {
constexpr float SRGB_LINEAR_LIMIT = 0.04045f;
constexpr float SRGB_LINEAR_SLOPE = 12.92f;
constexpr float LAB_EPSILON = 0.008856f;
constexpr float LAB_LINEAR_SLOPE = 7.787f;
constexpr float LAB_OFFSET = 16.0f / 116.0f;

// An encoded 0.5 becomes about 0.214. The straight segment also takes negative inputs, for which
// pow with a fractional exponent would give NaN.
float DecodeSrgb(float c) {
    return c > SRGB_LINEAR_LIMIT ? std::pow((c + 0.055f) / 1.055f, 2.4f) : c / SRGB_LINEAR_SLOPE;
}

float EncodeSrgb(float c) {
    // The switch point is the decoding limit seen from the linear side, 0.04045 / 12.92 or about
    // 0.00313.
    float e = c > SRGB_LINEAR_LIMIT / SRGB_LINEAR_SLOPE ? 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f
                                                        : c * SRGB_LINEAR_SLOPE;
    return engine::Mathf::Clamp01(e);
}

[[noreturn]] void BadIndex() {
    throw std::out_of_range("Invalid Vector3 index!");
}
}  // namespace

ColorLAB::ColorLAB(const engine::Color& color) {
    ColorLAB lab = XYZtoLab(RGBtoXYZ(color.r, color.g, color.b));
    L = lab.L;
    A = lab.A;
    B = lab.B;
    // RGBtoXYZ sets alpha to 1, so the colour's own is put back here.
    Alpha = color.a;
}

ColorXYZ ColorLAB::RGBtoXYZ(float r, float g, float b) {
    r = DecodeSrgb(r);
    g = DecodeSrgb(g);
    b = DecodeSrgb(b);
    float x = 0.4124f * r + 0.3576f * g + 0.1805f * b;
    float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    float z = 0.0193f * r + 0.1192f * g + 0.9505f * b;
    return ColorXYZ(x, y, z, 1.0f);
}

float ColorLAB::Fxyz(float t) {
    // The offset makes black come out right: t = 0 gives 16/116, and 116 * 16/116 - 16 is L = 0.
    // White gives t = 1 and L = 100.
    return t > LAB_EPSILON ? std::cbrt(t) : LAB_LINEAR_SLOPE * t + LAB_OFFSET;
}

ColorLAB ColorLAB::XYZtoLab(float x, float y, float z, float alpha) {
    const ColorXYZ& white = ColorXYZ::D65();
    float fx = Fxyz(x / white.X());
    float fy = Fxyz(y / white.Y());
    float fz = Fxyz(z / white.Z());
    return ColorLAB(116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz), alpha);
}

float ColorLAB::FxyzInverse(float f) {
    // The two branches of Fxyz meet (nearly) at t = LAB_EPSILON, whose cube root is the switch.
    static const float limit = std::cbrt(LAB_EPSILON);
    return f > limit ? f * f * f : (f - LAB_OFFSET) / LAB_LINEAR_SLOPE;
}

ColorXYZ ColorLAB::LabToXYZ(const ColorLAB& lab) {
    const ColorXYZ& white = ColorXYZ::D65();
    // L gives fy first, since fx and fz were stored as differences from it. L = 50 gives fy =
    // 66/116, about 0.569, and a Y of about 0.184 of white.
    float fy = (lab.L + 16.0f) / 116.0f;
    float fx = fy + lab.A / 500.0f;
    float fz = fy - lab.B / 200.0f;
    return ColorXYZ(FxyzInverse(fx) * white.X(), FxyzInverse(fy) * white.Y(), FxyzInverse(fz) * white.Z(),
                    lab.Alpha);
}

engine::Color ColorLAB::XYZtoRGB(const ColorXYZ& c) {
    // The exact inverse of the matrix in RGBtoXYZ, so that a round trip comes back to the start.
    float x = c.X(), y = c.Y(), z = c.Z();
    float r = 3.240625477f * x - 1.537207972f * y - 0.498628599f * z;
    float g = -0.968930715f * x + 1.875756061f * y + 0.041517524f * z;
    float b = 0.055710120f * x - 0.204021051f * y + 1.056995942f * z;
    return {EncodeSrgb(r), EncodeSrgb(g), EncodeSrgb(b), c.Alpha};
}

engine::Color ColorLAB::ToColor() const {
    return XYZtoRGB(LabToXYZ(*this));
}

float& ColorLAB::operator[](int index) {
    switch (index) {
        case 0:
            return L;
        case 1:
            return A;
        case 2:
            return B;
        case 3:
            return Alpha;
        default:
            BadIndex();
    }
}

float ColorLAB::operator[](int index) const {
    // Shares the switch of the mutable overload, which only returns a reference; nothing is
    // written through it.
    return const_cast<ColorLAB&>(*this)[index];
}

bool ColorLAB::Equals(const ColorLAB& o) const {
    return L == o.L && A == o.A && B == o.B && Alpha == o.Alpha;
}

bool ColorLAB::operator==(const ColorLAB& o) const {
    // A tolerance is not transitive: a == b and b == c do not ensure a == c.
    return std::fabs(L - o.L) < COLOR_COPARISON_EPSILON && std::fabs(A - o.A) < COLOR_COPARISON_EPSILON &&
           std::fabs(B - o.B) < COLOR_COPARISON_EPSILON;
}

size_t ColorLAB::GetHashCode() const {
    // Hashes the exact values with alpha, so it goes with Equals; colours that are merely equal
    // under == can hash differently.
    return std::hash<engine::Vector4>{}(ToVector4());
}

}  // namespace vornak
