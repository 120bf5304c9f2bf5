/*
 * Turns normalised tween time into eased progress, and ease values into names and back. Every
 * Evaluate overload first clamps t to 0..1 and sends NaN to 0; the formulas rely on that range,
 * while their results may leave it for Back and Elastic. The overload without parameters fills in
 * the defaults and forwards to the full one. Nothing here keeps state, so calls may come in any
 * order. The name table is indexed by the enum's numeric value, which ties the two orders
 * together.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/core/AnimationCurve.h"

namespace vornak::engine {

namespace {

constexpr float PI = 3.14159265358979323846f;
constexpr float HALF_PI = PI * 0.5f;
constexpr float TWO_PI = PI * 2.0f;
// The classic in-out back equation pushes the overshoot further to keep the same look.
constexpr float IN_OUT_BACK_SCALE = 1.525f;
constexpr float ELASTIC_PERIOD = 0.3f;
constexpr float ELASTIC_IN_OUT_PERIOD = 0.45f;

// Entry i names the Ease whose value is i, so a new ease has to go at the same place in both
// lists. The assertion below compares only the counts and does not notice two swapped names.
constexpr std::string_view NAMES[] = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce", "Curve",
};
static_assert(std::size(NAMES) == EASE_COUNT + 1);

// Four parabolas, which join because 7.5625 is 2.75 squared: each reaches exactly 1 at its
// borders. In the second, the border lies 0.5 / 2.75 from the centre, giving 0.25 + 0.75 = 1, and
// its lowest point is 0.75.
float OutBounce(float t) {
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// Runs OutBounce backwards and upside down, so the small bounces come first and the value still
// goes from 0 to 1.
float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

// The phase shift that makes the sine start at the rest value for the given amplitude.
float ElasticShift(float amplitude, float period) {
    // Keeps asin away from arguments above 1, where it gives NaN. At amplitude 1 both branches
    // agree: asin(1) is a quarter turn, hence period / 4.
    if (amplitude <= 1.0f) return period / 4.0f;
    return period / TWO_PI * std::asin(1.0f / amplitude);
}

float Pow2(float x) {
    return std::exp2(x);
}

}  // namespace

namespace Easing {

float DefaultParameter(Ease ease) {
    switch (ease) {
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
            return DEFAULT_OVERSHOOT;
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic:
            return DEFAULT_AMPLITUDE;
        default:
            return 0.0f;
    }
}

// The period of 0 makes the Elastic eases choose their own default.
float Evaluate(Ease ease, float t) {
    return Evaluate(ease, t, DefaultParameter(ease), 0.0f);
}

// Only Back and Elastic read param, and only Elastic reads period. Back takes param as it is: 0
// turns InBack into a plain cubic without overshoot.
float Evaluate(Ease ease, float t, float param, float period) {
    if (!(t > 0.0f)) t = 0.0f;  // also catches NaN
    if (t > 1.0f) t = 1.0f;
    switch (ease) {
        case Ease::Linear:
        case Ease::Curve:
            return t;

        case Ease::InSine:
            // HALF_PI is rounded, so its cosine need not be exactly zero; the end is pinned
            // instead.
            return t == 1.0f ? 1.0f : 1.0f - std::cos(t * HALF_PI);
        case Ease::OutSine:
            return std::sin(t * HALF_PI);
        case Ease::InOutSine:
            return -0.5f * (std::cos(PI * t) - 1.0f);

        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            // The InOut cases double t, so that each half runs over a full unit. For t = 0.75, t
            // becomes 1.5, then 0.5, and the result is 0.875.
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t;
            t -= 1.0f;
            return -0.5f * (t * (t - 2.0f) - 1.0f);

        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            t -= 1.0f;
            return t * t * t + 1.0f;
        case Ease::InOutCubic:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t;
            t -= 2.0f;
            return 0.5f * (t * t * t + 2.0f);

        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            t -= 1.0f;
            return -(t * t * t * t - 1.0f);
        case Ease::InOutQuart:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t * t;
            t -= 2.0f;
            return -0.5f * (t * t * t * t - 2.0f);

        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            t -= 1.0f;
            return t * t * t * t * t + 1.0f;
        case Ease::InOutQuint:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t * t * t;
            t -= 2.0f;
            return 0.5f * (t * t * t * t * t + 2.0f);

        case Ease::InExpo:
            return t == 0.0f ? 0.0f : Pow2(10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return t == 1.0f ? 1.0f : 1.0f - Pow2(-10.0f * t);
        case Ease::InOutExpo:
            if (t == 0.0f || t == 1.0f) return t;
            // Both halves give 0.5 at the middle, so only the two pinned ends have a small step.
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * Pow2(10.0f * (t - 1.0f));
            return 0.5f * (2.0f - Pow2(-10.0f * (t - 1.0f)));

        case Ease::InCirc:
            // The root stays real only because t was clamped to at most 1.
            return -(std::sqrt(1.0f - t * t) - 1.0f);
        case Ease::OutCirc:
            t -= 1.0f;
            return std::sqrt(1.0f - t * t);
        case Ease::InOutCirc:
            t *= 2.0f;
            if (t < 1.0f) return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
            t -= 2.0f;
            return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);

        case Ease::InBack:
            // Goes below zero first: with the default overshoot it reaches about -0.1 near t =
            // 0.42. OutBack mirrors this and peaks at about 1.1.
            return t * t * ((param + 1.0f) * t - param);
        case Ease::OutBack:
            t -= 1.0f;
            return t * t * ((param + 1.0f) * t + param) + 1.0f;
        case Ease::InOutBack: {
            const float s = param * IN_OUT_BACK_SCALE;
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
            t -= 2.0f;
            return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
        }

        case Ease::InElastic: {
            if (t == 0.0f || t == 1.0f) return t;
            const float p = period > 0.0f ? period : ELASTIC_PERIOD;
            // An amplitude below 1 could not reach the rest value, so it is raised to 1;
            // ElasticShift then makes a * sin(-s * TWO_PI / p) equal -1.
            const float a = param < 1.0f ? 1.0f : param;
            const float s = ElasticShift(a, p);
            t -= 1.0f;
            return -(a * Pow2(10.0f * t) * std::sin((t - s) * TWO_PI / p));
        }
        case Ease::OutElastic: {
            if (t == 0.0f || t == 1.0f) return t;
            const float p = period > 0.0f ? period : ELASTIC_PERIOD;
            const float a = param < 1.0f ? 1.0f : param;
            const float s = ElasticShift(a, p);
            return a * Pow2(-10.0f * t) * std::sin((t - s) * TWO_PI / p) + 1.0f;
        }
        case Ease::InOutElastic: {
            if (t == 0.0f || t == 1.0f) return t;
            const float p = period > 0.0f ? period : ELASTIC_IN_OUT_PERIOD;
            const float a = param < 1.0f ? 1.0f : param;
            const float s = ElasticShift(a, p);
            // Moves t to -1..1 with the middle at 0. There the sine term is -1, so the growing
            // half and the fading half both give 0.5.
            t = t * 2.0f - 1.0f;
            if (t < 0.0f) return -0.5f * (a * Pow2(10.0f * t) * std::sin((t - s) * TWO_PI / p));
            return a * Pow2(-10.0f * t) * std::sin((t - s) * TWO_PI / p) * 0.5f + 1.0f;
        }

        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return InBounce(t * 2.0f) * 0.5f;
            return OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
    }
    // Reached only by a value outside the enum, which then eases linearly.
    return t;
}

// Maps t onto the curve's own time span: with the first key at 2 and the last at 6, t = 0.25 reads
// the curve at 3. The curve's value is returned unclamped.
float Evaluate(const AnimationCurve& curve, float t) {
    if (!(t > 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    if (curve.Length() == 0) return t;
    const float t0 = curve[0].time;
    const float t1 = curve[curve.Length() - 1].time;
    return curve.Evaluate(t0 + (t1 - t0) * t);
}

// The result points at a string literal and stays valid for the whole run. A value past the table
// is named "Linear".
std::string_view Name(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    return i < std::size(NAMES) ? NAMES[i] : std::string_view("Linear");
}

// The match is exact, including case, and "Curve" is accepted too, although it needs a curve to go
// with it.
bool FromName(std::string_view name, Ease& ease) {
    for (size_t i = 0; i < std::size(NAMES); ++i) {
        if (NAMES[i] == name) {
            ease = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

}  // namespace Easing

}  // namespace vornak::engine
