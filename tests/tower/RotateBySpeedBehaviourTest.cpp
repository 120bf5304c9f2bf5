// Tower rotation: the shared clock, the height phase of each ring, pausing, and the sway.

#include "tower/RotateAnimationBehaviour.h"
#include "tower/RotateBySpeedBehaviour.h"
#include "tower/TowerFixture.h"

namespace vornak::towertest {
namespace {

class RotateBySpeedBehaviourTest : public TowerFixture {
protected:
    // The object stays inactive while the fields are filled in, so activation finds Speed, axis
    // and Delay already set. Activating it earlier would start the component on its default
    // values.
    RotateBySpeedBehaviour* Rotating(float y, float speed, float axisY = 1.0f, float delay = 0.0f) {
        GameObject* go = Make("Turning");
        go->GetTransform()->SetPosition(Vector3(0.0f, y, 0.0f));
        go->SetActive(false);
        auto* r = go->AddComponent<RotateBySpeedBehaviour>();
        r->Speed = speed;
        r->axis = Vector3(0.0f, axisY, 0.0f);
        r->Delay = delay;
        go->SetActive(true);
        return r;
    }
    // Wraps the yaw into 0 to 360, so an expected value that can leave that range has to be
    // wrapped the same way before comparing.
    static float Yaw(const RotateBySpeedBehaviour* r) {
        return Mathf::Repeat(r->GetTransform()->LocalEulerAngles().y, 360.0f);
    }
};

TEST_F(RotateBySpeedBehaviourTest, YawIsTheHeightPhasePlusTheClock) {
    BuildWithoutTower();
    RotateBySpeedBehaviour* top = Rotating(0.0f, 10.0f);
    RotateBySpeedBehaviour* lower = Rotating(-5.0f, 10.0f);
    StepFrames(1);  // initialised at the end of the first frame
    // Height times 4 degrees per unit: -5 * 4 = -20.
    EXPECT_FLOAT_EQ(lower->previousAngle, -20.0f);
    segments->RotationAnimationTime = 2.0f;
    segments->RotationModifier = 0.0f;  // hold the clock still
    StepFrames(1);
    // The clock adds time * Speed * 1.9, here 2 * 10 * 1.9 = 38. The top object has phase 0 and
    // shows 38, the lower one 38 - 20 = 18.
    EXPECT_NEAR(Yaw(top), 38.0f, 1e-3f);
    EXPECT_NEAR(Yaw(lower), 18.0f, 1e-3f);
}

TEST_F(RotateBySpeedBehaviourTest, ObjectWithoutAVerticalAxisKeepsItsStartingRotation) {
    BuildWithoutTower();
    RotateBySpeedBehaviour* r = Rotating(-3.0f, 10.0f, 0.0f, 25.0f);
    StepFrames(30);
    // Had the height phase been applied, -3 * 4 = -12 would have left a yaw of 13.
    EXPECT_NEAR(Yaw(r), 25.0f, 1e-3f) << "the Delay offset stays, nothing turns";
}

TEST_F(RotateBySpeedBehaviourTest, ClockRunsOnlyWhilePlayingAndResumesWhereItStopped) {
    BuildWithoutTower();
    RotateBySpeedBehaviour* r = Rotating(-1.0f, 20.0f);
    segments->RotationModifier = 2.0f;
    // The clock need not stand at zero here, so the test measures the difference.
    const float before = segments->RotationAnimationTime;
    StepFrames(30);
    EXPECT_NEAR(segments->RotationAnimationTime - before, 2.0f * 30.0f / 60.0f, 1e-3f)
        << "at the modifier's rate";
    const float clock = segments->RotationAnimationTime;
    const float yaw = Yaw(r);

    gm->PauseGame();
    StepFrames(30);
    EXPECT_FLOAT_EQ(segments->RotationAnimationTime, clock);
    EXPECT_FLOAT_EQ(Yaw(r), yaw);
    gm->ResumeGame();
    StepFrames(1);
    EXPECT_GT(segments->RotationAnimationTime, clock);
    // The yaw follows from the clock alone, with phase -1 * 4 = -4, so a jump on resuming would
    // show up here.
    EXPECT_NEAR(Yaw(r), Mathf::Repeat(-4.0f + 20.0f * segments->RotationAnimationTime * 1.9f, 360.0f), 1e-2f);

    // Without the rotation modifier the clock runs at the frame rate.
    vm->UseRotationModifier = false;
    const float t0 = segments->RotationAnimationTime;
    StepFrames(60);
    // The modifier is still 2 but no longer counts: 60 frames add one second, not two.
    EXPECT_NEAR(segments->RotationAnimationTime - t0, 1.0f, 1e-3f);
}

TEST_F(RotateBySpeedBehaviourTest, RingsOfTheTowerTurnWithTheirTwist) {
    Build();
    StepFrames(3);
    StepFrames(30);
    std::vector<SegmentBehaviour*> rings = Rings();
    ASSERT_GE(rings.size(), 3u);
    // Any two rings differ by 4 degrees per unit of height.
    const float dy = rings[0]->GetTransform()->Position().y - rings[2]->GetTransform()->Position().y;
    // DeltaAngle gives the shortest signed turn, ring 0 minus ring 2. The clock's share cancels
    // out and only the height phase is left; a dy of 7.2 would give 28.8 degrees.
    const float d = Mathf::DeltaAngle(rings[2]->GetTransform()->EulerAngles().y,
                                      rings[0]->GetTransform()->EulerAngles().y);
    EXPECT_NEAR(d, Mathf::DeltaAngle(0.0f, 4.0f * dy), 1e-2f);
    EXPECT_GT(segments->RotationAnimationTime, 0.0f);
}

TEST_F(RotateBySpeedBehaviourTest, SwaySwingsBetweenHalfTheAmplitudeEitherWay) {
    BuildWithoutTower();
    auto* sway = Make("Sway")->AddComponent<RotateAnimationBehaviour>();
    sway->Amplitude = 40.0f;
    sway->Speed = 3.0f;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 240; ++i) {
        StepFrames(1);
        // Turns a local angle such as 340 into -20. Read straight from the Euler angle, the left
        // half of the swing could appear near 360.
        const float yaw = Mathf::DeltaAngle(0.0f, sway->GetTransform()->LocalEulerAngles().y);
        lo = std::min(lo, yaw);
        hi = std::max(hi, yaw);
    }
    // Amplitude is the full width of the swing, so 40 means 20 degrees to each side.
    EXPECT_NEAR(lo, -20.0f, 0.5f);
    EXPECT_NEAR(hi, 20.0f, 0.5f);
}

}  // namespace
}  // namespace vornak::towertest
