// The settings gear: opening turns the gear and fans the sub-buttons out one shift apart;
// a press during the animation heads back from where everything stands.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "support/SceneHarness.h"
#include "ui/ButtonSettingAnimationBehaviour.h"

namespace vornak {
namespace {

using namespace vornak::engine;

// Presses a settings gear and checks where its icon and three sub-buttons stand some frames later.
// SetUp hangs them all below one root, hands them to the gear and steps a frame before any press.
// PlayAnimation works as a switch: IsOpen flips at once, while the movement runs over the
// following frames, so positions are read only after stepping.
class SettingsButtonAnimationTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        GameObject* root = Make("Settings");
        gear = root->AddComponent<ButtonSettingAnimationBehaviour>();
        icon = Make("Gear", root->GetTransform())->GetTransform();
        gear->SettingIcon = icon;
        for (int i = 0; i < 3; ++i) {
            Transform* t = Make("Sub", root->GetTransform())->GetTransform();
            subs[i] = t;
            gear->SubButtoms.push_back(t);
        }
        StepFrames(1);
    }
    // Folds the angle into -180 to 180, so 359.99 reads as -0.01 and passes for home. At half a
    // turn either sign can come out, hence the abs in the checks.
    float Angle() const { return std::remainder(icon->LocalEulerAngles().z, 360.0f); }

    ButtonSettingAnimationBehaviour* gear = nullptr;
    Transform* icon = nullptr;
    Transform* subs[3] = {};
};

TEST_F(SettingsButtonAnimationTest, OpensToTheShiftsAndClosesBack) {
    EXPECT_FLOAT_EQ(gear->time, 1.0f);
    EXPECT_FLOAT_EQ(gear->shift, 130.0f);
    gear->PlayAnimation();
    EXPECT_TRUE(gear->IsOpen);
    // The animation lasts 1 s, or 60 frames; 70 leave a margin.
    StepFrames(70);
    // Sub-button i ends at (i + 1) * 130, so the third stands at 390.
    EXPECT_NEAR(subs[0]->LocalPosition().x, 130.0f, 1e-3f);
    EXPECT_NEAR(subs[1]->LocalPosition().x, 260.0f, 1e-3f);
    EXPECT_NEAR(subs[2]->LocalPosition().x, 390.0f, 1e-3f);
    EXPECT_NEAR(std::abs(Angle()), 180.0f, 1e-2f);
    gear->PlayAnimation();
    EXPECT_FALSE(gear->IsOpen);
    StepFrames(70);
    for (Transform* t : subs) EXPECT_NEAR(t->LocalPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(std::abs(Angle()), 0.0f, 1e-2f);
}

TEST_F(SettingsButtonAnimationTest, ASecondPressReversesFromWhereTheyStand) {
    gear->PlayAnimation();
    StepFrames(20);
    const float reached = subs[2]->LocalPosition().x;
    ASSERT_GT(reached, 0.0f);
    ASSERT_LT(reached, 390.0f);
    gear->PlayAnimation();
    StepFrames(1);
    // Heading back: no jump out to the open place, nor straight home.
    const float next = subs[2]->LocalPosition().x;
    EXPECT_LT(next, reached);
    // One frame may take back less than half of the way; a button that snapped home would be at 0.
    EXPECT_GT(next, reached * 0.5f);
    StepFrames(70);
    for (Transform* t : subs) EXPECT_NEAR(t->LocalPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(std::abs(Angle()), 0.0f, 1e-2f);
    EXPECT_FALSE(gear->IsOpen);
}

}  // namespace
}  // namespace vornak
