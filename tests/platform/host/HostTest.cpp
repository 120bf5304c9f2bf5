// Hosts and the frame loop: event handling, pacing, fixed steps, the offscreen SDL window.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/MainLoop.h"
#include "platform/host/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/Renderer.h"

namespace vornak::engine::enginetest {
namespace {

// Host and loop are tested in three layers: the pacing formula on plain numbers, the loop on a
// headless host with injected events, and an SDL window with a GL context where one can be made. A
// test builds its LoopOptions here and passes them to MainLoop, which pumps the host's events,
// steps the scene, draws, and calls AfterRender with the frame's number. A positive fixed step
// makes time exact and independent of the clock, while 0 runs in real time. Application, Screen
// and Time are global, so the fixture sets what the tests rely on before each one and puts its own
// settings back afterwards.
LoopOptions Options(double fixedDt, long maxFrames = -1, std::function<void(long)> after = nullptr) {
    LoopOptions o;
    o.FixedDeltaTime = fixedDt;
    o.MaxFrames = maxFrames;
    o.AfterRender = std::move(after);
    return o;
}

// For a size change a and b are the new width and height; the focus events leave them at 0.
SDL_Event WindowEvent(Uint8 kind, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

TEST(HostPacing, WaitTimeFollowsTargetRateAndVSync) {
    struct Case {
        int target, vsync;
        bool surfaceWaits;
        double elapsed, expected;
    };
    // The frame starts at 10.0 s and the wait is what remains of its share: at 30 fps with 10 ms
    // used, 33.3 - 10 = 23.3 ms, and never below 0. A vsync count other than 0 overrides the
    // target rate, so target 30 with vsync 1 waits for 1/60 s, and vsync 2 lasts two display
    // periods, 2/60 = 1/30 s.
    const Case cases[] = {
        {-1, 0, false, 0.001, 0.0},  // unpaced
        {30, 0, false, 0.010, 1.0 / 30 - 0.010},
        {30, 0, false, 0.050, 0.0},               // already late
        {30, 1, true, 0.001, 0.0},                // the swap waits for the display
        {30, 1, false, 0.001, 1.0 / 60 - 0.001},  // no display to wait for: keep its rate
        {-1, 2, false, 0.0, 1.0 / 30},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FramePacer::WaitTime(10.0, 10.0 + c.elapsed, c.target, c.vsync, c.surfaceWaits),
                    c.expected, 1e-9)
            << c.target << "/" << c.vsync;
}

class HeadlessLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRenderGlobals();
        Application::targetFrameRate = -1;
        Application::vSyncCount = 1;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a host that
        // did not start.
        ASSERT_TRUE(host.Start({}));
    }
    void TearDown() override {
        // Restored here and not in the tests, so that a test that stops early cannot leave the
        // next one unfocused.
        Application::isFocused = true;
        Application::targetFrameRate = -1;
        Application::vSyncCount = 1;
    }
    HeadlessHost host;
    Scene scene;
};

TEST_F(HeadlessLoop, FocusResizeAndQuitAreHandledAndForwardedInOrder) {
    std::vector<Uint32> seen;
    std::vector<bool> focus;
    host.RawEvents.Add([&](const SDL_Event& e) {
        // Window events all share one type, so their subtype is recorded instead. The offset of
        // 1000 keeps these small numbers apart from the plain event types, such as SDL_FINGERDOWN
        // at 0x700.
        seen.push_back(e.type == SDL_WINDOWEVENT ? 1000u + e.window.event : e.type);
    });
    host.OnFocusChanged.Add([&](bool f) {
        focus.push_back(f);
        // The global flag must already hold the new state when listeners run, since they may read
        // it.
        EXPECT_EQ(Application::isFocused, f);
    });
    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    host.Inject(touch);
    host.Inject(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    host.Inject(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));  // reported once
    host.Inject(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 600));
    MainLoop loop(host, scene);
    EXPECT_TRUE(loop.Frame(Options(0.02)));
    // Raw listeners see the stream unfiltered, both focus losses included, while the focus
    // listeners hear of the change once.
    EXPECT_EQ(seen, (std::vector<Uint32>{SDL_FINGERDOWN, 1000u + SDL_WINDOWEVENT_FOCUS_LOST,
                                         1000u + SDL_WINDOWEVENT_FOCUS_LOST,
                                         1000u + SDL_WINDOWEVENT_SIZE_CHANGED}));
    EXPECT_EQ(focus, std::vector<bool>{false});
    EXPECT_FALSE(host.Focused());
    EXPECT_EQ(Screen::width, 300);
    EXPECT_EQ(Screen::height, 600);
    EXPECT_FLOAT_EQ(Screen::dpi, Screen::FALLBACK_DPI);

