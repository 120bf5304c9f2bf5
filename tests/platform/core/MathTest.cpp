// Scalar helpers, rotations built from directions, and angle measures.

#include "platform/core/Math.h"
#include "platform/core/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vornak::engine;

namespace {

using vornak::engine::enginetest::Near;

// Checks the scalar, rotation, angle and colour helpers against tables of inputs with known
// results, or against properties that any right answer must have. Scalar results are compared
// directly, as each has one correct value. Rotations are judged by what they do to vectors and by
// their unit length, because a quaternion and its negative describe the same turn. The tables
// include the awkward inputs: negative values, angles across the 0/360 seam, zero vectors,
// opposite directions and empty ranges. Each test stands on its own and shares no state with the
// others.
TEST(Mathf, ScalarHelpers) {
    struct Two {
        float a, b, expected;
    };
    for (const Two& c : {Two{5.5f, 2, 1.5f}, Two{-0.5f, 2, 1.5f}, Two{4, 2, 0}, Two{-4, 2, 0},
                         Two{370, 360, 10}, Two{-10, 360, 350}, Two{0.25f, 1, 0.25f}})
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.a, c.b), c.expected) << "Repeat(" << c.a << ", " << c.b << ")";

    for (const Two& c : {Two{10, 30, 20}, Two{350, 10, 20}, Two{10, 350, -20}, Two{0, 180, 180},
                         Two{0, 190, -170}, Two{720, 0, 0}, Two{-170, 170, -20}, Two{45, -315, 0}})
        EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.expected, 1e-4f)
            << "DeltaAngle(" << c.a << ", " << c.b << ")";

    // The role of t changes with the loop: the fraction in LerpAngle, the largest step in
    // MoveTowards and the value to be placed in InverseLerp. LerpAngle results are not wrapped:
    // from 350 to 10 is +20, so halfway is 360, not 0.
    struct Three {
        float a, b, t, expected;
    };
    // LerpAngle goes the short way round and clamps t.
    for (const Three& c : {Three{350, 10, 0.5f, 360}, Three{10, 350, 0.5f, 0}, Three{0, 90, 2, 90},
                           Three{0, 90, -1, 0}, Three{170, -170, 0.25f, 175}})
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.expected, 1e-4f)
            << "LerpAngle(" << c.a << ", " << c.b << ", " << c.t << ")";

    for (const Three& c : {Three{0, 10, 3, 3}, Three{0, 10, 30, 10}, Three{5, -5, 2, 3}, Three{5, 5, 1, 5},
                           Three{9.5f, 10, 0.5f, 10}})
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.a, c.b, c.t), c.expected)
            << "MoveTowards(" << c.a << ", " << c.b << ", " << c.t << ")";

    // The result is (t - a) / (b - a) held to 0..1, which also works for falling ranges: (2.5 -
    // 10) / (0 - 10) = 0.75. An empty range such as 3 to 3 gives 0 instead of dividing by zero.
    for (const Three& c : {Three{0, 10, 5, 0.5f}, Three{10, 0, 2.5f, 0.75f}, Three{0, 10, -5, 0},
                           Three{0, 10, 15, 1}, Three{3, 3, 3, 0}})
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.t), c.expected)
            << "InverseLerp(" << c.a << ", " << c.b << ", " << c.t << ")";

    // The value climbs to 2 and then turns back, so 3 lands on 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    // Halves go to the even neighbour, so 2.5 and 3.5 round to 2 and 4.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    // Rounds towards minus infinity; a plain cast to int would give 0 here.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    struct Case {
        float from, to, smoothTime, maxSpeed;
    };
    // The last case caps the speed at 5 units per second, so 10 units take at least 2 s. The loop
    // runs 240 frames of 1/60 s, which is 4 s, and leaves time to settle.
    for (const Case& c :
         {Case{0, 10, 0.3f, INFINITY}, Case{10, -4, 0.1f, INFINITY}, Case{0, 10, 0.3f, 5.0f}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " in " << c.smoothTime);
        float x = c.from, v = 0;
        // Multiplying by the direction turns rising and falling moves into the same two checks: no
        // step backwards and no passing of the target.
        const float dir = c.to > c.from ? 1.0f : -1.0f;
        for (int i = 0; i < 240; ++i) {
            const float prev = x;
            // The velocity v is carried from call to call by reference, so it must keep its value
            // between frames and belong to one moving quantity only.
            x = Mathf::SmoothDamp(x, c.to, v, c.smoothTime, 1.0f / 60.0f, c.maxSpeed);
            ASSERT_GE((x - prev) * dir, -1e-6f) << "moved backwards at frame " << i;
            ASSERT_LE((x - c.to) * dir, 1e-6f) << "overshot at frame " << i;
            if (std::isfinite(c.maxSpeed)) {
                ASSERT_LE(std::fabs(x - prev), c.maxSpeed / 60.0f + 1e-4f);
            }
        }
        EXPECT_NEAR(x, c.to, 0.01f);
    }
    // A paused frame (no time passing) neither moves nor breaks the velocity, even at the target.
    for (float start : {3.0f, 10.0f}) {
        float v = 0;
        const float out = Mathf::SmoothDamp(start, 10, v, 0.3f, 0.0f);
        EXPECT_EQ(out, start);
        EXPECT_TRUE(std::isfinite(v));
        // Feeds the velocity from the paused frame back in. An infinite or NaN value left there by
        // a division by zero time would surface here.
        float next = Mathf::SmoothDamp(out, 10, v, 0.3f, 1.0f / 60.0f);
        EXPECT_TRUE(std::isfinite(next));
    }
}

