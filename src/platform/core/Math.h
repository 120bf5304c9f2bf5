/*
 * Supplies the small value types and free functions for colour, scalar, vector and rotation
 * arithmetic, laid over glm. Vectors, quaternions and matrices are plain aliases of glm types, so
 * glm operators and functions work on them directly; the colour type is separate. The scalar
 * helpers are the base layer: the vector and rotation functions use their clamping and degree
 * conversion. Nothing here keeps state between calls; smoothing takes its velocity by reference,
 * and the caller must hand the same variable back each frame.
 */
#pragma once
// Vectors, quaternions and colours with the conventions of the game's data:
// Y up, X right, Z forward; angles in degrees; Euler angles applied in Z, X, Y order.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vornak::engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Arithmetic covers alpha too, so White() * 0.5f is also half transparent.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Any index other than 0, 1 or 2 reaches alpha; there is no range check.
    float& operator[](int i) { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
    float operator[](int i) const { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
    Vector4 ToVector4() const { return {r, g, b, a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    // Unclamped component-wise blend.
    static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    static constexpr Color Lerp(const Color& a, const Color& b, float t) {
        return LerpUnclamped(a, b, t < 0 ? 0 : (t > 1 ? 1 : t));
    }
    // Hue, saturation and value, each 0..1.
    static Color HSVToRGB(float h, float s, float v);
    // Alpha is ignored, and HSVToRGB returns alpha 1, so a round trip loses it.
    static void RGBToHSV(const Color& c, float& h, float& s, float& v);
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float, far below ordinary rounding error, so it is no use as a general
// tolerance.
inline constexpr float Epsilon = 1.401298e-45f;

// Expects lo <= hi. NaN fails both comparisons and comes back unchanged.
inline constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline constexpr int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Also works with descending bounds: (10, 0, 2.5) gives -7.5 / -10 = 0.75. Equal bounds give 0
// instead of a division by zero.
inline constexpr float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
// Using floor wraps negatives upwards: Repeat(-30, 360) is -30 + 360 = 330. The length must be
// positive, and rounding can make the result equal to it.
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Folds a sawtooth of twice the length: with length 3, t = 4 gives 3 - |4 - 3| = 2.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// Shortest signed difference between two angles, in -180..180.
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // Past half a turn the other way is shorter: 10 to 350 gives 340, then -20. Exactly 180 stays
    // positive.
    if (d > 180.0f) d -= 360.0f;
    return d;
}
// The result is not wrapped: from 350 to 10 at t = 1 it is 370.
inline float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}
// Returns the target itself once within reach, so repeated steps settle instead of swinging around
// it. A negative maxDelta moves away.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
// The tolerance grows with the larger operand: about 0.001 at 1000. The Epsilon term lets two
// zeros pass the strict comparison.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
inline int RoundToInt(float v) {
    return static_cast<int>(std::nearbyint(v));
}  // ties to even
// Rounds down where a bare cast would cut towards zero: -0.5 gives -1. The value must fit in an
// int.
inline int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
// Here t is the blend position, not a value between two edges as in GLSL's smoothstep. From 0 to
// 10 at t = 0.25, the weight is 0.15625 and the result 1.5625.
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
// Critically damped spring towards a target (the usual game smoothing helper).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
}  // namespace Mathf

namespace Vec {
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}
inline float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
inline float Magnitude(const Vector3& v) {
    return glm::length(v);
}
// Lengths up to 1e-5 give the zero vector, not NaN; AngleAxis and LookRotation test for that zero.
inline Vector3 Normalized(const Vector3& v) {
    float m = glm::length(v);
    return m > 1e-5f ? v / m : Vector3(0.0f);
}
inline Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float m = glm::length(d);
    // The zero test matters for a negative maxDelta, where the first comparison would let m = 0
    // reach the division.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}
// Dividing by the squared length means the normal need not be unit: (3, 4, 0) against (0, 2, 0)
// loses 8 / 4 = 2 normals, leaving (3, 0, 0). A near-zero normal leaves v unchanged.
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    float n2 = glm::dot(normal, normal);
    if (n2 < 1e-12f) return v;
    return v - normal * (glm::dot(v, normal) / n2);
}
// Unsigned angle in degrees between two directions.
float Angle(const Vector3& from, const Vector3& to);
// Positive when the cross product from x to leans along the axis: Forward() to Right() about Up()
// is +90.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
inline constexpr Vector3 Up() {
    return {0, 1, 0};
}
inline constexpr Vector3 Down() {
    return {0, -1, 0};
}
inline constexpr Vector3 Right() {
    return {1, 0, 0};
}
inline constexpr Vector3 Left() {
    return {-1, 0, 0};
}
inline constexpr Vector3 Forward() {
    return {0, 0, 1};
}
inline constexpr Vector3 Back() {
    return {0, 0, -1};
}
inline constexpr Vector3 One() {
    return {1, 1, 1};
}
inline constexpr Vector3 Zero() {
    return {0, 0, 0};
}
}  // namespace Vec

namespace Quat {
// The constructor takes w first, so this is w = 1 with a zero vector part.
inline Quaternion Identity() {
    return Quaternion(1, 0, 0, 0);
}
// Rotation by Euler angles in degrees, applied about Z, then X, then Y.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& e) {
    return Euler(e.x, e.y, e.z);
}
// Euler angles in degrees (each in 0..360) that Euler() turns back into q.
Vector3 ToEuler(const Quaternion& q);
// The axis may have any length; one too short to normalise gives the identity.
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec::Up());
// Lengths do not matter, and a zero vector on either side ends up as the identity.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// A t outside 0..1 carries on past the end rotations; Slerp limits it first.
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Blends components and renormalises, so the turning speed is not quite even as it is with Slerp.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
inline Quaternion Inverse(const Quaternion& q) {
    return glm::inverse(q);
}
// Expects a unit quaternion, since glm's product does not normalise q.
inline Vector3 Rotate(const Quaternion& q, const Vector3& v) {
    return q * v;
}
}  // namespace Quat

}  // namespace vornak::engine
