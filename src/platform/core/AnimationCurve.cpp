/*
 * Keeps keys sorted by time and interpolates between the two that surround the requested time. The
 * constructors and AddKey sort, and Evaluate's binary search relies on that order. The factories
 * only choose tangents for two keys.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace vornak::engine {

// Stable, so keys with equal times, which the constructors accept, keep their given order.
void AnimationCurve::Sort() {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    // Not a number (a 0/0 progress) matches no segment; hold the start rather than read past the keys.
    if (std::isnan(t)) return keys.front().value;
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
    // Past these checks t lies strictly between the first and last key, so the search below finds
    // a key that has one before it.
    if (t >= keys.back().time) return keys.back().value;
    auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    // Infinite tangents mean a step.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are value per unit of time, hence the factor dt. EaseInOut(0, 0, 1, 1) at 0.25 has
    // h01 = 0.15625 and returns that.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// Returns the new key's index, or -1 if its time is already taken; a later insertion can shift the
// index.
int AnimationCurve::AddKey(const Keyframe& k) {
    for (const auto& e : keys)
        if (e.time == k.time) return -1;
    keys.push_back(k);
    Sort();
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].time == k.time) return static_cast<int>(i);
    return -1;
}

int AnimationCurve::AddKey(float time, float value) {
    return AddKey(Keyframe{time, value, 0, 0});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({Keyframe{t0, v, 0, 0}, Keyframe{t1, v, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

}  // namespace vornak::engine
