/*
 * Turns SDL events into the state and callbacks the hosts share, with a default clock and sleep.
 * Dispatch first updates the quit flag, the focus or the Screen size, then invokes the matching
 * event, and last hands on the raw one. A quit is only recorded here; whoever polls the flag has
 * to stop.
 */
#include "platform/host/Host.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "platform/core/Time.h"
#include "platform/host/Screen.h"

namespace vornak::engine {

double Host::Now() const {
    using clock = std::chrono::steady_clock;
    // Set once, at the first call and before the clock is read again below, so no result is
    // negative. Hosts using this clock share the same zero.
    static const clock::time_point start = clock::now();
    return std::chrono::duration<double>(clock::now() - start).count();
}

void Host::Sleep(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void Host::HandleResize(int width, int height) {
    Screen::width = std::max(1, width);
    Screen::height = std::max(1, height);
}

void Host::Dispatch(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quitRequested = true;
            break;
        case SDL_APP_TERMINATING:
            quitRequested = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // Acts only on a change: going to the background may also arrive as a lost window
            // focus, and this check keeps listeners from hearing it twice.
            if (focused) {
                focused = false;
                Application::isFocused = false;
                OnFocusChanged.Invoke(false);
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (!focused) {
                focused = true;
                Application::isFocused = true;
                OnFocusChanged.Invoke(true);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (focused) {
                        focused = false;
                        Application::isFocused = false;
                        OnFocusChanged.Invoke(false);
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!focused) {
                        focused = true;
                        Application::isFocused = true;
                        OnFocusChanged.Invoke(true);
                    }
                    break;
                // SDL sends RESIZED as well for a user's resize; SIZE_CHANGED comes for every
                // change, so it alone is handled (once per change).
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The call is virtual, so a host can put its real drawable size in place of
                    // the event's. Listeners are therefore given Screen's values, not data1 and
                    // data2.
                    HandleResize(e.window.data1, e.window.data2);
                    OnResized.Invoke(Screen::width, Screen::height);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quitRequested = true;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    // Raw delivery after our own bookkeeping, so listeners see the new focus and size.
    RawEvents.Invoke(e);
}

}  // namespace vornak::engine
