#pragma once
// The frame loop around a scene: pump events, step the scene with the frame time, render (the
// scene's render phase), present, then pace. Real-time mode measures the frame time and sleeps
// to honour Application::targetFrameRate and vSyncCount; fixed-dt mode steps by a constant and
// never sleeps, for deterministic runs.

#include <functional>

#include "platform/core/Scene.h"
#include "platform/host/Host.h"

namespace vornak::engine {

// When to start the next frame.
class FramePacer {
public:
    // Seconds to wait after a frame that started at `frameStart` (now is `now`), given the
    // wishes of the game. vSync > 0 wins over the target rate (as on phones); when the surface
    // cannot wait for the display itself, `displayRate` is kept by sleeping. A target of -1 (or
    // 0) with no vsync runs unpaced.
    static double WaitTime(double frameStart, double now, int targetFrameRate, int vSyncCount,
                           bool surfaceWaits, double displayRate = 60.0);
};

struct LoopOptions {
    // > 0: every frame is this many seconds long and nothing sleeps.
    double FixedDeltaTime = 0.0;
    // Stop after this many frames (-1: until quit).
    long MaxFrames = -1;
    // While the window is not focused, frames step no time at all (the game stands still and
    // picks up where it was, without a jump, when the focus comes back).
    bool PauseWhenUnfocused = false;
    // Called with the frame's number and length just before the scene steps it; may change the
    // length (replays play recorded frame times; recordings take them down).
    std::function<void(long frame, double& dt)> BeforeStep;
    // Whether the frame of this number is drawn (unset: every frame). A frame not drawn steps
    // the scene with the headless backend and is not presented: for runs that look at a few
    // frames only (pictures every so many frames).
    std::function<bool(long frame)> Draws;
    // Called after each frame was drawn (or stepped, when not drawn), before it is presented
    // (screenshots go here).
    std::function<void(long frame)> AfterRender;
};

class MainLoop {
public:
    MainLoop(Host& host, Scene& scene);
    // One frame; false once a quit was asked for.
    bool Frame(const LoopOptions& options = {});
    // Frames until quit or MaxFrames; returns the number of frames run. In the browser, a run
    // without a frame limit goes to the page's frame callback and does not return.
    long Run(const LoopOptions& options = {});
    long FrameCount() const { return frames; }
    // Length of the last frame as stepped.
    double LastDeltaTime() const { return lastDt; }
    // The next frame steps one frame's time, however long ago the last one ran (a page that
    // was hidden, where the browser ran no frames).
    void ResetClock() { lastStart = -1.0; }

private:
    Host& host;
    Scene& scene;
    long frames = 0;
    double lastStart = -1.0;
    double lastDt = 0.0;
    int appliedVSync = -1;
    bool surfaceWaits = false;
};

}  // namespace vornak::engine