    host.Inject(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    host.Inject(quit);
    // Frame returns false once a quit has been asked for, yet the focus gain ahead of it in the
    // same batch is still delivered.
    EXPECT_FALSE(loop.Frame(Options(0.02)));
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    // Five frames are allowed, but none is run.
    EXPECT_EQ(loop.Run(Options(0.02, 5)), 0);  // quit stays asked for
}

TEST_F(HeadlessLoop, FixedStepsAreExactAndRenderThroughTheNullBackend) {
    MakeCamera(scene);
    GameObject* go = scene.CreateGameObject("Box");
    go->GetTransform()->SetPosition({0, 0, 5});
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Box());
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(Shader::LIT));
    long lastSeen = 0;
    MainLoop loop(host, scene);
    const long n = loop.Run(Options(0.02, 50, [&](long f) { lastSeen = f; }));
    EXPECT_EQ(n, 50);
    // Frames are numbered from 1, so the last callback gets 50. At 0.02 s a step, 50 frames make
    // exactly 1 s of game time, however long the run really took.
    EXPECT_EQ(lastSeen, 50);
    EXPECT_EQ(host.PresentedFrames(), 50);
    EXPECT_FLOAT_EQ(Time::time, 1.0f);
    EXPECT_EQ(Time::frameCount, 50);
    // Same scene logic as a window: the draw was made, the null device just drew nothing.
    EXPECT_EQ(scene.GetSystem<RenderSystem>().LastFrame().drawCalls, 1);
    EXPECT_TRUE(RenderBackend::Current().IsNull());
}

TEST_F(HeadlessLoop, FramesNotDrawnStepAlikeButBuildNoDrawAndAreNotPresented) {
    MakeCamera(scene);
    GameObject* go = scene.CreateGameObject("Box");
    go->GetTransform()->SetPosition({0, 0, 5});
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Box());
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(Shader::LIT));
    std::vector<long> stepped, drawn;
    LoopOptions o = Options(0.02, 9, [&](long f) {
        stepped.push_back(f);
        // This relies on a skipped frame reporting no draw calls: if the count of frame 3
        // lingered, frames 4 and 5 would be listed as drawn too.
        if (scene.GetSystem<RenderSystem>().LastFrame().drawCalls > 0) drawn.push_back(f);
    });
    o.Draws = [](long f) { return f % 3 == 0; };
    MainLoop loop(host, scene);
    EXPECT_EQ(loop.Run(o), 9);
    EXPECT_EQ(stepped, (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(drawn, (std::vector<long>{3, 6, 9}));
    EXPECT_EQ(host.PresentedFrames(), 3);
    // All nine frames advance the time, to 0.18 s, though only three were drawn and presented.
    EXPECT_FLOAT_EQ(Time::time, 9 * 0.02f);
}

TEST_F(HeadlessLoop, RealTimeFramesSleepToTheTargetRate) {
    // With vsync on, the target rate would be ignored, so it has to be 0 here.
    Application::vSyncCount = 0;
    Application::targetFrameRate = 100;
    MainLoop loop(host, scene);
    const double start = host.Now();
    loop.Run(Options(0.0, 5));
    // Five frames at 100 fps take about 0.05 s. The bounds sit a tenth lower for timer error, and
    // there is no upper bound because a busy machine may sleep longer.
    EXPECT_GE(host.Now() - start, 0.045);
    EXPECT_GT(loop.LastDeltaTime(), 0.009);
}

TEST(SdlHostOffscreen, OpensAnEs3WindowWithoutADisplay) {
    ResetRenderGlobals();
    SdlHost* host = GlHost();
    if (!host) GTEST_SKIP() << "no OpenGL ES 3.0 context can be made on this machine";
    // GL calls act on whichever context is current, so this window's is selected before anything
    // is drawn or read.
    host->MakeCurrent();
    EXPECT_TRUE(host->HasGraphics());
    EXPECT_EQ(host->DrawableWidth(), GL_WIDTH);
    EXPECT_EQ(host->DrawableHeight(), GL_HEIGHT);
    // With both hints at "0" SDL does not copy touches to mouse events or the other way round;
    // otherwise one finger could count as two presses.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
    // Only the offscreen driver is sure to have no density to report; a real display gives its
    // own, checked below just for being positive.
    if (host->VideoDriver() == "offscreen") {
        EXPECT_FLOAT_EQ(host->Dpi(), Screen::FALLBACK_DPI);
    }
    EXPECT_GT(host->Dpi(), 0.0f);
    // Events from SDL's own queue reach the listeners, and a quit is noticed.
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    user.user.code = 77;
    int got = 0;
    const EventToken t = host->RawEvents.Add([&](const SDL_Event& e) {
        // The code is checked as well as the type, so that other events in the queue are not
        // counted.
        if (e.type == SDL_USEREVENT && e.user.code == 77) ++got;
    });
    SDL_PushEvent(&user);
    host->PumpEvents();
    EXPECT_EQ(got, 1);
    // The listener captures a local, and the host is not destroyed with this test, so it must not
    // stay subscribed.
    host->RawEvents.Remove(t);
    // One frame through the loop draws into the window and presents it.
    Scene scene;
    MakeCamera(scene, Color::Green());
    MainLoop loop(*host, scene);
    std::vector<uint8_t> px;
    loop.Frame(Options(1.0 / 60, -1, [&](long) { Screenshot::Read(GL_WIDTH, GL_HEIGHT, px); }));
    ASSERT_EQ(px.size(), static_cast<size_t>(GL_WIDTH * GL_HEIGHT * 4));
    // Pixels are four bytes in RGBA order, so index 1 is the green of the first pixel, 255 from
    // the camera's background.
    EXPECT_EQ(px[1], 255);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    host->PumpEvents();
    EXPECT_TRUE(host->QuitRequested());
}

}  // namespace
}  // namespace vornak::engine::enginetest
