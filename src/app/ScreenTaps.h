#pragma once
// Reaching the interface as a player does: where a control sits on the screen, whether a tap
// there would reach it, a spot where a tap reaches no control at all, and a finger that taps.
// The bot, the screenshot run and the tests use these, so every click goes through the input
// queue, the event system's raycasts and the canvas groups, never around them.

#include <string_view>

#include "platform/core/Math.h"

namespace vornak::engine {
class GameObject;
}

namespace vornak::app {

// The centre of an interface object's rectangle in screen pixels (origin bottom left). False
// for an object that is inactive, has no rectangle or has no area.
bool ScreenCentreOf(const engine::GameObject* go, engine::Vector2& out);

// The first object called `name` at or below `root` (depth first, inactive ones included).
engine::GameObject* FindNamed(engine::GameObject* root, std::string_view name);

// Whether a tap at the object's centre would reach it now: it is active, a button or toggle on
// it is interactable, and the top-most raycast target at its centre is the object or lies
// below it (nothing covers it). `at` receives the centre.
bool IsTappable(engine::GameObject* go, engine::Vector2* at = nullptr);

// A point where no raycast target lies: `preferred` when it is free, else the nearest free
// point of a grid over the screen. False when the interface covers every point tried.
bool FindFreeSpot(const engine::Vector2& preferred, engine::Vector2& out);

// FindFreeSpot for a finger that presses again and again (the bot's dashes): the spot found last
// is tried first, and a search that found the screen covered is not repeated for a while. A
// search raycasts the interface at hundreds of points, and a press retried every frame on a
// covered screen would otherwise pay for one each frame.
class FreeSpotFinder {
public:
    // Frames a covered screen is left before the next search (a player looks, then taps again).
    static constexpr long RETRY_FRAMES = 30;
    bool Find(const engine::Vector2& preferred, engine::Vector2& out);
    long Searches() const { return searches; }

private:
    engine::Vector2 last{0.0f};
    bool haveLast = false;
    long retryFrame = -1;
    long searches = 0;
};

// One finger that taps: it goes down when asked (the input queue applies it at the start of the
// next frame) and comes up at the same place a frame later, which makes a click.
class Tapper {
public:
    // False, and nothing done, while the previous tap is still down or every finger is taken.
    bool Tap(const engine::Vector2& at);
    // A tap at the object's centre when it is tappable; false otherwise.
    bool Tap(engine::GameObject* target);
    // Lifts the finger of a tap that went down in an earlier frame. Call once per frame.
    void Update();
    // Lifts the finger now, wherever the tap stands.
    void Release();
    bool Busy() const { return finger >= 0; }
    long Taps() const { return taps; }

private:
    int finger = -1;
    long downFrame = -1;
    engine::Vector2 where{0.0f};
    long taps = 0;
};

}  // namespace vornak::app
