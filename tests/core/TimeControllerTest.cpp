/*
 * Checks the coroutine that sets the time scale, waits and then puts it back to 1, whatever it was
 * before. The type of the second argument picks the form: an int waits for frames, a float for
 * seconds of real time. An empty behaviour runs the coroutines and its count shows when they have
 * ended.
 */
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/TimeController.h"

namespace vornak {
namespace {

using engine::Time;

class Host : public engine::Behaviour {};

class TimeControllerTest : public coretest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        host = scene->CreateGameObject("Host")->AddComponent<Host>();
    }
    Host* host = nullptr;
};

TEST_F(TimeControllerTest, FramesFormHoldsForThatManyFramesThenRestoresOneNotTheLevelScale) {
    Time::timeScale = 0.80667f;  // the level's scale
    host->StartCoroutine(TimeController::TimeFreezeProcess(0.0f, 3));
    // The coroutine runs up to its first wait inside StartCoroutine, so the scale is 0 before a
    // frame passes.
    EXPECT_EQ(Time::timeScale, 0.0f);
    StepFrames(2);
    EXPECT_EQ(Time::timeScale, 0.0f);
    StepFrames(1);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
}

TEST_F(TimeControllerTest, NoFramesSetsAndResetsAtOnce) {
    host->StartCoroutine(TimeController::TimeFreezeProcess(0.2f, 0));
    // With no frames to wait for, the whole coroutine finishes inside StartCoroutine.
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
}

TEST_F(TimeControllerTest, DurationFormCountsRealTimeSoAFullFreezeStillEnds) {
    host->StartCoroutine(TimeController::TimeFreezeProcess(0.0f, 0.1f));
    StepFrames(5);  // 0.083 s
    EXPECT_EQ(Time::timeScale, 0.0f);
    // Game time stands still at scale 0, so a wait measured in it would not end.
    EXPECT_EQ(Time::time, 0.0f);
    StepFrames(2);  // 0.117 s
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(TimeControllerTest, TheFirstOfTwoOverlappingFreezesToEndRestoresOne) {
    host->StartCoroutine(TimeController::TimeFreezeProcess(0.5f, 2));
    host->StartCoroutine(TimeController::TimeFreezeProcess(0.2f, 5));
    EXPECT_EQ(Time::timeScale, 0.2f);
    // The first freeze ends here and writes 1, although the second has three frames left. The
    // second does not set 0.2 again and writes 1 once more at its end.
    StepFrames(2);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(host->RunningCoroutineCount(), 1);
    StepFrames(3);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
}

}  // namespace
}  // namespace vornak
