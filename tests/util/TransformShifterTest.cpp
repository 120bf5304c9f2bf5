/*
 * Lets shifter components change an object's position, rotation or scale at the first frame, then
 * works out the expected transform independently. The fixture seeds the shared generator before
 * each test; where offsets are random, the check starts its own generator from that seed and draws
 * in the same order. The rotation and scale loops and the manual shifts seed again first, since
 * one extra draw would move every later value.
 */
#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "support/SceneHarness.h"
#include "util/TransformPRSShifter.h"
#include "util/TransformPositionShifter.h"
#include "util/TransformRotationShifter.h"
#include "util/TransformScaleShifter.h"

namespace vornak {
namespace {

using engine::Quaternion;
using engine::Random;
using engine::Rng;
using engine::Space;
using engine::Vector3;
namespace Quat = engine::Quat;

constexpr uint64_t SHIFTER_SEED = 77;

// Named locals pin the order to x, y, z. This must mirror a shifter's own three draws, so
// reordering these lines breaks the tests that use it.
Vector3 Draw3(Rng& r, const RangeVector3& range) {
    float x = r.Range(range.Min.x, range.Max.x);
    float y = r.Range(range.Min.y, range.Max.y);
    float z = r.Range(range.Min.z, range.Max.z);
    return {x, y, z};
}

// Compares the angle between the two, as q and -q describe the same rotation but would fail a
// comparison by component.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    EXPECT_LT(Quat::Angle(a, b), 0.01f);
}

class TransformShifterTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        // Seeding comes after the harness set-up, so draws made there cannot disturb the sequence.
        Random::InitState(SHIFTER_SEED);
    }
};

TEST_F(TransformShifterTest, ShiftsOnceAtTheFirstFrameAndRemovesItself) {
    auto* go = Make("Piece");
    go->GetTransform()->SetLocalPosition({0, 5, 0});
    auto* shifter = go->AddComponent<TransformPositionShifter>();
    const RangeVector3 range({-1, 0, -1}, {1, 0, 1});
    shifter->range = range;
    EXPECT_EQ(go->GetTransform()->LocalPosition(), Vector3(0, 5, 0));  // nothing before the frame

    StepFrames(1);
    Rng ref(SHIFTER_SEED);
    // The shifter is gone after its frame: only copies of its settings may be read here.
    Vector3 expected = Vector3(0, 5, 0) + Draw3(ref, range);
    Vector3 p = go->GetTransform()->LocalPosition();
    EXPECT_EQ(p, expected);
    EXPECT_LE(std::fabs(p.x), 1.0f);
    EXPECT_LE(std::fabs(p.z), 1.0f);
    EXPECT_EQ(p.y, 5.0f);
    EXPECT_EQ(go->GetComponent<TransformPositionShifter>(), nullptr);  // the object stays

    // Switching the object off and on and running more frames gives a leftover shifter the chance
    // to act again; the position must not move.
    go->SetActive(false);
    go->SetActive(true);
    StepFrames(3);
    EXPECT_EQ(go->GetTransform()->LocalPosition(), expected);
}

TEST_F(TransformShifterTest, SwitchesOffLeaveTheShifterForManualShifts) {
    auto* go = Make();
    auto* noStart = go->AddComponent<TransformPositionShifter>();
    noStart->shiftOnStart = false;
    noStart->range = RangeVector3({1, 1, 1}, {2, 2, 2});
    auto* keep = Make()->AddComponent<TransformScaleShifter>();
    keep->autoDestroyOnshift = false;
    // Equal bounds make the offset 0.5 whatever is drawn, so the scale goes from 1 to 1.5 at start
    // and to 2 after the manual shift.
    keep->range = RangeVector3({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f});
    StepFrames(2);
    EXPECT_EQ(go->GetTransform()->LocalPosition(), Vector3(0));
    ASSERT_EQ(go->GetComponent<TransformPositionShifter>(), noStart);
    EXPECT_EQ(keep->GetTransform()->LocalScale(), Vector3(1.5f));  // shifted at start only
    ASSERT_EQ(keep->GetGameObject()->GetComponent<TransformScaleShifter>(), keep);

    // Every further call adds a new offset to the current value.
    Random::InitState(SHIFTER_SEED);
    noStart->Shift();
    noStart->Shift();
    // This comes after both position shifts, so its draws cannot fall between the ones replayed
    // below.
    keep->Shift();
    Rng ref(SHIFTER_SEED);
    Vector3 first = Draw3(ref, noStart->range);
    Vector3 second = Draw3(ref, noStart->range);
    EXPECT_EQ(go->GetTransform()->LocalPosition(), first + second);
    EXPECT_EQ(keep->GetTransform()->LocalScale(), Vector3(2.0f));
}