TEST(Quat, LookRotationPointsForwardAndKeepsUp) {
    struct Case {
        Vector3 forward, up;
    };
    // No pair has forward parallel to up, since the two checks on up below need a plane spanned by
    // both. That case is tested separately after the loop. Lengths vary on purpose, as the input
    // need not be normalized.
    const Case cases[] = {{{0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}},   {{1, 1, 0}, {0, 1, 0}},
                          {{0, -1, 1}, {0, 1, 0}}, {{-3, 2, -5}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forward.x << " " << c.forward.y << " " << c.forward.z);
        const Quaternion q = Quat::LookRotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * Vec::Forward(), glm::normalize(c.forward)));
        // Up stays in the plane of forward and the wished up, on its side.
        const Vector3 up = q * Vec::Up();
        // The cross product is perpendicular to the plane of forward and up, so a zero dot product
        // means the rotated up has not tilted out of that plane.
        EXPECT_NEAR(glm::dot(up, glm::cross(c.forward, c.up)), 0.0f, 1e-4f);
        EXPECT_GT(glm::dot(up, c.up), 0.0f);
    }
    // Settles the handedness: facing +X with +Y up, right is up x forward = (0, 0, -1).
    EXPECT_TRUE(Near(Quat::LookRotation({1, 0, 0}) * Vec::Right(), {0, 0, -1}));
    // Looking straight along up still gives a proper rotation that looks there.
    const Quaternion straightUp = Quat::LookRotation({0, 1, 0}, {0, 1, 0});
    EXPECT_TRUE(Near(straightUp * Vec::Forward(), {0, 1, 0}));
    EXPECT_NEAR(glm::length(straightUp), 1.0f, 1e-5f);
    EXPECT_EQ(Quat::LookRotation({0, 0, 0}), Quat::Identity());
}

TEST(Quat, FromToRotationTakesTheShortestTurn) {
    struct Case {
        Vector3 from, to;
    };
    // Several pairs point in exactly opposite directions, where the cross product vanishes and
    // gives no axis to turn about. Any perpendicular axis will do there, so the checks look at the
    // result and the angle, not the axis.
    const Case cases[] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, -1}},    {{1, 0, 0}, {-1, 0, 0}},
                          {{0, 1, 0}, {0, 1, 0}}, {{1, 2, 3}, {-2, 0.5f, 1}}, {{0, 3, 0}, {0, -1, 0}},
                          {{2, 0, 0}, {0, 0, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << " " << c.from.y << " " << c.from.z << " to " << c.to.x
                                        << " " << c.to.y << " " << c.to.z);
        const Quaternion q = Quat::FromToRotation(c.from, c.to);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * glm::normalize(c.from), glm::normalize(c.to)));
        // Mapping one direction onto the other is not enough, as extra twist would do that too.
        // The turn must be no larger than the angle between the vectors. The tolerance is wide
        // because arc cosines lose precision near 0 and 180 degrees.
        EXPECT_NEAR(Quat::Angle(Quat::Identity(), q), Vec::Angle(c.from, c.to), 0.05f);
    }
}

TEST(Quat, AnglesBetweenRotationsAndDirections) {
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::Euler(0, 30, 0)), 30, 1e-3f);
    EXPECT_NEAR(Quat::Angle(Quat::Euler(0, 30, 0), Quat::Euler(0, -30, 0)), 60, 1e-3f);
    // The headings differ by 340 degrees one way and 20 the other; the smaller one counts.
    EXPECT_NEAR(Quat::Angle(Quat::Euler(0, 170, 0), Quat::Euler(0, -170, 0)), 20, 1e-3f);
    const Quaternion q = Quat::Euler(10, 20, 30);
    EXPECT_EQ(Quat::Angle(q, -q), 0.0f);  // the same turn
    EXPECT_NEAR(
        Quat::Angle(Quat::RotateTowards(Quat::Identity(), Quat::Euler(0, 90, 0), 30), Quat::Identity()), 30,
        1e-3f);
    // A step limit larger than the remaining angle must stop at the target and not turn past it.
    EXPECT_LT(Quat::Angle(Quat::RotateTowards(q, Quat::Identity(), 1000), Quat::Identity()), 0.01f);

    EXPECT_NEAR(Vec::Angle({1, 0, 0}, {0, 1, 0}), 90, 1e-4f);
    EXPECT_NEAR(Vec::Angle({1, 0, 0}, {-3, 0, 0}), 180, 1e-4f);
    EXPECT_EQ(Vec::Angle({0, 0, 0}, {0, 1, 0}), 0.0f);
    // Turning +X to +Z is a negative turn about +Y (a positive one takes +Z towards +X).
    EXPECT_NEAR(Vec::SignedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90, 1e-4f);
    EXPECT_NEAR(Vec::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-4f);
}

TEST(ColorTest, HsvRoundTrip) {
    // Black and the grey have no defined hue, so only the colour that comes back is compared, not
    // the values in between.
    const Color colors[] = {{1, 0, 0},          {0, 1, 0}, {0, 0, 1},         {0.2f, 0.4f, 0.6f},
                            {0.9f, 0.1f, 0.5f}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    for (const Color& c : colors) {
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        const Color back = Color::HSVToRGB(h, s, v);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], c[k], 1e-5f);
    }
    float h, s, v;
    Color::RGBToHSV({0, 0, 1}, h, s, v);
    // Hue runs from 0 to 1 rather than in degrees, so blue at 240 degrees is 240 / 360 = 2/3.
    EXPECT_NEAR(h, 2.0f / 3.0f, 1e-6f);
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2), Color::White());
}

}  // namespace
