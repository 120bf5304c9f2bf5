// The follow point: offset, the no-bounce rule, locked axes.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "presentation/CameraTargetBehaviour.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using namespace vornak::engine;

class CameraTargetBehaviourTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        ball = Make("Ball");
        target = Make("Camera Target")->AddComponent<CameraTargetBehaviour>();
        target->Target = ball->GetTransform();
        target->Offset = {0, 2, 0};
    }
    GameObject* ball = nullptr;
    CameraTargetBehaviour* target = nullptr;
};

TEST_F(CameraTargetBehaviourTest, WithoutBounceItOnlyGoesDownDuringPlay) {
    target->CanBounce = false;
    StepFrames(1);
    EXPECT_EQ(target->GetTransform()->Position(), Vector3(0, 0, 0));  // 2 is up from where it is
    target->UpdatePosition(true);                                     // as at a session start
    EXPECT_EQ(target->GetTransform()->Position(), Vector3(0, 2, 0));
    ball->GetTransform()->SetPosition({0, 2, 0});  // a bounce up
    StepFrames(1);
    EXPECT_EQ(target->GetTransform()->Position().y, 2.0f);
    ball->GetTransform()->SetPosition({0, -5, 0});  // falling below pulls it down at once
    StepFrames(1);
    EXPECT_EQ(target->GetTransform()->Position().y, -3.0f);
    // A new session lets it jump back up.
    ball->GetTransform()->SetPosition({0, 10, 0});
    target->UpdatePosition(true);
    EXPECT_EQ(target->GetTransform()->Position().y, 12.0f);
    // With bouncing allowed it follows up too.
    target->CanBounce = true;
    ball->GetTransform()->SetPosition({0, 11, 0});
    StepFrames(1);
    EXPECT_EQ(target->GetTransform()->Position().y, 13.0f);
}

TEST_F(CameraTargetBehaviourTest, LockedAxesKeepTheirCoordinate) {
    target->GetTransform()->SetPosition({7, 0, 9});
    target->LockX = true;
    ball->GetTransform()->SetPosition({3, -1, 4});
    StepFrames(1);
    EXPECT_EQ(target->GetTransform()->Position(), Vector3(7, 1, 4));
}

}  // namespace
}  // namespace vornak
