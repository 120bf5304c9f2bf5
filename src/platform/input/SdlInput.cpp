/*
 * Translates SDL's window events into the Inject calls of Input. It subscribes to the host's raw
 * events and focus changes, turns window or normalised coordinates into bottom-up screen pixels,
 * and keeps a table from SDL finger ids to the small ids Input hands out. The space bar acts as
 * one more finger at the centre of the screen. Nothing is applied here: the events wait in Input's
 * queue until its Update.
 */
#include "platform/input/SdlInput.h"

#include <SDL2/SDL.h>

#include "platform/host/Host.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"

namespace vornak::engine {

// Detaching first means a second call does not subscribe twice. Both callbacks capture this, so
// the object must stay at its address while attached.
void SdlInput::Attach(Host& h) {
    Detach();
    host = &h;
    rawEvents = h.RawEvents.Subscribe([this](const SDL_Event& e) { HandleEvent(e); });
    focusChanges = h.OnFocusChanged.Subscribe([this](bool focused) { HandleFocus(focused); });
}

void SdlInput::Detach() {
    if (!host) return;
    rawEvents.Reset();
    focusChanges.Reset();
    host = nullptr;
    // Whatever the window was holding would otherwise stay down for good.
    for (Mapped& m : fingers)
        if (m.finger >= 0) Input::InjectTouchCancel(m.finger);
    if (spaceFinger >= 0) Input::InjectTouchCancel(spaceFinger);
    for (int b = 0; b < Input::MOUSE_BUTTONS; ++b) Input::InjectMouseUp(b);
    // Last, because the cancels above read the ids this wipes.
    ForgetFingers();
}

// Window units can differ from surface pixels on dense displays. With an 800x600 window on a
// 1600x1200 surface, (100, 50) becomes (200, 1100). Without a known window of non-zero size the
// scale stays 1.
Vector2 SdlInput::FromWindow(uint32_t windowId, int x, int y) {
    float sx = 1.0f, sy = 1.0f;
    if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(Screen::width) / static_cast<float>(ww);
            sy = static_cast<float>(Screen::height) / static_cast<float>(wh);
        }
    }
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::height) - static_cast<float>(y) * sy};
}

// SDL gives 0 to 1 from the top left: (0.25, 0.25) on a 1600x1200 surface becomes (400, 900).
Vector2 SdlInput::FromNormalised(float x, float y) {
    return {x * static_cast<float>(Screen::width), (1.0f - y) * static_cast<float>(Screen::height)};
}

int SdlInput::FingerOf(int64_t sdlFinger) const {
    for (const Mapped& m : fingers)
        if (m.finger >= 0 && m.sdlFinger == sdlFinger) return m.finger;
    return -1;
}

void SdlInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // a mouse press posing as a finger
            if (FingerOf(e.tfinger.fingerId) >= 0) return;       // already down
            for (Mapped& m : fingers) {
                if (m.finger >= 0) continue;
                const int f = Input::InjectTouchDown(FromNormalised(e.tfinger.x, e.tfinger.y));
                // When Input refuses the press the entry stays free, so later motion and up events
                // of that finger are ignored.
                if (f >= 0) m = {e.tfinger.fingerId, f};
                return;
            }
            return;
        }
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            const int f = FingerOf(e.tfinger.fingerId);
            if (f >= 0) Input::InjectTouchMove(f, FromNormalised(e.tfinger.x, e.tfinger.y));
            return;
        }
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            for (Mapped& m : fingers) {
                if (m.finger < 0 || m.sdlFinger != e.tfinger.fingerId) continue;
                Input::InjectTouchUp(m.finger, FromNormalised(e.tfinger.x, e.tfinger.y));
                m = Mapped{};
                return;
            }
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // a finger posing as the mouse
            Input::InjectMouseMove(FromWindow(e.motion.windowID, e.motion.x, e.motion.y));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            int b = -1;
            if (e.button.button == SDL_BUTTON_LEFT) b = 0;
            if (e.button.button == SDL_BUTTON_RIGHT) b = 1;
            if (e.button.button == SDL_BUTTON_MIDDLE) b = 2;
            if (b < 0) return;
            // The press happens where the button went down, even without a motion event first.
            Input::InjectMouseMove(FromWindow(e.button.windowID, e.button.x, e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Input::InjectMouseDown(b);
            else
                Input::InjectMouseUp(b);
            return;
        }
        case SDL_KEYDOWN:
            if (e.key.keysym.sym != SDLK_SPACE || e.key.repeat) return;
            // A space finger that was cancelled elsewhere no longer counts as held, so the key can
            // press again.
            if (spaceFinger >= 0 && Input::IsFingerHeld(spaceFinger)) return;
            spaceFinger = Input::InjectTouchDown(
                {static_cast<float>(Screen::width) * 0.5f, static_cast<float>(Screen::height) * 0.5f});
            return;
        case SDL_KEYUP:
            if (e.key.keysym.sym != SDLK_SPACE) return;
            if (spaceFinger >= 0) Input::InjectTouchUp(spaceFinger);
            spaceFinger = -1;
            return;
        default:
            return;
    }
}

void SdlInput::HandleFocus(bool focused) {
    if (focused) return;
    // Releases that happen while we cannot see them must not leave a hold behind.
    ForgetFingers();
    // Works from Input's own claims, so wiping the table first loses no release. It also lifts
    // fingers that came from other feeders.
    Input::CancelAll();
}

// Lifts nothing itself; the callers queue the releases.
void SdlInput::ForgetFingers() {
    // Whatever SDL says about these fingers later (an up once the focus is back) finds nothing
    // to lift.
    for (Mapped& m : fingers) m = Mapped{};
    spaceFinger = -1;
}

}  // namespace vornak::engine
