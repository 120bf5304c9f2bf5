// The input panel in both variants: events in order, positions in inches, the followed touch,
// swipes of the framework variant, and the input manager's lookup.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/InputManager.h"
#include "core/InputPanel.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "support/SceneHarness.h"

namespace vornak::test {
namespace {

using engine::Input;
using engine::Vector2;

// At 320 dots per inch a pixel position divided by 320 gives inches, so {640, 960} is reported as
// 2,3. The expected strings in the tests depend on this value.
class InputPanelTest : public SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        savedDpi = engine::Screen::dpi;
        engine::Screen::dpi = 320.0f;
    }
    void TearDown() override {
        // Screen::dpi is static and outlives the test, so the saved value has to go back or later
        // tests would measure with 320.
        SceneHarness::TearDown();
        engine::Screen::dpi = savedDpi;
    }

    // Works for both panel variants because they share InputPanelBase. Listeners go on before the
    // frame is stepped, so nothing raised while opening would be missed.
    template <typename P>
    P* MakePanel() {
        P* p = Make("Input Panel")->AddComponent<P>();
        Listen(*p);
        StepFrames(1);  // the panel package opens it
        return p;
    }
    void Listen(InputPanelBase& p) {
        auto at = [this](const char* what) {
            // The inner lambda outlives Listen, so it copies the pointer instead of referring to
            // the local. That is sound for string literals, which last for the whole program.
            return [this, what](Vector2 v) { log.push_back(std::string(what) + Fmt(v)); };
        };
        p.OnInputStart.Add(at("start"));
        p.OnInputEnd.Add(at("end"));
        p.OnTap.Add(at("tap"));
        p.OnInputMove.Add(at("move"));
        p.OnSwipeLeft.Add([this] { log.push_back("left"); });
        p.OnSwipeRight.Add([this] { log.push_back("right"); });
        p.OnSwipeUp.Add([this] { log.push_back("up"); });
        p.OnSwipeDown.Add([this] { log.push_back("down"); });
    }
    static std::string Fmt(Vector2 v) {
        char b[48];
        // Three significant digits hide float noise from the division by dpi: 19.2 / 320 prints as
        // 0.06.
        std::snprintf(b, sizeof b, " %.3g,%.3g", v.x, v.y);
        return b;
    }

    std::vector<std::string> log;
    float savedDpi = 160.0f;
};

TEST_F(InputPanelTest, APressAndReleaseRaiseStartEndAndTapInInches) {
    auto* p = MakePanel<InputPanel>();
    EXPECT_TRUE(p->IsOpened());
    const int f = Input::InjectTouchDown({640, 960});
    StepFrames(1);
    EXPECT_TRUE(p->isInputActive);
    EXPECT_EQ(p->startingInputPosition, Vector2(2, 3));
    EXPECT_EQ(p->previousInputPosition, Vector2(2, 3));
    Input::InjectTouchMove(f, {960, 960});
    StepFrames(3);  // the game's variant reports no movement
    Input::InjectTouchUp(f);
    StepFrames(1);
    EXPECT_FALSE(p->isInputActive);
    EXPECT_EQ(log, (std::vector<std::string>{"start 2,3", "end 3,3", "tap 3,3"}));

    // Without a touch the mouse is the pointer.
    log.clear();
    // Press and release arrive within one frame, and the panel still raises start, end and tap in
    // that order.
    Input::InjectMouseMove({320, 320});
    Input::InjectMouseDown(0);
    Input::InjectMouseUp(0);
    StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start 1,1", "end 1,1", "tap 1,1"}));
}

TEST_F(InputPanelTest, EveryFingerStartsAndEndsAHoldAndTheFirstTouchIsReported) {
    MakePanel<InputPanel>();
    const int first = Input::InjectTouchDown({320, 320});
    StepFrames(1);
    // The second finger lies at 3,2 inches, yet its start, end and tap report 1,1, the place of
    // the first touch. Each release raises its own end and tap.
    const int second = Input::InjectTouchDown({960, 640});
    StepFrames(1);
    Input::InjectTouchUp(second);
    StepFrames(1);
    Input::InjectTouchUp(first);
    StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start 1,1", "start 1,1", "end 1,1", "tap 1,1", "end 1,1",
                                             "tap 1,1"}));
}

TEST_F(InputPanelTest, AClosedOrDisabledPanelTakesNoPresses) {
    auto* p = MakePanel<InputPanel>();
    p->Close();
    Input::InjectTouchDown({1, 1});
    StepFrames(1);
    EXPECT_TRUE(log.empty());
    Input::InjectTouchUp(0);
    p->Open();
    p->SetEnabled(false);
    Input::InjectTouchDown({1, 1});
    StepFrames(1);
    EXPECT_TRUE(log.empty());
    p->SetEnabled(true);
    Input::InjectTouchUp(0);
    Input::InjectTouchDown({1, 1});
    StepFrames(1);
    // The single entry is the start of the last press. Nothing from the two ignored presses is
    // delivered late.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(InputPanelTest, FrameworkVariantReportsMovesAndOneSwipePerDirection) {
    auto* p = MakePanel<framework::InputPanel>();
    // A move event carries the change since the previous frame, not the position. The frame of the
    // press already reports one, hence "move 0,0".
    const int f = Input::InjectTouchDown({0, 0});
    StepFrames(1);
    // 0.15 inch right and 0.12 inch up, in three steps.
    Input::InjectTouchMove(f, {16, 0});
    StepFrames(1);
    Input::InjectTouchMove(f, {32, 19.2f});
    StepFrames(1);
    Input::InjectTouchMove(f, {48, 38.4f});
    StepFrames(1);
    // The finger is now 0.2 inch below where it began, past the 0.1 threshold, yet no "down"
    // follows the earlier "up". The move is measured from the last frame: (0 - 48) / 320 = -0.15
    // and (-64 - 38.4) / 320 = -0.32.
    Input::InjectTouchMove(f, {0, -64});  // back and down: no second swipe in this press
    StepFrames(1);
    Input::InjectTouchUp(f);
    StepFrames(1);
    EXPECT_FALSE(p->isInputActive);
    // Both thresholds are crossed in the same frame (0.1 is not past 0.1), so both swipes come.
    EXPECT_EQ(log,
              (std::vector<std::string>{"start 0,0", "move 0,0", "move 0.05,0", "move 0.05,0.06",
                                        "move 0.05,0.06", "right", "up", "move -0.15,-0.32", "end 0,-0.2"}));

    // A diagonal past both thresholds in one frame raises both swipes in that frame.
    log.clear();
    // A new press makes swipes possible again. Here -64 / 320 = -0.2 on both axes.
    const int g = Input::InjectTouchDown({0, 0});
    StepFrames(1);
    Input::InjectTouchMove(g, {-64, -64});
    StepFrames(1);
    Input::InjectTouchUp(g);
    StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start 0,0", "move 0,0", "move -0.2,-0.2", "left", "down",
                                             "end -0.2,-0.2"}));
}

TEST_F(InputPanelTest, InputManagerHoldsTheFrameworkPanel) {
    Make("Game Input")->AddComponent<InputPanel>();
    // The game's panel was created first, so the lookup must go by type and not by order of
    // creation.
    auto* framework = Make("Framework Input")->AddComponent<framework::InputPanel>();
    auto* manager = InputManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->InputPanel.Get(), framework);
}

}  // namespace
}  // namespace vornak::test
