#pragma once
// Feeds the input queue from a window's SDL events: fingers, the mouse and the space bar (a
// finger of its own in the middle of the screen, for playing at a desk). Losing the window's
// focus lifts everything that is down.
//
// SDL reports a touch also as a synthesized mouse press (and may report a mouse press as a
// synthesized touch); those copies are dropped so one finger never counts twice, and so are
// key repeats of a held space bar.
//
//   SdlInput input(host);   // for as long as the host runs

#include <array>
#include <cstdint>

#include "platform/core/Event.h"
#include "platform/core/Math.h"

union SDL_Event;

namespace vornak::engine {

class Host;

class SdlInput {
public:
    SdlInput() = default;
    explicit SdlInput(Host& host) { Attach(host); }
    ~SdlInput() { Detach(); }
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void Attach(Host& host);
    void Detach();

    // One event (what the host's RawEvents hands over).
    void HandleEvent(const SDL_Event& e);
    void HandleFocus(bool focused);

    // The finger id the space bar holds, or -1.
    int SpaceFinger() const { return spaceFinger; }

private:
    // Window coordinates (points, origin at the top left) to drawable pixels with y up.
    static Vector2 FromWindow(uint32_t windowId, int x, int y);
    static Vector2 FromNormalised(float x, float y);
    int FingerOf(int64_t sdlFinger) const;
    void ForgetFingers();

    Host* host = nullptr;
    Subscription rawEvents;
    Subscription focusChanges;
    struct Mapped {
        int64_t sdlFinger = 0;
        int finger = -1;
    };
    std::array<Mapped, 10> fingers{};
    int spaceFinger = -1;
};

}  // namespace vornak::engine