TEST_F(TransformShifterTest, PositionInLocalOrWorldSpace) {
    for (bool local : {true, false}) {
        SCOPED_TRACE(local);
        auto* parent = Make("Parent");
        parent->GetTransform()->SetPosition({10, 0, 0});
        parent->GetTransform()->SetRotation(Quat::Euler(0, 90, 0));
        // The turn and the scale keep the two spaces apart: one unit along local z is two units
        // along the world x axis.
        parent->GetTransform()->SetLocalScale(Vector3(2));
        auto* child = Make("Child", parent->GetTransform());
        child->GetTransform()->SetLocalPosition({1, 0, 0});
        const Vector3 localBefore = child->GetTransform()->LocalPosition();
        const Vector3 worldBefore = child->GetTransform()->Position();
        auto* shifter = child->AddComponent<TransformPositionShifter>();
        shifter->local = local;
        shifter->range = RangeVector3({0, 0, 1}, {0, 0, 1});
        StepFrames(1);
        if (local) {
            EXPECT_EQ(child->GetTransform()->LocalPosition(), localBefore + Vector3(0, 0, 1));
        } else {
            Vector3 w = child->GetTransform()->Position();
            // World coordinates pass through the parent's rotation and scale, so this check allows
            // for rounding.
            EXPECT_NEAR(glm::length(w - (worldBefore + Vector3(0, 0, 1))), 0.0f, 1e-5f);
        }
    }
}

TEST_F(TransformShifterTest, RotationAboutOwnOrWorldAxes) {
    // A start other than identity is needed, because with identity both products below would be
    // equal.
    const Quaternion start = Quat::Euler(30, 45, 0);
    for (Space space : {Space::Self, Space::World}) {
        SCOPED_TRACE(space == Space::Self ? "self" : "world");
        Random::InitState(SHIFTER_SEED);
        auto* go = Make();
        go->GetTransform()->SetRotation(start);
        auto* shifter = go->AddComponent<TransformRotationShifter>();
        shifter->space = space;
        const RangeVector3 range({-30, -180, -10}, {30, 180, 10});
        shifter->range = range;
        StepFrames(1);
        Rng ref(SHIFTER_SEED);
        Quaternion delta = Quat::Euler(Draw3(ref, range));
        // The right-hand factor acts first, so start * delta turns about the object's own axes and
        // delta * start about the world's.
        ExpectSameRotation(go->GetTransform()->Rotation(),
                           space == Space::Self ? start * delta : delta * start);
    }
}

TEST_F(TransformShifterTest, ScaleUniformlyAlongTheRangeOrPerAxis) {
    const RangeVector3 range({-0.1f, -0.1f, -0.1f}, {0.2f, 0.2f, 0.2f});
    for (bool uniform : {true, false}) {
        SCOPED_TRACE(uniform);
        Random::InitState(SHIFTER_SEED);
        auto* go = Make();
        go->GetTransform()->SetLocalScale({1, 2, 3});
        auto* shifter = go->AddComponent<TransformScaleShifter>();
        shifter->uniformScaling = uniform;
        shifter->range = range;
        StepFrames(1);
        Rng ref(SHIFTER_SEED);
        // Uniform scaling takes one draw for the whole offset: 0.5 gives 0.05 on each axis, so (1,
        // 2, 3) becomes (1.05, 2.05, 3.05). Per-axis scaling takes three.
        Vector3 offset = uniform ? range.Min + (range.Max - range.Min) * ref.Value() : Draw3(ref, range);
        Vector3 s = go->GetTransform()->LocalScale();
        EXPECT_EQ(s, Vector3(1, 2, 3) + offset);
        // Uniform: every axis grows by the same amount; else the axes go their own ways.
        EXPECT_EQ(std::fabs((s.y - 2) - (s.x - 1)) < 1e-6f, uniform);
        EXPECT_EQ(std::fabs((s.z - 3) - (s.x - 1)) < 1e-6f, uniform);
    }
}

TEST_F(TransformShifterTest, CombinedShifterDrawsPositionThenRotationThenScale) {
    auto* go = Make();
    auto* prs = go->AddComponent<TransformPRSShifter>();
    const RangeVector3 pos({-1, -1, -1}, {1, 1, 1}), rot({0, -90, 0}, {0, 90, 0}),
        scale({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    prs->positionRange = pos;
    prs->rotationRange = rot;
    prs->localScaleRange = scale;
    StepFrames(1);

    // Seven draws are replayed: three for position, three for rotation and a single share for
    // scale. Another order would give the parts the wrong values.
    Rng ref(SHIFTER_SEED);
    Vector3 offset = Draw3(ref, pos);
    Vector3 euler = Draw3(ref, rot);
    float u = ref.Value();
    auto* t = go->GetTransform();
    EXPECT_EQ(t->LocalPosition(), offset);
    ExpectSameRotation(t->LocalRotation(), Quat::Euler(euler));
    EXPECT_EQ(t->LocalScale(), Vector3(1) + scale.Min + (scale.Max - scale.Min) * u);
    EXPECT_EQ(go->GetComponent<TransformPRSShifter>(), nullptr);
}

}  // namespace
}  // namespace vornak
