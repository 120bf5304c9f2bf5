#include "platform/core/Random.h"

#include <algorithm>

namespace vornak::engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
inline uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void Rng::Seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s[0] = static_cast<uint32_t>(a);
    s[1] = static_cast<uint32_t>(a >> 32);
    s[2] = static_cast<uint32_t>(b);
    s[3] = static_cast<uint32_t>(b >> 32);
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

uint32_t Rng::NextU32() {
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

float Rng::Value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Rng::Range(float min, float max) {
    // Both ends belong to the range, but min + (max - min) * u can miss max by a rounding at the
    // top draw, or step just past it near the top.
    const float u = Value();
    if (u >= 1.0f) return max;
    return std::clamp(min + (max - min) * u, std::min(min, max), std::max(min, max));
}

int Rng::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(min + static_cast<int64_t>(r));
}

Vector2 Rng::InsideUnitCircle() {
    for (;;) {
        // One draw at a time: the order of a call's arguments is the compiler's choice, and a seed
        // must give the same points in every build. This is the order the native build has
        // always drawn in (last coordinate first), so recorded runs stay valid.
        const float y = Range(-1.0f, 1.0f);
        const float x = Range(-1.0f, 1.0f);
        const Vector2 p(x, y);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Rng::InsideUnitSphere() {
    for (;;) {
        // Drawn last coordinate first, as InsideUnitCircle.
        const float z = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float x = Range(-1.0f, 1.0f);
        const Vector3 p(x, y, z);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Rng::OnUnitSphere() {
    for (;;) {
        Vector3 p = InsideUnitSphere();
        float m = glm::length(p);
        if (m > 1e-4f) return p / m;
    }
}

Quaternion Rng::Rotation() {
    // Uniform rotation (Shoemake).
    float u1 = Value(), u2 = Value() * 2.0f * Mathf::PI, u3 = Value() * 2.0f * Mathf::PI;
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return glm::normalize(Quaternion(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

Color Rng::ColorHSV() {
    // Drawn value first, as InsideUnitCircle.
    const float v = Value();
    const float s = Value();
    const float h = Value();
    return Color::HSVToRGB(h, s, v);
}

Rng& Random::Shared() {
    static Rng shared(0x5EED);
    return shared;
}

}  // namespace vornak::engine
