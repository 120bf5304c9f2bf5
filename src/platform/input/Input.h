#pragma once
// Touches, the mouse and the screen's density, as the game reads them from anywhere.
//
// Positions are screen pixels of the drawing surface with the origin at the bottom left and y
// up, so a finger moving up the screen has a growing y. Divide by Screen::dpi (PixelsToInches)
// for physical distances.
//
// Every source of presses feeds the same queue: the desktop window (SdlInput), the bot and the
// tests (the Inject* calls). The queue is applied once per frame, at the start of the scene's
// input phase (PointerInput), so the touch list and the button states stay the same for the
// whole frame, and a press that began and ended between two frames is still seen as a press and
// a release, in that order.
//
// Rules that keep a hold honest:
// - A finger that is already down cannot go down again, and a finger that is up cannot be
//   lifted: duplicates are dropped where they enter the queue, so one finger never counts twice.
// - CancelAll (window focus lost, the app sent to the background) lifts every finger and every
//   mouse button, so a hold never sticks when the release happens somewhere we cannot see.

#include <array>
#include <cstdint>

#include "platform/core/EngineContext.h"
#include "platform/core/Math.h"

namespace vornak::engine {

// The keys the developer tools read (the game itself is played with presses only).
enum class KeyCode : int32_t { F1, F2, F3, Space, Escape };

enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    // Small number given when the finger goes down: the lowest one not held by another finger.
    int fingerId = -1;
    Vector2 position{0.0f};
    // Where the finger went down.
    Vector2 rawPosition{0.0f};
    // Movement since the previous frame.
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// One press or release as the frame applies it; handed to the pointer layer (PointerInput).
struct PressChange {
    enum class Kind : uint8_t { Down, Up };
    Kind kind = Kind::Down;
    // -1 the left mouse button, -2 the right one, -3 the middle one; a finger's id otherwise.
    int pointerId = 0;
    Vector2 position{0.0f};
    // An up that comes from a cancel (focus lost) rather than a real release.
    bool canceled = false;
};

class IInputRecorder;

class IPressListener {
public:
    virtual ~IPressListener() = default;
    virtual void OnPressChange(const PressChange& change) = 0;
};

class Input {
public:
    static constexpr int MAX_TOUCHES = 10;
    static constexpr int MOUSE_BUTTONS = 3;
    static constexpr int MOUSE_POINTER_ID = -1;

    // ---- reading (stable for the whole frame) ----
    static int TouchCount();
    // The touch at `index` in the list (fingers in the order they went down); a blank touch
    // for an index outside the list.
    static const Touch& GetTouch(int index);
    // The touch of a finger id, or null.
    static const Touch* FindTouch(int fingerId);
    static Vector2 MousePosition();
    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Some finger or mouse button is down.
    static bool AnyPressed();
    // Whether the key is held on the window's keyboard now (false without a window).
    static bool GetKey(KeyCode key);
    static Vector2 PixelsToInches(const Vector2& pixels);

    // ---- feeding ----
    // A finger goes down at `pixels`; returns its finger id, or -1 when every finger slot is
    // taken (the press is ignored, with a warning).
    static int InjectTouchDown(const Vector2& pixels);
    static void InjectTouchMove(int fingerId, const Vector2& pixels);
    static void InjectTouchUp(int fingerId, const Vector2& pixels);
    // Up where the finger last was.
    static void InjectTouchUp(int fingerId);
    static void InjectTouchCancel(int fingerId);
    static void InjectMouseMove(const Vector2& pixels);
    static void InjectMouseDown(int button);
    static void InjectMouseUp(int button);
    // Lifts every finger and mouse button (as cancels).
    static void CancelAll();
    // Whether a finger id is down as far as the queue knows (for feeders mapping their ids).
    static bool IsFingerHeld(int fingerId);

    // ---- the frame ----
    // Retires the touches that ended in the previous frame, then applies the queue in order,
    // telling `listener` (may be null) of every press and release. Runs once per frame: a
    // second call in the same frame does nothing.
    static void Update(IPressListener* listener);
    // Forgets every touch, button and queued event (tests; a new scene).
    static void Reset();

    // ---- recording and replaying ----
    // One event of the queue, as the frame applies it.
    struct Queued {
        enum class Kind : uint8_t {
            TouchDown,
            TouchMove,
            TouchUp,
            TouchCancel,
            MouseMove,
            MouseDown,
            MouseUp
        };
        Kind kind;
        int id;
        Vector2 position;
    };
    // Sees every event the frame applies, in order, with the frame number (null: nobody).
    static void SetRecorder(IInputRecorder* recorder);
    // Queues an event exactly as a recorder saw it applied (same finger id), keeping the
    // bookkeeping of held fingers and buttons as the Inject* calls do. Returns false for an
    // event that could not have been recorded (a finger or button out of range).
    static bool InjectRecorded(const Queued& q);

private:
    static constexpr int QUEUE_CAPACITY = 256;
    static void Push(const Queued& q);
    static void Apply(const Queued& q, IPressListener* listener);
    static int IndexOf(int fingerId);
    static void RemoveAt(int index);
    friend struct detail::InputState;
};

namespace detail {
// The touches, buttons and queue of one engine context.
struct InputState {
    std::array<Touch, Input::MAX_TOUCHES> touches{};
    int touchCount = 0;
    Vector2 mousePosition{0.0f};
    std::array<bool, Input::MOUSE_BUTTONS> mouseHeld{};
    std::array<bool, Input::MOUSE_BUTTONS> mouseDown{};
    std::array<bool, Input::MOUSE_BUTTONS> mouseUp{};
    // What the queue will lead to: fingers and buttons held once it has been applied.
    std::array<bool, Input::MAX_TOUCHES> fingerClaimed{};
    std::array<Vector2, Input::MAX_TOUCHES> fingerLast{};
    std::array<bool, Input::MOUSE_BUTTONS> mouseClaimed{};
    std::array<Input::Queued, Input::QUEUE_CAPACITY> queue{};
    int queued = 0;
    long lastUpdateFrame = -1;
    bool warnedFull = false;
    IInputRecorder* inputRecorder = nullptr;
};
}  // namespace detail

class IInputRecorder {
public:
    virtual ~IInputRecorder() = default;
    virtual void OnInputApplied(long frame, const Input::Queued& event) = 0;
};

}  // namespace vornak::engine
