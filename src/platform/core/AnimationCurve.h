#pragma once
// A curve of keys with in and out tangents, evaluated piecewise with cubic Hermite segments
// and clamped to the first and last key outside their range.

#include <cstddef>
#include <vector>

namespace vornak::engine {

struct Keyframe {
    float time = 0, value = 0;
    float inTangent = 0, outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> k) : keys(k) { Sort(); }
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) { Sort(); }

    float Evaluate(float time) const;
    int AddKey(const Keyframe& k);
    int AddKey(float time, float value);
    const std::vector<Keyframe>& Keys() const { return keys; }
    int Length() const { return static_cast<int>(keys.size()); }
    const Keyframe& operator[](int i) const { return keys[static_cast<size_t>(i)]; }

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);
    // Smooth start and end (zero tangents).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

private:
    void Sort();
    std::vector<Keyframe> keys;
};

}  // namespace vornak::engine
