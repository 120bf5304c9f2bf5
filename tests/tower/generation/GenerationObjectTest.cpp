#include <gtest/gtest.h>

#include "GenerationFixture.h"
#include "support/SceneHarness.h"
#include "tower/generation/MathUtil.h"

using namespace vornak;
using namespace vornak::engine;
using vornak::test::Box;
using vornak::test::ChainProbe;

namespace {

// The expected values are the cosine of the angle between the vectors. For {1, 1, 0} and {1, 0, 0}
// the product is 1 and the lengths are √2 and 1, giving 0.7071. A zero vector has no direction and
// must yield 0, not a division by zero.
TEST(MathUtil, GetProjectionValueComparesDirectionsOnly) {
    struct Case {
        Vector3 a, b;
        float expected;
    };
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, 0.1f}, 1.0f},     // lengths do not matter
        {{0, 0, 5}, {0, 0, -2}, -1.0f},      // opposite
        {{1, 0, 0}, {0, 3, 0}, 0.0f},        // perpendicular
        {{0, 0, 0}, {0, 0, 1}, 0.0f},        // a zero vector stays zero
        {{1, 1, 0}, {1, 0, 0}, 0.7071068f},  // 45 degrees
    };
    for (const Case& c : cases) EXPECT_NEAR(MathUtil::GetProjectionValue(c.a, c.b), c.expected, 1e-5f);
    EXPECT_NEAR(MathUtil::GetProjectionValue(Vector2(0, 4), Vector2(0, -1)), -1.0f, 1e-6f);
    EXPECT_EQ(MathUtil::GetProjectionValue(Vector2(0, 0), Vector2(3, 1)), 0.0f);
}

// Blanks are dropped only at the two ends and the rest must match as a whole. That is why a longer
// word starting with the marker fails, and so does a blank in the middle.
TEST(GenerationObject, MarkerNamesIgnoreBlanksAndCapitals) {
    EXPECT_TRUE(GenerationObject::IsMarkerName(" End ", "end"));
    EXPECT_TRUE(GenerationObject::IsMarkerName("START", "start"));
    EXPECT_TRUE(GenerationObject::IsMarkerName("\tstart\n", "start"));
    EXPECT_FALSE(GenerationObject::IsMarkerName("ending", "end"));
    EXPECT_FALSE(GenerationObject::IsMarkerName("st art", "start"));
    EXPECT_FALSE(GenerationObject::IsMarkerName("", "end"));
}

TEST(GenerationObject, DescribesMarkersAndMakesTheMissingOnesAtThePivot) {
    // Declared before the scene, so it is also destroyed after it.
    vornak::test::FreshEngine fresh;
    Scene scene;
    GameObject* box = scene.CreateGameObject("Box");
    // The box is placed away from zero to show that measurements are relative to the pivot: start
    // at 8 and end at 13 in the world still give 2 and 3.
    box->GetTransform()->SetPosition({0, 0, 10});
    auto child = [&](const char* name, float z) {
        GameObject* c = scene.CreateGameObject(name, box->GetTransform());
        c->GetTransform()->SetLocalPosition({0, 0, z});
        return c->GetTransform();
    };
    child("START", -1);
    Transform* laterStart = child("start", -2);  // a later match wins
    Transform* end = child(" End ", 3);
    GenerationObject d(box->GetTransform(), 0.5f);
    EXPECT_EQ(d.start.Get(), laterStart);
    EXPECT_EQ(d.end.Get(), end);
    EXPECT_EQ(d.appearChance, 0.5f);
    // Pivot 10 minus start 8 gives 2. Had the earlier START child at -1 been used, this would be 1
    // and the whole length 4 instead of 5.
    EXPECT_EQ(d.VectorFromStartToPivot(), Vector3(0, 0, 2));
    EXPECT_EQ(d.VectorFromPivotToEnd(), Vector3(0, 0, 3));
    EXPECT_FLOAT_EQ(d.DistanceInBetween(), 5.0f);
    EXPECT_FLOAT_EQ(d.DistanceFromStartToPivot(), 2.0f);
    EXPECT_FLOAT_EQ(d.DistanceFromPivotToEnd(), 3.0f);

    GameObject* plain = scene.CreateGameObject("Plain");
    plain->GetTransform()->SetPosition({4, 5, 6});
    GenerationObject p(plain->GetTransform(), 1.0f);
    ASSERT_TRUE(p.IsValid());
    EXPECT_EQ(p.start->GetGameObject()->Name, "start");
    EXPECT_EQ(p.end->GetGameObject()->Name, "end");
    // The new markers take over the pivot's world position, which makes the object's length zero.
    EXPECT_EQ(p.start->Position(), Vector3(4, 5, 6));
    EXPECT_EQ(p.DistanceInBetween(), 0.0f);
    // Described again (a pooled object comes back), it finds the markers it was given.
    GenerationObject again(plain->GetTransform(), 1.0f);
    EXPECT_EQ(again.start.Get(), p.start.Get());
    // Two children, not four: describing an object repeatedly must not add markers, or a recycled
    // object would gain a pair on each use.
    EXPECT_EQ(plain->GetTransform()->ChildCount(), 2);
}

TEST(GenerationObject, TemplateStandInStaysOutOfPlay) {
    vornak::test::FreshEngine fresh;
    Scene scene;
    // No scene is passed in, yet the result has a live transform to measure. A length of 4 puts
    // the pivot 2 past the start.
    GenerationObject d = GenerationObject::FromTemplate(Box("Ring", 4), 2.0f);
    ASSERT_TRUE(d.IsValid());
    EXPECT_FLOAT_EQ(d.DistanceInBetween(), 4.0f);
    EXPECT_EQ(d.VectorFromStartToPivot(), Vector3(0, 0, 2));
    EXPECT_EQ(d.Template.Name, "Ring");
    GameObject* standIn = d.transform->GetGameObject();
    EXPECT_FALSE(standIn->ActiveInHierarchy());
    // The component is off because its object is inactive in the hierarchy, so measuring a
    // template does not set its behaviour going.
    EXPECT_FALSE(standIn->GetComponent<ChainProbe>()->IsActiveAndEnabled());
    // It never turns up where the game looks for live objects.
    EXPECT_EQ(scene.FindObjectOfType<ChainProbe>(), nullptr);
}

}  // namespace
