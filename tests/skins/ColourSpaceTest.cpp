/*
 * Checks the conversions between sRGB, XYZ and L*a*b* against known numbers, then the rules the
 * two colour types keep as plain values: clamping, comparison, indexing and the handling of alpha.
 * Each test builds its own values and shares no state, so order does not matter. The second half
 * of the round-trip test leans on == being a tolerance comparison, which the templated comparison
 * check pins down for both types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "skins/colour/ColorLAB.h"
#include "skins/colour/ColorXYZ.h"

namespace vornak {
namespace {

using engine::Color;

// Published CIE L*a*b* (D65) values of the sRGB primaries and secondaries.
TEST(ColourSpace, SrgbToLabMatchesPublishedReferenceValues) {
    struct Case {
        const char* name;
        float r, g, b;
        float L, A, B;
    };
    const Case cases[] = {
        {"red", 1, 0, 0, 53.24f, 80.09f, 67.20f},     {"green", 0, 1, 0, 87.73f, -86.18f, 83.18f},
        {"blue", 0, 0, 1, 32.30f, 79.19f, -107.86f},  {"white", 1, 1, 1, 100.0f, 0.0f, 0.0f},
        {"yellow", 1, 1, 0, 97.14f, -21.55f, 94.48f}, {"cyan", 0, 1, 1, 91.11f, -48.09f, -14.13f},
        {"black", 0, 0, 0, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorLAB lab = ColorLAB::RGBtoLab(c.r, c.g, c.b);
        EXPECT_NEAR(lab.L, c.L, 0.05f);
        EXPECT_NEAR(lab.A, c.A, 0.05f);
        EXPECT_NEAR(lab.B, c.B, 0.05f);
        EXPECT_EQ(lab.Alpha, 1.0f);
    }
}

// White hits the upper corner of the XYZ box and black the lower one. Fxyz(0) must give the linear
// branch's offset, 16/116, because L is 116 f(Y) - 16: with that offset black comes out at L = 0.
TEST(ColourSpace, WhiteAndBlackMapToTheWhitePointAndZero) {
    ColorXYZ white = ColorLAB::RGBtoXYZ(1, 1, 1);
    EXPECT_NEAR(white.X(), 0.9505f, 1e-6f);
    EXPECT_NEAR(white.Y(), 1.0f, 1e-6f);
    EXPECT_NEAR(white.Z(), 1.089f, 1e-6f);
    EXPECT_TRUE(white == ColorXYZ::D65());

    ColorXYZ black = ColorLAB::RGBtoXYZ(0, 0, 0);
    EXPECT_EQ(black.X(), 0.0f);
    EXPECT_EQ(black.Y(), 0.0f);
    EXPECT_EQ(black.Z(), 0.0f);
    EXPECT_NEAR(ColorLAB::Fxyz(0), 16.0f / 116.0f, 1e-7f);
}

TEST(ColourSpace, RgbLabRoundTripReturnsTheColour) {
    // A grid over the whole cube, dark channels (the linear branches) included.
    const float steps[] = {0.0f, 0.01f, 0.04045f, 0.05f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f};
    // Keeps the largest channel error over all 10 x 10 x 10 = 1000 colours, so the tolerance is
    // asserted once after the loops. Alpha takes no part in the conversion and is therefore
    // compared exactly inside them.
    float worst = 0;
    for (float r : steps)
        for (float g : steps)
            for (float b : steps) {
                Color c(r, g, b, 0.3f);
                Color back = ColorLAB(c).ToColor();
                worst =
                    std::max({worst, std::fabs(back.r - r), std::fabs(back.g - g), std::fabs(back.b - b)});
                ASSERT_EQ(back.a, 0.3f);
            }
    EXPECT_LT(worst, 2e-4f);

    // And from the other side: L*a*b* of an in-gamut colour survives RGB.
    ColorLAB lab(60.0f, 20.0f, -30.0f);
    ColorLAB again(lab.ToColor());
    // Passes when each component is within 0.01, since == ignores small differences and alpha.
    EXPECT_TRUE(again == lab);
}

TEST(ColourSpace, XyzComponentsAreClampedToTheWhitePointBox) {
    ColorXYZ c(2, -1, 5);
    EXPECT_EQ(c.X(), 0.9505f);
    EXPECT_EQ(c.Y(), 0.0f);
    EXPECT_EQ(c.Z(), 1.089f);
    EXPECT_EQ(c.Alpha, 1.0f);
    // The setters have to apply the same limits as the constructor, or a colour could leave the
    // box after it was built.
    c.SetX(1.5f);
    EXPECT_EQ(c.X(), 0.9505f);
    c.SetY(-0.5f);
    EXPECT_EQ(c.Y(), 0.0f);
    c.SetZ(0.5f);
    EXPECT_EQ(c.Z(), 0.5f);
    // NaN is neither below nor above a limit, so a clamp can easily let it through. Here it has to
    // end at the lower limit.
    c.SetX(NAN);
    EXPECT_EQ(c.X(), 0.0f);
    c.Alpha = 7;  // alpha is carried, never clamped
    EXPECT_EQ(c.Alpha, 7.0f);

    ColorXYZ fromVector = ColorXYZ::FromVector4({3, 0.5f, -2, 0.25f});
    EXPECT_TRUE(fromVector.Equals(ColorXYZ(0.9505f, 0.5f, 0, 0.25f)));
    EXPECT_EQ(fromVector.ToVector4(), engine::Vector4(0.9505f, 0.5f, 0, 0.25f));
}

// Both colour types compare the same way: == within the tolerance without alpha, Equals exactly.
template <typename T>
void CheckComparisons(const char* name) {
    SCOPED_TRACE(name);
    const T a(0.5f, 0.5f, 0.5f, 1.0f);
    // Off by 0.005 on two axes, half the tolerance, so == accepts it while Equals does not.
    const T near(0.505f, 0.5f, 0.495f, 1.0f);
    EXPECT_TRUE(a == near);
    EXPECT_FALSE(a != near);
    EXPECT_FALSE(a.Equals(near));

    const T otherAlpha(0.5f, 0.5f, 0.5f, 0.2f);
    EXPECT_TRUE(a == otherAlpha);
    EXPECT_FALSE(a.Equals(otherAlpha));

    // Moves one component at a time by 0.02, so a comparison that left out a component would fail
    // on that axis.
    for (int axis = 0; axis < 3; ++axis) {
        float v[3] = {0.5f, 0.5f, 0.5f};
        v[axis] = 0.52f;
        const T far(v[0], v[1], v[2], 1.0f);
        EXPECT_FALSE(a == far) << "axis " << axis;
        EXPECT_TRUE(a != far) << "axis " << axis;
    }

    // At exactly the tolerance a pair is unequal, and != says so too.
    const T zero(0, 0, 0, 1), edge(0.01f, 0, 0, 1);
    EXPECT_FALSE(zero == edge);
    EXPECT_TRUE(zero != edge);

    const T same(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_TRUE(a.Equals(same));
    EXPECT_TRUE(a.Equals(&same));
    EXPECT_FALSE(a.Equals(static_cast<const T*>(nullptr)));
    // Values that are Equals must hash alike. Nothing is promised for values that are merely ==.
    EXPECT_EQ(a.GetHashCode(), same.GetHashCode());
}

TEST(ColourSpace, ApproximateAndExactComparisons) {
    CheckComparisons<ColorXYZ>("ColorXYZ");
    CheckComparisons<ColorLAB>("ColorLAB");
}

TEST(ColourSpace, LabIndexerReachesTheFourFieldsAndRejectsOthers) {
    ColorLAB lab(10, 20, 30, 0.5f);
    // Writes through the returned reference, index 3 being alpha: 0.5 becomes 1.5, so the indexer
    // does not clamp either.
    for (int i = 0; i < 4; ++i) lab[i] += 1;
    EXPECT_TRUE(lab.Equals(ColorLAB(11, 21, 31, 1.5f)));
    const ColorLAB& constLab = lab;
    EXPECT_EQ(constLab[2], 31.0f);

    // The first index past the end and the first below zero. The message is compared word for
    // word, so rewording it breaks this test.
    for (int bad : {4, -1}) {
        SCOPED_TRACE(bad);
        try {
            lab[bad] = 1;
            ADD_FAILURE() << "no error for a write";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid Vector3 index!");
        }
        EXPECT_THROW((void)constLab[bad], std::out_of_range);
    }
}

TEST(ColourSpace, LabFromColourKeepsItsAlphaWhileRgbToLabDoesNot) {
    Color c(0.2f, 0.4f, 0.6f, 0.5f);
    ColorLAB fromColour(c);
    ColorLAB fromChannels = ColorLAB::RGBtoLab(c.r, c.g, c.b);
    EXPECT_EQ(fromColour.Alpha, 0.5f);
    EXPECT_EQ(fromChannels.Alpha, 1.0f);
    // Holds although the alphas are 0.5 and 1, because == leaves alpha out.
    EXPECT_TRUE(fromColour == fromChannels);

    ColorLAB v = ColorLAB::FromVector4({-5, 300, -400, 2});  // not clamped
    EXPECT_EQ(v.ToVector4(), engine::Vector4(-5, 300, -400, 2));
}

}  // namespace
}  // namespace vornak
