/*
 * Turns a time into a colour by sampling two independent key lists, one for colour and one for
 * alpha. Each SetKeys overload sorts both lists by time, and Evaluate relies on that order to find
 * the keys around the time asked for.
 */
#include "platform/core/Gradient.h"

#include <algorithm>

namespace vornak::engine {

Gradient::Gradient() : colorKeys{{Color::White(), 0}, {Color::White(), 1}}, alphaKeys{{1, 0}, {1, 1}} {}

Gradient::Gradient(std::vector<GradientColorKey> c, std::vector<GradientAlphaKey> a) {
    SetKeys(std::move(c), std::move(a));
}

namespace {
// Stable and in place: a gradient holds a handful of keys, and std::stable_sort would allocate a
// scratch buffer on every call.
template <typename K>
void SortByTime(std::vector<K>& keys) {
    for (size_t i = 1; i < keys.size(); ++i) {
        const K key = keys[i];
        size_t j = i;
        // The strict comparison keeps keys of equal time in the order given, which decides the two
        // sides of a hard step.
        for (; j > 0 && key.time < keys[j - 1].time; --j) keys[j] = keys[j - 1];
        keys[j] = key;
    }
}
}  // namespace

void Gradient::SetKeys(std::vector<GradientColorKey> c, std::vector<GradientAlphaKey> a) {
    colorKeys = std::move(c);
    alphaKeys = std::move(a);
    SortByTime(colorKeys);
    SortByTime(alphaKeys);
}

void Gradient::SetKeys(std::initializer_list<GradientColorKey> c, std::initializer_list<GradientAlphaKey> a) {
    // The spans select the copying overload; passing the lists on unchanged would call this one
    // again without end.
    SetKeys(std::span<const GradientColorKey>(c.begin(), c.size()),
            std::span<const GradientAlphaKey>(a.begin(), a.size()));
}

void Gradient::SetKeys(std::span<const GradientColorKey> c, std::span<const GradientAlphaKey> a) {
    // The spans must not view this gradient's own keys, since assign overwrites them while
    // reading.
    colorKeys.assign(c.begin(), c.end());
    alphaKeys.assign(a.begin(), a.end());
    SortByTime(colorKeys);
    SortByTime(alphaKeys);
}

namespace {
template <typename K, typename V, typename Get>
V Sample(const std::vector<K>& keys, float t, GradientMode mode, V fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        // The first key at or after t ends the span. With keys at 0, 0.5, 0.5 and 1, t = 0.5 gives
        // the first of the pair, and just above it blending starts from the second.
        if (t <= keys[i].time) {
            const K& a = keys[i - 1];
            const K& b = keys[i];
            // Fixed holds the key that ends the span: with keys at 0 and 1, t = 0.25 already gives
            // the key at 1.
            if (mode == GradientMode::Fixed) return get(b);
            float span = b.time - a.time;
            // Keys at 0.2 and 0.6 with t = 0.3 give s = 0.1 / 0.4 = 0.25.
            float s = span > 0 ? (t - a.time) / span : 1.0f;
            return get(a) + (get(b) - get(a)) * s;
        }
    }
    // A NaN t fails every comparison above and gets the last key.
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    Color rgb = Sample<GradientColorKey, Color>(colorKeys, t, Mode, Color::White(),
                                                [](const GradientColorKey& k) { return k.color; });
    float a = Sample<GradientAlphaKey, float>(alphaKeys, t, Mode, 1.0f,
                                              [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb.r, rgb.g, rgb.b, a};
}

// Compares keys exactly, in sorted order; gradients that look alike but are keyed differently are
// unequal.
bool Gradient::operator==(const Gradient& o) const {
    if (Mode != o.Mode || colorKeys.size() != o.colorKeys.size() || alphaKeys.size() != o.alphaKeys.size())
        return false;
    for (size_t i = 0; i < colorKeys.size(); ++i)
        if (!(colorKeys[i].color == o.colorKeys[i].color) || colorKeys[i].time != o.colorKeys[i].time)
            return false;
    for (size_t i = 0; i < alphaKeys.size(); ++i)
        if (alphaKeys[i].alpha != o.alphaKeys[i].alpha || alphaKeys[i].time != o.alphaKeys[i].time)
            return false;
    return true;
}

Gradient Gradient::TwoColor(const Color& a, const Color& b) {
    return Gradient({{a, 0}, {b, 1}}, {{a.a, 0}, {b.a, 1}});
}

}  // namespace vornak::engine
