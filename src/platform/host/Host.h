#pragma once
// The program's window (or its absence) and the loop around the scene. A host owns the drawing
// surface and the event source; the loop (MainLoop) pumps events, steps the scene, renders and
// presents. SdlHost is the desktop window, HeadlessHost runs without any; a browser host would
// implement the same small interface.

#include <cstdint>
#include <string>

#include "platform/core/Event.h"

union SDL_Event;

namespace vornak::engine {

class RenderBackend;

struct HostConfig {
    std::string Title = "Vornak";
    int Width = 540;  // portrait
    int Height = 960;
    bool Resizable = true;
    // Create the window hidden (screenshots and tests).
    bool Hidden = false;
};

class Host {
public:
    virtual ~Host() = default;

    // Opens the surface. False (with a warning) when it cannot; the host then draws nothing.
    virtual bool Start(const HostConfig& config) = 0;
    virtual void Shutdown() = 0;
    // Handles the queued events: quit, focus, resize; every event is also passed to RawEvents.
    virtual void PumpEvents() = 0;
    // Shows the frame that was drawn.
    virtual void Present() = 0;
    // Makes this host's drawing surface the one GL calls go to (several hosts in one process).
    virtual void MakeCurrent() {}
    // Applies the vertical sync wish; true when the surface really waits for the display.
    virtual bool SetVSync(bool on) = 0;

    virtual int DrawableWidth() const = 0;
    virtual int DrawableHeight() const = 0;
    // Dots per inch of the display; Screen::FALLBACK_DPI when unknown.
    virtual float Dpi() const = 0;
    // The backend that draws on this surface (the null backend when there is none).
    virtual RenderBackend& Backend() = 0;
    virtual bool HasGraphics() const = 0;

    // Monotonic seconds, and a sleep for pacing.
    virtual double Now() const;
    virtual void Sleep(double seconds);

    bool QuitRequested() const { return quitRequested; }
    void RequestQuit() { quitRequested = true; }
    bool Focused() const { return focused; }

    // Every raw SDL event, in arrival order (the input layer subscribes here).
    Event<const SDL_Event&> RawEvents;
    Event<bool> OnFocusChanged;
    Event<int, int> OnResized;

protected:
    // The common handling of one event; hosts call it for every event they pump.
    void Dispatch(const SDL_Event& e);
    virtual void HandleResize(int width, int height);
    bool quitRequested = false;
    bool focused = true;
};

}  // namespace vornak::engine
