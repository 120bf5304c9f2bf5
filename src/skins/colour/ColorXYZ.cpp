/*
 * Holds an XYZ colour whose three components are clamped on every write, by the constructor and
 * the setters alike, while alpha is stored as given.
 */
#include "skins/colour/ColorXYZ.h"

#include <cmath>
#include <glm/gtx/hash.hpp>

namespace vornak {

namespace {
// A value above the bound becomes the bound; anything below zero (and NaN) becomes zero.
float ClampTo(float v, float max) {
    // NaN fails both comparisons and so ends at zero; a test such as v < 0 in their place would
    // let NaN through.
    return v > max ? max : (v > 0.0f ? v : 0.0f);
}
}  // namespace

ColorXYZ::ColorXYZ(float x_, float y_, float z_, float alpha)
    : Alpha(alpha), x(ClampTo(x_, MAX_X)), y(ClampTo(y_, MAX_Y)), z(ClampTo(z_, MAX_Z)) {}

const ColorXYZ& ColorXYZ::D65() {
    static const ColorXYZ white(MAX_X, MAX_Y, MAX_Z, 1.0f);
    return white;
}

void ColorXYZ::SetX(float value) {
    x = ClampTo(value, MAX_X);
}
void ColorXYZ::SetY(float value) {
    y = ClampTo(value, MAX_Y);
}
void ColorXYZ::SetZ(float value) {
    z = ClampTo(value, MAX_Z);
}

bool ColorXYZ::Equals(const ColorXYZ& o) const {
    return x == o.x && y == o.y && z == o.z && Alpha == o.Alpha;
}

bool ColorXYZ::operator==(const ColorXYZ& o) const {
    return std::fabs(x - o.x) < COLOR_COPARISON_EPSILON && std::fabs(y - o.y) < COLOR_COPARISON_EPSILON &&
           std::fabs(z - o.z) < COLOR_COPARISON_EPSILON;
}

// Hashes the same four exact values that Equals compares, alpha included.
size_t ColorXYZ::GetHashCode() const {
    return std::hash<engine::Vector4>{}(ToVector4());
}

}  // namespace vornak
