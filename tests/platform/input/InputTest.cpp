// The input layer: the queue applied once a frame, touch phases, pointer delivery to receivers,
// the window's events (fingers, mouse, space bar, focus) and positions in inches.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/host/HeadlessHost.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/PointerInput.h"
#include "platform/input/SdlInput.h"
#include "support/SceneHarness.h"

namespace vornak::engine::enginetest {
namespace {

// Writes down what reaches it, as "down 0 @x,y" / "up 0 @x,y" (canceled ups say "cancel").
class Recorder : public IPointerReceiver {
public:
    explicit Recorder(std::string n, bool accepts = true) : name(std::move(n)), accept(accepts) {}
    bool HitTest(const PointerEventData&) override { return accept; }
    void OnPointerDown(PointerEventData& e) override { Log("down", e); }
    void OnPointerUp(PointerEventData& e) override { Log(e.canceled ? "cancel" : "up", e); }
    void Log(const char* what, const PointerEventData& e) {
        log->push_back(name + " " + what + " " + std::to_string(e.pointerId) + " @" +
                       std::to_string(static_cast<int>(e.position.x)) + "," +
                       std::to_string(static_cast<int>(e.position.y)));
    }
    std::string name;
    bool accept;
    std::vector<std::string>* log = nullptr;
};

class InputLayer : public vornak::test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        savedDpi = Screen::dpi;
        savedW = Screen::width;
        savedH = Screen::height;
        pointers = &PointerInput::Of(*scene);
        a.log = b.log = &log;
    }
    void TearDown() override {
        pointers->RemoveReceiver(&a);
        pointers->RemoveReceiver(&b);
        Screen::dpi = savedDpi;
        Screen::width = savedW;
        Screen::height = savedH;
        SceneHarness::TearDown();
    }
    void Frame() { StepFrames(1); }

    PointerInput* pointers = nullptr;
    Recorder a{"a"}, b{"b"};
    std::vector<std::string> log;
    float savedDpi = 160.0f;
    int savedW = 540, savedH = 960;
};

TEST_F(InputLayer, TouchPhasesFollowTheFramesAndAPressBetweenFramesIsStillSeen) {
    pointers->AddReceiver(&a);
    const int f = Input::InjectTouchDown({10, 20});
    EXPECT_EQ(f, 0);
    EXPECT_EQ(Input::TouchCount(), 0) << "nothing changes before the frame applies the queue";
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::AnyPressed());

    Input::InjectTouchMove(f, {15, 30});
    Input::InjectTouchMove(f, {18, 35});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(8, 15));
    EXPECT_EQ(Input::GetTouch(0).rawPosition, Vector2(10, 20));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

    Input::InjectTouchUp(f);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1) << "an ended touch stays listed for the frame it ended in";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::AnyPressed());
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);

    // Down and up between two frames: both arrive, in order, in the next frame.
    const int g = Input::InjectTouchDown({100, 200});
    Input::InjectTouchUp(g, {101, 201});
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a down 0 @10,20", "a up 0 @18,35", "a down 0 @100,200",
                                             "a up 0 @101,201"}));
}

TEST_F(InputLayer, AFingerNeverCountsTwice) {
    pointers->AddReceiver(&a);
    Input::InjectTouchUp(3, {1, 1});    // never went down
    Input::InjectTouchMove(4, {1, 1});  // never went down
    Input::InjectMouseUp(0);            // not held
    const int f0 = Input::InjectTouchDown({1, 1});
    const int f1 = Input::InjectTouchDown({2, 2});
    EXPECT_EQ(f1, 1) << "the lowest free id";
    Input::InjectTouchUp(f0);
    Input::InjectTouchUp(f0);  // a second lift of the same finger
    Input::InjectMouseDown(0);
    Input::InjectMouseDown(0);  // a second press of a held button
    Frame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"a down 0 @1,1", "a down 1 @2,2", "a up 0 @1,1", "a down -1 @0,0"}));
    EXPECT_EQ(Input::InjectTouchDown({3, 3}), 0) << "a lifted finger's id is free again";

    // Every finger slot taken: the extra finger is refused with a warning, not counted.
    for (int i = 2; i < Input::MAX_TOUCHES; ++i) EXPECT_EQ(Input::InjectTouchDown({0, 0}), i);
    EXPECT_EQ(Input::InjectTouchDown({0, 0}), -1);
    EXPECT_TRUE(Log::RecentContains("already down"));
}

