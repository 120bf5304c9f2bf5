/*
 * Runs and paces the frames of a scene. Each frame pumps events, applies the vsync wish and
 * surface size, chooses a backend, works out the time step, steps the scene, presents if drawn,
 * and then may sleep. The backend that was current before the step is put back afterwards.
 */
#include "platform/host/MainLoop.h"

#include "platform/core/Time.h"
#include "platform/host/Browser.h"
#include "platform/host/Screen.h"
#include "platform/render/RenderBackend.h"

namespace vornak::engine {

double FramePacer::WaitTime(double frameStart, double now, int targetFrameRate, int vSyncCount,
                            bool surfaceWaits, double displayRate) {
    double rate = 0.0;
    if (vSyncCount > 0) {
        if (surfaceWaits) return 0.0;  // the swap itself waits for the display
        // A count of 2 at 60 refreshes a second gives 30 frames a second.
        rate = displayRate / static_cast<double>(vSyncCount);
    } else if (targetFrameRate > 0) {
        rate = static_cast<double>(targetFrameRate);
    }
    if (rate <= 0.0) return 0.0;
    // Counted from the frame's start, so work already done shortens the wait: at 60 a second, a
    // frame that took 10 ms waits about 6.7 ms.
    const double wait = frameStart + 1.0 / rate - now;
    return wait > 0.0 ? wait : 0.0;
}

MainLoop::MainLoop(Host& h, Scene& s) : host(h), scene(s) {}

bool MainLoop::Frame(const LoopOptions& options) {
    const double start = host.Now();
    host.MakeCurrent();
    host.PumpEvents();
    // Leaves before the backend is switched or the frame counted, so nothing has to be undone.
    if (host.QuitRequested()) return false;

    if (appliedVSync != Application::vSyncCount) {
        appliedVSync = Application::vSyncCount;
        surfaceWaits = host.SetVSync(appliedVSync > 0);
    }
    Screen::width = host.DrawableWidth();
    Screen::height = host.DrawableHeight();
    Screen::dpi = host.Dpi();

    // The scene draws with this host's backend in its render phase.
    const bool draws = !options.Draws || options.Draws(frames + 1);
    RenderBackend& backend = draws ? host.Backend() : RenderBackend::Headless();
    RenderBackend* previous = &RenderBackend::Current();
    RenderBackend::SetCurrent(&backend);

    double dt;
    if (options.FixedDeltaTime > 0.0) {
        dt = options.FixedDeltaTime;
    } else {
        dt = lastStart < 0.0 ? 1.0 / 60.0 : start - lastStart;
        if (dt < 0.0) dt = 0.0;
    }
    // Updated even while standing still, so the paused time is not handed to the scene when focus
    // returns.
    lastStart = start;
    const bool standStill = options.PauseWhenUnfocused && !host.Focused();
    if (standStill) dt = 0.0;
    // Comes after the pause has zeroed dt, so the callback has the last word on the length.
    if (options.BeforeStep) options.BeforeStep(Time::frameCount + 1, dt);
    lastDt = dt;
    scene.Step(static_cast<float>(dt));
    ++frames;
    if (options.AfterRender) options.AfterRender(frames);
    if (draws) host.Present();
    RenderBackend::SetCurrent(previous);

    if (options.FixedDeltaTime <= 0.0) {
        const double wait = FramePacer::WaitTime(start, host.Now(), Application::targetFrameRate,
                                                 Application::vSyncCount, surfaceWaits);
        if (wait > 0.0) host.Sleep(wait);
        // Nothing moves while paused: no need to draw at full rate.
        if (standStill) host.Sleep(0.05);
    }
    return !host.QuitRequested();
}

long MainLoop::Run(const LoopOptions& options) {
#ifdef __EMSCRIPTEN__
    if (options.MaxFrames < 0) Browser::RunFrames(*this, host, options);
#endif
    // The counter runs on across calls, so MaxFrames is measured from here.
    const long first = frames;
    while (options.MaxFrames < 0 || frames - first < options.MaxFrames) {
        if (!Frame(options)) break;
    }
    return frames - first;
}

}  // namespace vornak::engine
