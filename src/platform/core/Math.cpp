/*
 * Does the longer calculations behind the maths header: hue conversion, spring smoothing, angles
 * between vectors, and building, splitting and blending rotations. Degenerate input, such as a
 * zero axis or opposite directions, is settled before the general formula would divide by almost
 * nothing. Angles are degrees at the interface and radians inside. Stepping one rotation towards
 * another combines the angle and slerp functions defined here.
 */
#include "platform/core/Math.h"

namespace vornak::engine {

Color Color::HSVToRGB(float h, float s, float v) {
    // The hue wraps, so 1.25 equals 0.25, and is then scaled to six sectors. Hue 0.5 with s = v =
    // 1 gives 3.0: sector 3, f = 0, q = 1, and so (0, 1, 1).
    h = Mathf::Repeat(h, 1.0f) * 6.0f;
    // Repeat can round up to exactly 1, making h 6; the modulo brings that back to sector 0.
    int i = static_cast<int>(std::floor(h)) % 6;
    float f = h - std::floor(h);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    // Greys have no hue; returning 0 here also avoids dividing by d below.
    if (d <= 0) {
        h = 0;
        return;
    }
    // Adding 6 keeps the hue from going negative: (1, 0, 0.5) gives -0.5 + 6 = 5.5, or about 0.917
    // after the division.
    if (mx == c.r)
        h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2.0f;
    else
        h = (c.r - c.g) / d + 4.0f;
    h /= 6.0f;
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    // No time passing (a paused frame) moves nothing; the overshoot guard below would divide by it.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 0.5 gives about 0.606.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees is what enforces maxSpeed; the target is shifted to
    // match.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Both sides agree when the step has passed the real target, so it lands there exactly and the
    // velocity becomes zero.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = (out - original) / deltaTime;
    }
    return out;
}

float Vec::Angle(const Vector3& from, const Vector3& to) {
    float d = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos returns NaN.
    float c = Mathf::Clamp(glm::dot(from, to) / d, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float Vec::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    Vector3 c = glm::cross(from, to);
    // The cross product's side of the axis gives the sign: X to Z about +Y crosses to -Y, so the
    // result is -90.
    return glm::dot(axis, c) < 0 ? -a : a;
}

Quaternion Quat::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Vec::Normalized(axis);
    // Normalized returns zero for a tiny axis, which cannot define a rotation.
    if (glm::dot(n, n) == 0.0f) return Identity();
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

Quaternion Quat::Euler(float x, float y, float z) {
    // Z first, then X, then Y: q = qy * qx * qz.
    return AngleAxis(y, {0, 1, 0}) * AngleAxis(x, {1, 0, 0}) * AngleAxis(z, {0, 0, 1});
}

Vector3 Quat::ToEuler(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; m[col][row].
    float sx = -m[2][1];  // row 1, col 2
    sx = Mathf::Clamp(sx, -1.0f, 1.0f);
    // asin yields only -90..90 degrees, so angles may come back in an equivalent form: Euler(100,
    // 0, 0) reads as (80, 180, 180).
    float x = std::asin(sx);
    float y, z;
    // Near a pitch of 90 degrees the entries used here shrink towards zero and no longer separate
    // yaw from roll.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        // Only the combined turn is recoverable there: Euler(90, 30, 10) reads as (90, 20, 0).
        z = 0.0f;
    }
    auto wrap = [](float r) {
        float d = r * Mathf::Rad2Deg;
        d = Mathf::Repeat(d, 360.0f);
        // Repeat may return its upper bound after rounding; 360 is reported as 0.
        return d >= 360.0f ? 0.0f : d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quaternion Quat::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Vec::Normalized(forward);
    if (glm::dot(f, f) == 0.0f) return Identity();
    Vector3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Forward is parallel to up: pick any perpendicular right.
        r = std::fabs(f.x) < 0.9f ? glm::cross(Vector3(1, 0, 0), f) : glm::cross(Vector3(0, 0, 1), f);
        r = glm::cross(glm::cross(f, r), f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    // The columns are where X, Y and Z end up, so their order must stay right, up, forward.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Quat::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Vec::Normalized(from), b = Vec::Normalized(to);
    float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    // Opposite directions leave the cross product near zero, so a half turn about any
    // perpendicular axis is used.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = glm::cross(Vector3(1, 0, 0), a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vector3(0, 1, 0), a);
        return glm::angleAxis(Mathf::PI, glm::normalize(axis));
    }
    Vector3 c = glm::cross(a, b);
    // s is twice the cosine of the half angle: at 90 degrees d = 0, s = 1.414 and w = 0.707.
    float s = std::sqrt((1 + d) * 2);
    return glm::normalize(Quaternion(s * 0.5f, c.x / s, c.y / s, c.z / s));
}

Quaternion Quat::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}
Quaternion Quat::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}
Quaternion Quat::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping b takes the shorter way round.
    Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                                     a.z + (bb.z - a.z) * t));
}
float Quat::Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Differences below roughly 0.16 degrees read as zero, which makes RotateTowards finish
    // exactly on its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}
Quaternion Quat::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The step becomes a fraction of the whole turn: 30 of 90 degrees gives t = 1/3, and the cap
    // at 1 prevents overshoot.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace vornak::engine
