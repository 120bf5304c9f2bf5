// The other ball models' controllers in the assembled game: the rolling ball's held-finger
// arming and its crystal pick-up, the jackhammer's states, the extra pull.

#include <gtest/gtest.h>

#include "ball/ExtraGravityBehaviour.h"
#include "ball/JackhammerBehaviour.h"
#include "ball/RollingBehaviour.h"
#include "ball/SegmentBreakerBehaviour.h"
#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/InputPanel.h"
#include "core/VornakManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/physics/Rigidbody.h"
#include "scene/GameScene.h"
#include "shop/ShopPanel.h"
#include "support/GameSceneHarness.h"

namespace vornak {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Builds the whole game, puts one ball model on through the shop panel and drives it through the
// input panel's events, stepping frames in between to let it react. Select comes before Press and
// Release in a test, because it fills the scene objects through which they reach the panel. The
// extra pull needs no game and is tried on a bare body in the harness's scene.
class AlternativeControllersTest : public test::GameSceneHarness {
protected:
    // Returns the skin that the shop panel made last. A refused model is only an EXPECT here,
    // since gtest's ASSERT macros need a function that returns void; callers therefore check the
    // result for null before they use it.
    GameObject* Select(const char* model) {
        engine::Screen::width = 540;
        engine::Screen::height = 960;
        o = scene::BuildGameScene(*scene);
        StepFrames(2);
        EXPECT_TRUE(o.shopPanel->SetMesh(model));
        StepFrames(2);
        return o.shopPanel->LastSkin.Get();
    }
    // Raises the panel's event directly, so no screen position or hit test decides whether the
    // press arrives.
    void Press() { o.inputPanel->OnInputStart.Invoke(Vector2(0.0f)); }
    void Release() { o.inputPanel->OnInputEnd.Invoke(Vector2(0.0f)); }

    scene::GameSceneObjects o;
};

TEST_F(AlternativeControllersTest, RollingBallArmsTheBreakerOnlyAfterTheFingerIsHeldLongEnough) {
    GameObject* ball = Select("Rolling");
    ASSERT_NE(ball, nullptr);
    auto* rolling = ball->GetComponent<RollingBehaviour>();
    auto* breaker = ball->GetComponent<SegmentBreakerBehaviour>();
    ASSERT_TRUE(rolling && breaker);
    // Pinned so that the first hold, 30 frames or 0.5 s, falls short of it and the second passes
    // it.
    rolling->BreakingDelay = 1.0f;
    StepFrames(30);
    // Arming is what is watched here, not what the armed probe then meets.
    breaker->SetEnabled(false);

    Press();
    StepFrames(30);  // 0.5 s
    Release();
    // At time scale 1 this ends 1.5 s after the press, past the delay, so a countdown that
    // outlived the release would show up in the check.
    StepFrames(60);
    EXPECT_FALSE(breaker->ShouldContinueBreaking) << "released before the delay: never armed";

    Press();
    // A second of game time, which the level's time scale may stretch.
    const float scale = engine::Time::timeScale;
    // At a time scale of 0.5 this gives 60 / 0.5 + 3 = 123 frames; the 3 spare ones carry the hold
    // past the delay. A scale of zero counts as 1, which avoids the division by zero.
    StepFrames(static_cast<int>(60.0f / (scale > 0.0f ? scale : 1.0f)) + 3);
    EXPECT_TRUE(breaker->ShouldContinueBreaking);
    Release();
    // No frame is stepped after the release: disarming has to happen within the event itself.
    EXPECT_FALSE(breaker->ShouldContinueBreaking);
}

TEST_F(AlternativeControllersTest, RollingBallSwitchesCrystalsOffAndLeavesThePowerup) {
    GameObject* ball = Select("Rolling");
    ASSERT_NE(ball, nullptr);
    auto* rolling = ball->GetComponent<RollingBehaviour>();
    GameObject* group = Make("Group");
    GameObject* slotA = Make("A", group->GetTransform());
    GameObject* crystalA = Make("Crystal A", slotA->GetTransform());
    crystalA->Tag = "Diamond";
    GameObject* slotB = Make("B", group->GetTransform());
    Make("Crystal B", slotB->GetTransform())->Tag = "Diamond";
    GameObject* slotP = Make("P", group->GetTransform());
    Make("Powerup", slotP->GetTransform())->Tag = "Powerup";
    const int before = o.diamonds->DiamondsToAdd;

    // Only crystal A is handed over, yet B in the neighbouring slot is taken too, which makes the
    // count before + 2.
    rolling->PickupDiamond(crystalA->GetTransform());
    StepFrames(1);
    EXPECT_EQ(o.diamonds->DiamondsToAdd, before + 2);
    // Kept in their pooled ring, switched off; the powerup is not a crystal.
    ASSERT_EQ(group->GetTransform()->ChildCount(), 3);
    EXPECT_FALSE(slotA->ActiveSelf());
    EXPECT_FALSE(slotB->ActiveSelf());
    EXPECT_TRUE(slotP->ActiveSelf());
    rolling->PickupDiamond(crystalA->GetTransform());
    EXPECT_EQ(o.diamonds->DiamondsToAdd, before + 2) << "taken crystals are not counted twice";
}

TEST_F(AlternativeControllersTest, JackhammerHammersWhileHeldAndComesBackAfterADeath) {
    GameObject* ball = Select("Jackhammer");
    ASSERT_NE(ball, nullptr);
    auto* hammer = ball->GetComponentInChildren<JackhammerBehaviour>();
    ASSERT_NE(hammer, nullptr);
    engine::Animator* animator = hammer->Animator.Get();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    Press();
    StepFrames(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Fall"));
    Release();
    StepFrames(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    engine::Transform* model = hammer->GetTransform();
    ASSERT_GT(model->ChildCount(), 0);
    // The handlers are called directly and checked with no frame between, so both must act at
    // once: the model's first child goes off at death, then comes back with the animator in Idle.
    hammer->OnDie(Vector3(0.0f));
    EXPECT_FALSE(model->GetChild(0)->GetGameObject()->ActiveSelf());
    hammer->OnGameAwake();
    EXPECT_TRUE(model->GetChild(0)->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AlternativeControllersTest, ExtraGravityPullsItsBodyDown) {
    GameObject* body = Make("Body");
    auto* rb = body->AddComponent<engine::Rigidbody>();
    // With the world's gravity off, the behaviour's force is the only pull on the body.
    rb->SetUseGravity(false);
    body->AddComponent<ExtraGravityBehaviour>();
    StepFrames(30);
    // 30 N on 1 kg for half a second.
    EXPECT_NEAR(rb->Velocity().y, -15.0f, 1.0f);
}

}  // namespace
}  // namespace vornak
