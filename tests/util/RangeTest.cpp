/*
 * Seeds the shared generator, draws from ranges and compares the results with a separate generator
 * started from the same seed. Because both sides must consume draws in step, the order and number
 * of calls matter as much as the values. Bounds are covered by repeated draws, and points on a
 * line by one draw shared between the axes.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Random.h"
#include "util/Range.h"

namespace vornak {
namespace {

using engine::Random;
using engine::Rng;
using engine::Vector2;
using engine::Vector3;

constexpr uint64_t SEED = 1234;

TEST(Range, IntExcludesMaxAndFloatIncludesBothEnds) {
    Random::InitState(SEED);
    RangeInt r(2, 5);
    std::set<int> seen;
    // With 2000 draws over three values, missing one is practically impossible.
    for (int i = 0; i < 2000; ++i) seen.insert(r.GetRandom());
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));

    // Equal bounds return that bound, even for ints, where the maximum is otherwise left out.
    EXPECT_EQ(RangeInt(3, 3).GetRandom(), 3);
    EXPECT_EQ(RangeFloat(1, 1).GetRandom(), 1.0f);

    RangeFloat f(-2.5f, 4.0f);
    for (int i = 0; i < 2000; ++i) {
        float v = f.GetRandom();
        ASSERT_GE(v, -2.5f);
        ASSERT_LE(v, 4.0f);
    }
}

// Every range draws from the shared generator in a fixed order, so a seed replays it exactly.
TEST(Range, DrawsFollowTheSharedGeneratorInAxisOrder) {
    const RangeVector3 r3({-1, 0, 10}, {1, 2, 20});
    const RangeVector2 r2({0, -5}, {1, 5});

    Random::InitState(SEED);
    Vector3 a = r3.GetRandom();
    Vector2 b = r2.GetRandom();
    float c = RangeFloat(0, 10).GetRandom();
    int d = RangeInt(0, 100).GetRandom();

    Rng ref(SEED);
    // Separate declarators run left to right, which fixes the draw order; constructor arguments
    // would not.
    float x = ref.Range(-1.0f, 1.0f), y = ref.Range(0.0f, 2.0f), z = ref.Range(10.0f, 20.0f);
    EXPECT_EQ(a, Vector3(x, y, z));
    float bx = ref.Range(0.0f, 1.0f), by = ref.Range(-5.0f, 5.0f);
    EXPECT_EQ(b, Vector2(bx, by));
    EXPECT_EQ(c, ref.Range(0.0f, 10.0f));
    EXPECT_EQ(d, ref.Range(0, 100));

    for (int i = 0; i < 500; ++i) {
        Vector3 v = r3.GetRandom();
        ASSERT_TRUE(v.x >= -1 && v.x <= 1 && v.y >= 0 && v.y <= 2 && v.z >= 10 && v.z <= 20);
    }
}

TEST(Range, PointOnLineUsesOneDrawForAllAxes) {
    const RangeVector3 r3({-0.1f, -0.1f, -0.1f}, {0.2f, 0.5f, 1.1f});
    // Here y runs downwards, so a share of 0.25 gives (1, 7.5).
    const RangeVector2 r2({0, 10}, {4, 0});
    Random::InitState(SEED);
    Vector3 p = r3.GetRandomPointOnLine();
    Vector2 q = r2.GetRandomPointOnLine();

    Rng ref(SEED);
    float u = ref.Value();
    EXPECT_EQ(p, r3.Min + (r3.Max - r3.Min) * u);
    float w = ref.Value();
    EXPECT_EQ(q, r2.Min + (r2.Max - r2.Min) * w);
    // Same share of the span on every axis: a point on the segment.
    float share = (p.x - r3.Min.x) / (r3.Max.x - r3.Min.x);
    EXPECT_NEAR((p.y - r3.Min.y) / (r3.Max.y - r3.Min.y), share, 1e-5f);
    EXPECT_NEAR((p.z - r3.Min.z) / (r3.Max.z - r3.Min.z), share, 1e-5f);
}

}  // namespace
}  // namespace vornak
