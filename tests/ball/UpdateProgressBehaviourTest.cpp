// The progress feed: the bar grows with the descent below the level's top, a death adds the
// depth reached plus one, the finish adds the whole level, and a new level's height counts from
// the next session on.

#include "ball/UpdateProgressBehaviour.h"

#include <gtest/gtest.h>

#include "BreakerFixture.h"

namespace vornak::balltest {
namespace {

class UpdateProgressTest : public BreakerFixture {
protected:
    void Start() {
        BuildAndStart([&] {
            lm->LevelProgressRequirements = {{1, 50.0f}, {2, 80.0f}};
            feed = ball->AddComponent<UpdateProgressBehaviour>();
        });
    }
    void MoveBall(float y) { ball->GetTransform()->SetPosition(Vector3(0.0f, y, 0.0f)); }

    UpdateProgressBehaviour* feed = nullptr;
};

TEST_F(UpdateProgressTest, BarGrowsWithTheDescentAndNeverBack) {
    Start();
    EXPECT_FLOAT_EQ(feed->requiredProgress, 50.0f);
    // Before the first touch the bar is not fed, whatever the ball does.
    MoveBall(-20.0f);
    Frame();
    EXPECT_EQ(feed->previousProgress, 0.0f);

    vm->StartFalling();
    MoveBall(-10.0f);
    Frame();
    EXPECT_FLOAT_EQ(feed->previousProgress, 0.2f);
    // A bounce up after a dash does not move it back.
    MoveBall(-5.0f);
    Frame();
    EXPECT_FLOAT_EQ(feed->previousProgress, 0.2f);
    MoveBall(-25.0f);
    Frame();
    EXPECT_FLOAT_EQ(feed->previousProgress, 0.5f);
}

TEST_F(UpdateProgressTest, DeathAddsTheDepthPlusOneAndTheFinishTheWholeLevel) {
    Start();
    vm->StartFalling();
    MoveBall(-10.0f);
    Frame();
    const float before = lm->Progress();
    vm->Die(ball->GetTransform()->Position());
    EXPECT_FLOAT_EQ(lm->Progress() - before, 11.0f);

    vm->Revive();
    lm->ResetProgressByLevel();
    const float atTop = lm->Progress();
    vm->CompleteLevel();
    EXPECT_FLOAT_EQ(lm->Progress() - atTop, 50.0f);
}

TEST_F(UpdateProgressTest, NewLevelHeightCountsFromTheNextSession) {
    Start();
    vm->StartFalling();
    vm->CompleteLevel();
    Frame(70);
    vm->GoToNextLevel();
    ASSERT_EQ(lm->Level(), 2);
    EXPECT_FLOAT_EQ(feed->requiredProgress, 80.0f);
    EXPECT_EQ(feed->previousProgress, 0.0f);

    // The classic transition rebuilds the tower at the top: depth counts from there again.
    Time::timeScale = 1.0f;
    vm->StartFalling();
    MoveBall(-8.0f);
    Frame();
    EXPECT_FLOAT_EQ(feed->previousProgress, 0.1f);
}

}  // namespace
}  // namespace vornak::balltest
