// Curves with tangents and colour gradients, evaluated against values worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Gradient.h"

using namespace vornak::engine;

namespace {

TEST(AnimationCurveTest, HermiteSegmentsMatchHandValues) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float t, expected;
    };
    // A key is {time, value, in tangent, out tangent}. With both tangents flat, a segment from 0
    // to 1 follows 3u^2 - 2u^3, which gives 0.1875 - 0.03125 = 0.15625 at u = 0.25.
    const AnimationCurve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});
    // Out tangent 2 at the start, in tangent -1 at the end, over a segment 2 long.
    const AnimationCurve sloped({{0, 0, 0, 2}, {2, 1, -1, 0}});
    const AnimationCurve hill({{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 0, 0, 0}});
    // Tangents are slopes per unit of time, so they are scaled by the segment length. For "sloped
    // quarter", t = 0.5 is u = 0.25 and the scaled tangents are 4 and -2: 0.140625 * 4 + 0.15625 *
    // 1 + (-0.046875) * -2 = 0.8125. Leaving out the scaling would still pass the flat cases.
    const Case cases[] = {
        {"flat mid", flat, 0.5f, 0.5f},
        {"flat quarter", flat, 0.25f, 0.15625f},
        {"flat three quarters", flat, 0.75f, 0.84375f},
        {"sloped quarter", sloped, 0.5f, 0.8125f},
        {"sloped mid", sloped, 1.0f, 1.25f},
        {"sloped three quarters", sloped, 1.5f, 1.3125f},
        {"hill on a key", hill, 1.0f, 2.0f},
        {"hill second segment", hill, 2.0f, 1.0f},
        {"before the first key", sloped, -1.0f, 0.0f},
        {"after the last key", sloped, 5.0f, 1.0f},
        {"on the last key", hill, 3.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-6f) << c.name;
}

TEST(AnimationCurveTest, LinearStepAndDegenerateCurves) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 4, 8);
    for (float t : {0.0f, 0.5f, 1.0f, 2.5f, 3.999f, 4.0f}) EXPECT_FLOAT_EQ(line.Evaluate(t), 2 * t) << t;
    EXPECT_FLOAT_EQ(line.Evaluate(-3), 0);
    EXPECT_FLOAT_EQ(line.Evaluate(9), 8);

    const float inf = std::numeric_limits<float>::infinity();
    // Infinite tangents turn the segment into a step: the left key's value holds right up to the
    // next key, whose own value applies from its exact time on.
    const AnimationCurve step({{0, 1, 0, inf}, {1, 5, inf, 0}});
    EXPECT_EQ(step.Evaluate(0.5f), 1);
    EXPECT_EQ(step.Evaluate(0.999f), 1);
    EXPECT_EQ(step.Evaluate(1.0f), 5);

    // A curve without keys gives 0, and one with a single key gives that value at any time,
    // whatever its tangents.
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
    EXPECT_EQ(AnimationCurve({{2, 7, 1, 1}}).Evaluate(-5), 7);
    EXPECT_EQ(AnimationCurve({{2, 7, 1, 1}}).Evaluate(5), 7);
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 3).Evaluate(0.3f), 3);

    // Keys given out of order are sorted; a second key at the same time is refused.
    AnimationCurve c({{1, 1, 0, 0}, {0, 0, 0, 0}});
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
    // AddKey returns the index in sorted order: 0.5 lands between the keys at 0 and 1. The refused
    // key returns -1 and leaves the 9 in place.
    EXPECT_EQ(c.AddKey(0.5f, 9), 1);
    EXPECT_EQ(c.AddKey(0.5f, 3), -1);
    EXPECT_EQ(c.Length(), 3);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 9);

    // A time that is not a number (0/0 progress) gives a key's value, never a read past the keys.
    const float v = line.Evaluate(std::numeric_limits<float>::quiet_NaN());
    // NaN compares false with every number, so which end it falls to depends on how the range
    // checks are written; either end is accepted.
    EXPECT_TRUE(v == 0.0f || v == 8.0f) << v;
}

