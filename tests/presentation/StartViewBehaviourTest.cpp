// The start screen's wide view in the assembled game: it drives the camera while the start
// panel shows, stays through the dash that leaves the start screen (a held view handed over in
// a dash would jolt the ball on screen), gives way once the ball is let go, and comes back with
// the next start screen.

#include <gtest/gtest.h>

#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/vcam/CameraBrain.h"
#include "platform/vcam/VirtualCamera.h"
#include "presentation/StartViewBehaviour.h"
#include "scene/GameScene.h"
#include "support/GameSceneHarness.h"
#include "ui/StartPanel.h"

namespace vornak {
namespace {

using namespace vornak::engine;

class StartViewTest : public test::GameSceneHarness {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        Screen::width = 540;
        Screen::height = 960;
        PublisherSdk::SetPersonalisedAdsConsent(false);
        o = scene::BuildGameScene(*scene);
        StepFrames(60);
        ASSERT_NE(o.startView, nullptr);
    }
    bool Driving() const { return o.look.brain->ActiveVirtualCamera() == o.startView->View.Get(); }

    scene::GameSceneObjects o;
};

TEST_F(StartViewTest, ShowsTheStartScreenAndTheFirstDashThenGivesWayUntilTheNextStart) {
    EXPECT_TRUE(o.startPanel->IsOpened());
    EXPECT_TRUE(Driving());

    const int finger = Input::InjectTouchDown({270.0f, 400.0f});
    StepFrames(20);
    ASSERT_TRUE(o.vornak->StartedFalling);
    EXPECT_FALSE(o.startPanel->IsOpenOrOpening());
    EXPECT_TRUE(Driving()) << "the view changed in the middle of the first dash";

    // Let go, the ball dashes on to the next ring and bounces there: then the game view takes over.
    Input::InjectTouchUp(finger);
    int frames = 0;
    while (Driving() && frames < 180) {
        StepFrames(1);
        ++frames;
    }
    ASSERT_FALSE(Driving()) << "the start view never gave way";
    EXPECT_TRUE(o.look.brain->IsBlending()) << "the game view takes over with a blend, not a cut";
    // A later dash plays in the game view.
    const int again = Input::InjectTouchDown({270.0f, 400.0f});
    StepFrames(10);
    EXPECT_FALSE(Driving());
    Input::InjectTouchUp(again);

    o.vornak->RestartGame();
    StepFrames(60);
    EXPECT_TRUE(o.startPanel->IsOpened());
    EXPECT_TRUE(Driving());
}

}  // namespace
}  // namespace vornak
