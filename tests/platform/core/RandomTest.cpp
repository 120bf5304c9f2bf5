// Seeded generators: repeatable, fixed against recorded values, and in range.

#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace vornak::engine;

namespace {

// Checks that seeded generators repeat exactly, match recorded output, respect their range limits
// and spread evenly. Every kind of draw advances the generator's state, so a result depends on the
// seed and on all draws made before it. Tests therefore start from explicit seeds, which makes
// even the statistical checks give the same outcome on each run. The last test also reseeds the
// shared global generator.
TEST(Random, SameSeedSameSequence) {
    for (uint64_t seed : {0ull, 1ull, 7ull, 0xFFFFFFFFFFFFFFFFull}) {
        Rng a(seed), b(seed);
        for (int i = 0; i < 200; ++i) {
            ASSERT_EQ(a.NextU32(), b.NextU32()) << "seed " << seed << " draw " << i;
            ASSERT_EQ(a.Range(-5, 5), b.Range(-5, 5));
            ASSERT_EQ(a.Value(), b.Value());
        }
        // Reseeding starts the sequence over.
        Rng c(seed);
        const uint32_t firstDraw = c.NextU32();
        c.NextU32();
        c.Seed(seed);
        EXPECT_EQ(c.NextU32(), firstDraw);
    }
    Rng x(1), y(2);
    EXPECT_NE(x.NextU32(), y.NextU32());
}

TEST(Random, SequencesAreFixed) {
    // Recorded once; a change here means every seeded level in the game changes too.
    Rng a(1);
    const uint32_t expectedBits[] = {1695105466u, 1423115009u, 634581793u,
                                     1068227753u, 716759206u,  4186505319u};
    for (uint32_t e : expectedBits) EXPECT_EQ(a.NextU32(), e);

    // Seed zero must give a usable sequence too, not a run of zeros.
    Rng zero(0);
    const uint32_t expectedZero[] = {3737715805u, 2584255861u, 2876756834u};
    for (uint32_t e : expectedZero) EXPECT_EQ(zero.NextU32(), e);

    Rng b(12345);
    // Pins the step from raw bits to a float, which could change even while the bits above stay
    // the same. The integer draws below do so for ranges.
    const float expectedValues[] = {0.538890779f, 0.581685722f, 0.478554934f, 0.941220105f};
    for (float e : expectedValues) EXPECT_FLOAT_EQ(b.Value(), e);

    Rng c(42);
    const int expectedInts[] = {41, 96, 0, 53, 65, 59};
    for (int e : expectedInts) EXPECT_EQ(c.Range(0, 100), e);
}

TEST(Random, IntRangeExcludesItsMaximum) {
    struct Case {
        int min, max;
    };
    // The fourth range spans nearly all of int: its width of 4294967295 does not fit in an int, so
    // the generator must not compute it as one.
    const Case cases[] = {{0, 3}, {-4, 2}, {10, 11}, {-2147483647 - 1, 2147483647}, {1000, 1000000}};
    Rng r(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        // Started at the opposite ends, so the first draw replaces both.
        int lo = c.max, hi = c.min;
        for (int i = 0; i < 20000; ++i) {
            const int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Widened before subtracting, because the widest case would overflow int.
        if (c.max - static_cast<int64_t>(c.min) <= 6) {
            EXPECT_EQ(lo, c.min);  // small ranges are covered end to end
            EXPECT_EQ(hi, c.max - 1);
        }
    }
    // An empty or reversed range returns its minimum.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 3), 5);

    // Every value of a small range comes out about equally often.
    std::vector<int> counts(6, 0);
    for (int i = 0; i < 60000; ++i) ++counts[static_cast<size_t>(r.Range(0, 6))];
    // 60000 draws over 6 values average 10000 each, with a standard deviation near 91, so 500
    // leaves ample room.
    for (int n : counts) EXPECT_NEAR(n, 10000, 500);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    // These seeds make the first draw the very top and the very bottom of the generator.
    constexpr uint64_t TOP_SEED = 19333426, BOTTOM_SEED = 3054910;
    EXPECT_EQ(Rng(TOP_SEED).Value(), 1.0f);
    EXPECT_EQ(Rng(BOTTOM_SEED).Value(), 0.0f);

    struct Case {
        float min, max;
    };
    const Case cases[] = {{0, 1}, {-0.35f, 0.2f}, {100.1f, 250.7f}, {-2.7f, -0.4f}, {3, 3}, {1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        // Made anew for each case, because only the first draw after seeding is the extreme one.
        Rng top(TOP_SEED), bottom(BOTTOM_SEED);
        const float t = top.Range(c.min, c.max), b = bottom.Range(c.min, c.max);
        // Compared exactly, since min + (max - min) in floats may round past the end or short of
        // it. In the reversed case the top draw still gives max, -1.
        EXPECT_EQ(t, c.max);
        EXPECT_EQ(b, c.min);
        Rng r(7);
        for (int i = 0; i < 20000; ++i) {
            const float v = r.Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
}

TEST(Random, ShapesStayInsideTheirBounds) {
    Rng r(3);
    for (int i = 0; i < 2000; ++i) {
        // The small margin allows for rounding in the length, not for points outside.
        EXPECT_LE(glm::length(r.InsideUnitCircle()), 1.0f + 1e-6f);
        EXPECT_LE(glm::length(r.InsideUnitSphere()), 1.0f + 1e-6f);
        EXPECT_NEAR(glm::length(r.OnUnitSphere()), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(r.Rotation()), 1.0f, 1e-5f);
        const Color c = r.ColorHSV();
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(c[k], 0.0f);
            EXPECT_LE(c[k], 1.0f);
        }
    }
    // The shared generator can be put on a seed like any other.
    Random::InitState(1);
    EXPECT_EQ(Random::Shared().NextU32(), 1695105466u);
}

}  // namespace
