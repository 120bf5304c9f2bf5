#include "platform/host/SdlHost.h"

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "platform/core/DriverCall.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/Screen.h"
#include "platform/render/GlBackend.h"

namespace vornak::engine {

SdlHost::SdlHost() = default;

#ifdef __EMSCRIPTEN__
namespace {
// A hidden page is a window without focus, at once: the browser runs no frame while the page
// is hidden, so waiting for the next one to notice would leave the sound playing.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void* host) {
    static_cast<SdlHost*>(host)->PageVisibilityChanged(!e->hidden);
    return EM_FALSE;
}
}  // namespace
#endif

void SdlHost::PageVisibilityChanged(bool visible) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = visible ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = window ? SDL_GetWindowID(window) : 0;
    Dispatch(e);
}

SdlHost::~SdlHost() {
    Shutdown();
}

bool SdlHost::Start(const HostConfig& config) {
    if (window) return true;
    // The game reads touches and the mouse separately; SDL must not fake one from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Warningf("The window cannot be opened ({}); nothing will be drawn", SDL_GetError());
        return false;
    }
    videoInitialised = true;
    if (const char* d = SDL_GetCurrentVideoDriver()) videoDriver = d;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.Hidden) flags |= SDL_WINDOW_HIDDEN;
    window = SDL_CreateWindow(config.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(1, config.Width), std::max(1, config.Height), flags);
    if (!window) {
        Log::Warningf("The window cannot be created ({}); nothing will be drawn", SDL_GetError());
        Shutdown();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::Warningf("No OpenGL ES 3.0 context ({}); nothing will be drawn", SDL_GetError());
        Shutdown();
        return false;
    }
    SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
    backend = std::make_unique<GlBackend>();
    rendererName = backend->RendererName();
    RenderBackend::SetCurrent(backend.get());
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    Screen::width = drawableWidth;
    Screen::height = drawableHeight;
    QueryDpi();
    SetVSync(Application::vSyncCount > 0);
    focused = true;
    Application::isFocused = true;
    quitRequested = false;
#ifdef __EMSCRIPTEN__
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibilityChange);
#endif
    Log::Infof("Window {}x{} on {} ({}, {})", drawableWidth, drawableHeight, videoDriver, rendererName,
               backend->Version());
    return true;
}

void SdlHost::Shutdown() {
#ifdef __EMSCRIPTEN__
    if (window) emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
#endif
    if (backend) {
        if (&RenderBackend::Current() == backend.get()) RenderBackend::SetCurrent(nullptr);
        backend.reset();
    }
    if (context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
        context = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (videoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoInitialised = false;
    }
}

void SdlHost::QueryDpi() {
    dpi = Screen::FALLBACK_DPI;
#ifdef __EMSCRIPTEN__
    // Browsers say nothing of the display's density; a CSS pixel is about one 160-dpi dot on
    // phones, and the device pixel ratio says how many dots make one.
    dpi = Screen::FALLBACK_DPI * static_cast<float>(emscripten_get_device_pixel_ratio());
    Screen::dpi = dpi;
    return;
#endif
    if (window) {
        float ddpi = 0, hdpi = 0, vdpi = 0;
        const int display = SDL_GetWindowDisplayIndex(window);
        if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) == 0 && ddpi > 1.0f) dpi = ddpi;
    }
    Screen::dpi = dpi;
}

void SdlHost::HandleResize(int, int) {
    // The window size in events is in screen coordinates; the drawable may be larger.
    if (window) SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    Host::HandleResize(drawableWidth, drawableHeight);
    QueryDpi();
}

void SdlHost::PumpEvents() {
    if (!videoInitialised) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Dispatch(e);
}

void SdlHost::Present() {
    if (window && context) {
        const DriverCall driver;
        SDL_GL_SwapWindow(window);
    }
}

void SdlHost::MakeCurrent() {
    if (!window || !context) return;
    SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
    backend->Activate();
}

bool SdlHost::SetVSync(bool on) {
    if (!context) return false;
#ifdef __EMSCRIPTEN__
    // The page's frame callback runs once per display refresh whatever is asked.
    (void)on;
    return true;
#endif
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) return false;
    // The offscreen driver accepts the interval but has no display to wait for.
    return on && videoDriver != "offscreen" && videoDriver != "dummy";
}

RenderBackend& SdlHost::Backend() {
    return backend ? static_cast<RenderBackend&>(*backend) : RenderBackend::Null();
}

double SdlHost::Now() const {
    static const Uint64 freq = SDL_GetPerformanceFrequency();
    static const Uint64 start = SDL_GetPerformanceCounter();
    return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq);
}

void SdlHost::Sleep(double seconds) {
#ifdef __EMSCRIPTEN__
    // The browser paces the frames; sleeping here would only block its thread.
    (void)seconds;
    return;
#endif
    Host::Sleep(seconds);
}

}  // namespace vornak::engine
