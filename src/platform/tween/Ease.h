#pragma once
// The ease set of the tween library: the classic published equations, evaluated on normalised
// time (0 at the start of a tween, 1 at its end).
//
// Back overshoots by 1.70158 by default (scaled by 1.525 for InOutBack, as the classic form
// does). Elastic uses amplitude 1 and a period of 0.3 for In and Out, 0.45 for InOut. Expo and
// Elastic pin their end points (exactly 0 at t = 0 and 1 at t = 1) and use the plain power of
// two in between, so they meet the end points with a step of about 0.001.

#include <cstdint>
#include <string_view>

namespace vornak::engine {

class AnimationCurve;

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    // The tween follows an AnimationCurve given with TweenHandle::SetEase(curve).
    Curve,
};

inline constexpr int EASE_COUNT = static_cast<int>(Ease::Curve);  // the built-in eases

namespace Easing {

inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;
inline constexpr float DEFAULT_OVERSHOOT = 1.70158f;
inline constexpr float DEFAULT_AMPLITUDE = 1.0f;

// Value of a built-in ease at t (clamped to 0..1). `overshootOrAmplitude` is the overshoot of
// the Back eases and the amplitude of the Elastic ones (at least 1); `period` is the Elastic
// period, 0 for the default. Curve evaluates as Linear here.
float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period = 0.0f);
// With the default parameters of the ease.
float Evaluate(Ease ease, float t);
// A curve as an ease: its first key's time is the start of the tween, its last key's time the
// end. An empty curve eases linearly.
float Evaluate(const AnimationCurve& curve, float t);

// The parameter Evaluate uses when a tween does not set one (overshoot for Back, amplitude for
// Elastic, otherwise unused).
float DefaultParameter(Ease ease);

// "OutQuad" and so on; "Curve" for the curve ease.
std::string_view Name(Ease ease);
// Parses a name as written by Name(). Returns false (and leaves `ease` alone) for an unknown one.
bool FromName(std::string_view name, Ease& ease);

}  // namespace Easing

}  // namespace vornak::engine
