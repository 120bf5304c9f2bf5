/*
 * Checks the easing functions from several sides: against a sampled table, against values worked
 * by hand, at and beyond the ends of the 0..1 range, with explicit parameters, with a curve as the
 * ease, and by name. The table is included inside the unnamed namespace, so its names stay local
 * here. The tests share nothing but that table and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/AnimationCurve.h"
#include "platform/tween/Ease.h"

namespace {

#include "platform/tween/ease_reference.inc"

using vornak::engine::AnimationCurve;
using vornak::engine::Ease;
using vornak::engine::EASE_COUNT;
namespace Easing = vornak::engine::Easing;

TEST(Ease, MatchesIndependentReferenceTable) {
    // Every built-in ease has a row, and every row names an ease.
    ASSERT_EQ(static_cast<int>(std::size(EASE_REFERENCE)), EASE_COUNT);
    for (const auto& row : EASE_REFERENCE) {
        // Overwritten by FromName. ASSERT on the lookup ends the test at the first unknown name,
        // so a leftover value is never evaluated.
        Ease ease = Ease::Curve;
        ASSERT_TRUE(Easing::FromName(row.Name, ease)) << row.Name;
        EXPECT_EQ(Easing::Name(ease), std::string(row.Name));
        for (int i = 0; i < EASE_REFERENCE_SAMPLES; ++i) {
            // Dividing by one less than the sample count puts the first sample at t = 0 and the
            // last at exactly t = 1.
            const float t = static_cast<float>(i) / static_cast<float>(EASE_REFERENCE_SAMPLES - 1);
            EXPECT_NEAR(Easing::Evaluate(ease, t), row.Values[i], 1e-4) << row.Name << " at t = " << t;
        }
    }
}

TEST(Ease, HandValuesOfTheClassicEquations) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Worked by hand, for instance OutQuad: 1 - (1 - 0.5)^2 = 0.75, and InOutBounce at 0.25: half
    // of 1 - OutBounce(0.5), (1 - 0.765625) / 2 = 0.1171875.
    const Case cases[] = {
        {Ease::OutQuad, 0.5f, 0.75f},           {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},         {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InExpo, 0.5f, 0.03125f},         {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::OutCirc, 0.5f, 0.8660254f},      {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::InBack, 0.5f, -0.0876975f},      {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutElastic, 0.5f, 1.015625f},    {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f) << Easing::Name(c.ease);
}

TEST(Ease, EndsAreExactAndInputIsClamped) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        const auto ease = static_cast<Ease>(i);
        // Exact equality is deliberate. The plain formula of an exponential ease gives 2^-10 at t
        // = 0, not 0, so the ends need exact results of their own.
        EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f) << Easing::Name(ease);
        EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f) << Easing::Name(ease);
        EXPECT_EQ(Easing::Evaluate(ease, -3.0f), 0.0f) << Easing::Name(ease);
        EXPECT_EQ(Easing::Evaluate(ease, 7.0f), 1.0f) << Easing::Name(ease);
    }
}

TEST(Ease, ParametersChangeBackAndElastic) {
    // No overshoot: InBack becomes a plain cubic.
    EXPECT_NEAR(Easing::Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
    // The default parameter is the one the one-argument form uses.
    EXPECT_EQ(Easing::Evaluate(Ease::OutBack, 0.3f, Easing::DefaultParameter(Ease::OutBack)),
              Easing::Evaluate(Ease::OutBack, 0.3f));
    EXPECT_EQ(Easing::Evaluate(Ease::OutElastic, 0.3f, Easing::DefaultParameter(Ease::OutElastic)),
              Easing::Evaluate(Ease::OutElastic, 0.3f));
    // At t = 0.2 the default period (0.3) is at the top of an overshoot; a period of 1 is
    // still below the end: 1 + 2^-2 * sin((0.2 - 0.25) * 2 pi).
    EXPECT_NEAR(Easing::Evaluate(Ease::OutElastic, 0.2f), 1.125f, 1e-5f);
    EXPECT_NEAR(Easing::Evaluate(Ease::OutElastic, 0.2f, 1.0f, 1.0f), 0.92274575f, 1e-5f);
}

TEST(Ease, CurveSpansItsKeys) {
    // Keys from time 2 to 4: the curve's own time range is the tween's 0..1.
    const AnimationCurve curve = AnimationCurve::Linear(2.0f, 10.0f, 4.0f, 20.0f);
    EXPECT_FLOAT_EQ(Easing::Evaluate(curve, 0.0f), 10.0f);
    // Half way is curve time 3, where the line from 10 to 20 reads 15.
    EXPECT_FLOAT_EQ(Easing::Evaluate(curve, 0.5f), 15.0f);
    EXPECT_FLOAT_EQ(Easing::Evaluate(curve, 1.0f), 20.0f);
    // A default-constructed curve gives t back unchanged.
    EXPECT_FLOAT_EQ(Easing::Evaluate(AnimationCurve(), 0.25f), 0.25f);
}

TEST(Ease, UnknownNameIsRefused) {
    Ease ease = Ease::Linear;
    EXPECT_FALSE(Easing::FromName("OutQuadratic", ease));
    // A failed lookup must leave the caller's variable as it was.
    EXPECT_EQ(ease, Ease::Linear);
    EXPECT_TRUE(Easing::FromName("Curve", ease));
    EXPECT_EQ(ease, Ease::Curve);
}

}  // namespace
