/*
 * Runs a child under a turned parent for a few frames and checks that one random offset lands on
 * world x at the first update and is not repeated later.
 */
#include "util/RandomizePositionBehaviour.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using namespace vornak::engine;

class RandomizePositionBehaviourTest : public test::SceneHarness {};

TEST_F(RandomizePositionBehaviourTest, ShiftsTheWorldXOnceAtItsFirstUpdate) {
    GameObject* parent = Make("Parent");
    parent->GetTransform()->SetPosition(Vector3(5, 0, 0));
    // With the parent turned, a shift along local x would show up in world z.
    parent->GetTransform()->SetRotation(Quat::Euler(0, 90, 0));
    GameObject* go = Make("Shifted", parent->GetTransform());
    go->GetTransform()->SetPosition(Vector3(1, 2, 3));
    auto* shift = go->AddComponent<RandomizePositionBehaviour>();
    shift->MinRandomPositionX = -0.5f;
    shift->MaxRandomPositionX = 0.75f;

    Random::InitState(21);
    // This is a copy, so predicting the offset does not advance the shared generator.
    Rng expected = Random::Shared();
    const float dx = expected.Range(-0.5f, 0.75f);
    EXPECT_NEAR(go->GetTransform()->Position().x, 1.0f, 1e-5f);  // not before the first update
    StepFrames(1);
    const Vector3 p = go->GetTransform()->Position();
    EXPECT_NEAR(p.x, 1.0f + dx, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
    StepFrames(5);
    EXPECT_NEAR(go->GetTransform()->Position().x, 1.0f + dx, 1e-5f);
}

}  // namespace
}  // namespace vornak