TEST_F(InputLayer, PressesGoToTheFirstReceiverThatTakesThemAndTheirReleasesFollow) {
    Recorder top("top", false);
    top.log = &log;
    pointers->AddReceiver(&a, 0);
    pointers->AddReceiver(&top, 10);  // asked first, refuses
    pointers->AddReceiver(&b, 5);
    Input::InjectTouchDown({5, 5});
    Frame();
    b.accept = false;  // the release still goes where the press went
    Input::InjectTouchUp(0);
    Input::InjectMouseMove({7, 8});
    Input::InjectMouseDown(0);
    Input::InjectMouseDown(1);  // other buttons are not presses on the screen
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b down 0 @5,5", "b up 0 @5,5", "a down -1 @7,8"}));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    // A receiver that goes away takes its presses with it: their releases are dropped.
    pointers->RemoveReceiver(&a);
    EXPECT_EQ(pointers->PressedOn(-1), nullptr);
    pointers->RemoveReceiver(&top);
    Input::InjectMouseUp(0);
    Frame();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputLayer, PositionsInInchesFollowTheScreenDensity) {
    Screen::dpi = 320.0f;
    EXPECT_EQ(Input::PixelsToInches({640, 960}), Vector2(2, 3));
    Screen::dpi = 0.0f;  // a display that reports nothing
    EXPECT_EQ(Input::PixelsToInches({160, 320}), Vector2(1, 2));
}

// ---- the window ----

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event MouseButtonEvent(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}
SDL_Event FocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

class WindowInput : public InputLayer {
protected:
    void SetUp() override {
        InputLayer::SetUp();
        ASSERT_TRUE(host.Start({}));
        Screen::width = 500;
        Screen::height = 1000;
        input.Attach(host);
        pointers->AddReceiver(&a);
    }
    void TearDown() override {
        input.Detach();
        Application::isFocused = true;
        InputLayer::TearDown();
    }
    // What a frame of the program does: events first, then the scene.
    void Pump() {
        host.PumpEvents();
        Frame();
    }
    HeadlessHost host;
    SdlInput input;
};

TEST_F(WindowInput, FingersMouseAndSpaceBarBecomePressesWithYUp) {
    host.Inject(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    host.Inject(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));  // reported again
    // SDL's copy of the same finger as a mouse press, and a mouse press posing as a finger.
    host.Inject(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 250, 250, SDL_TOUCH_MOUSEID));
    host.Inject(Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));
    host.Inject(Finger(SDL_FINGERMOTION, 77, 0.6f, 0.25f));
    Pump();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(300, 750));
    host.Inject(Finger(SDL_FINGERUP, 77, 0.6f, 0.3f));
    host.Inject(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 100, 900));
    host.Inject(MouseButtonEvent(SDL_MOUSEBUTTONUP, 100, 900));
    host.Inject(Key(SDL_KEYDOWN, SDLK_SPACE));
    host.Inject(Key(SDL_KEYDOWN, SDLK_SPACE, 1));  // key repeat of the held bar
    Pump();
    EXPECT_NE(input.SpaceFinger(), -1);
    host.Inject(Key(SDL_KEYUP, SDLK_SPACE));
    Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"a down 0 @250,750", "a up 0 @300,700", "a down -1 @100,100",
                                             "a up -1 @100,100", "a down 0 @250,500", "a up 0 @250,500"}));
}

TEST_F(WindowInput, LosingFocusEndsEveryHoldAndLateReleasesFindNothing) {
    host.Inject(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
    host.Inject(Key(SDL_KEYDOWN, SDLK_SPACE));
    host.Inject(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 10, 10));
    Pump();
    EXPECT_TRUE(Input::AnyPressed());
    ASSERT_EQ(log.size(), 3u);

    host.Inject(FocusLost());
    Pump();
    EXPECT_FALSE(Input::AnyPressed());
    EXPECT_EQ(std::vector<std::string>(log.begin() + 3, log.end()),
              (std::vector<std::string>{"a cancel 0 @250,500", "a cancel 1 @250,500", "a up -1 @10,990"}));

    // The releases the window missed arrive once it is back: nothing is lifted twice.
    host.Inject(Finger(SDL_FINGERUP, 9, 0.5f, 0.5f));
    host.Inject(Key(SDL_KEYUP, SDLK_SPACE));
    host.Inject(MouseButtonEvent(SDL_MOUSEBUTTONUP, 10, 10));
    Pump();
    EXPECT_EQ(log.size(), 6u);
    // And a new press works as before.
    host.Inject(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
    Pump();
    EXPECT_EQ(log.back(), "a down 0 @250,500");
}

}  // namespace
}  // namespace vornak::engine::enginetest