TEST(GradientTest, BlendsColourAndAlphaKeysSeparately) {
    // Colour and alpha keys each pair a value with a time, and the two lists need not share times.
    // At t = 0.25 the colour is a quarter of the way to blue, while alpha is halfway from 1 to 0,
    // hence 0.5.
    Gradient g({{Color::Red(), 0}, {Color::Blue(), 1}}, {{1, 0}, {0, 0.5f}});
    struct Case {
        float t;
        Color expected;
    };
    const Case cases[] = {
        {0.0f, {1, 0, 0, 1}},          {0.5f, {0.5f, 0, 0.5f, 0}}, {0.25f, {0.75f, 0, 0.25f, 0.5f}},
        {0.75f, {0.25f, 0, 0.75f, 0}}, {-1.0f, {1, 0, 0, 1}},      {2.0f, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        const Color got = g.Evaluate(c.t);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], c.expected[k], 1e-6f) << "t " << c.t << " channel " << k;
    }
    // Ends are held beyond the outermost keys.
    Gradient inner({{Color::Red(), 0.2f}, {Color::Blue(), 0.8f}}, {{0.5f, 0.4f}});
    // The lone alpha key at 0.4 applies at every time, so alpha is 0.5 at both ends.
    EXPECT_EQ(inner.Evaluate(0), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(inner.Evaluate(1), Color(0, 0, 1, 0.5f));
    // The alpha of a colour key plays no part.
    Gradient clearKeys({{Color::Clear(), 0}, {Color::Clear(), 1}}, {{1, 0}, {1, 1}});
    EXPECT_EQ(clearKeys.Evaluate(0.5f).a, 1.0f);
}

TEST(GradientTest, FixedModeHoldsTheNextKey) {
    // In fixed mode a key covers the times up to and including its own, back to the key before.
    // Sorted, the colours are red to 0.2, green to 0.6 and blue to 1, so 0.6 is still green and
    // 0.61 is blue. Alpha jumps to 0.8 just after 0, and past the last key that key holds.
    Gradient g({{Color::Blue(), 1.0f}, {Color::Red(), 0.2f}, {Color::Green(), 0.6f}},  // sorted on set
               {{0.3f, 0}, {0.8f, 0.5f}});
    g.Mode = GradientMode::Fixed;
    struct Case {
        float t;
        Color expected;
    };
    const Case cases[] = {
        {0.0f, {1, 0, 0, 0.3f}}, {0.1f, {1, 0, 0, 0.8f}},  {0.2f, {1, 0, 0, 0.8f}}, {0.4f, {0, 1, 0, 0.8f}},
        {0.6f, {0, 1, 0, 0.8f}}, {0.61f, {0, 0, 1, 0.8f}}, {1.0f, {0, 0, 1, 0.8f}}, {3.0f, {0, 0, 1, 0.8f}},
    };
    for (const Case& c : cases) EXPECT_EQ(g.Evaluate(c.t), c.expected) << "t " << c.t;
}

TEST(GradientTest, DefaultsAndHelpers) {
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
    EXPECT_EQ(Gradient({}, {}).Evaluate(0.3f), Color::White());
    // TwoColor takes alpha from its two colours, unlike colour keys given in a list.
    const Gradient two = Gradient::TwoColor({1, 1, 1, 0}, {0, 0, 0, 1});
    EXPECT_NEAR(two.Evaluate(0.5f).a, 0.5f, 1e-6f);
    EXPECT_NEAR(two.Evaluate(0.5f).r, 0.5f, 1e-6f);
    EXPECT_TRUE(two == Gradient::TwoColor({1, 1, 1, 0}, {0, 0, 0, 1}));
    Gradient fixed = two;
    fixed.Mode = GradientMode::Fixed;
    // The keys are the same here, so the mode alone makes the gradients unequal.
    EXPECT_FALSE(fixed == two);
}

}  // namespace
