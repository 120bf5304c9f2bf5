/*
 * Turns raw presses, moves and releases into a touch list and button flags that hold still for a
 * frame. The Inject calls update the claimed flags, which run ahead of what readers see, and put
 * events in a fixed queue. Update then ages last frame's touches and plays the queue through
 * Apply, which edits the list and tells the listener. All of this state belongs to the current
 * engine context, so a context must be current before it is read or fed.
 */
#include "platform/input/Input.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/Screen.h"

namespace vornak::engine {

namespace detail {
InputState* NewInputState() {
    return new InputState();
}
void Free(InputState* s) {
    delete s;
}
}  // namespace detail

namespace {
// Looked up on each call instead of cached, so switching the current context switches the whole
// input state with it. The pointer is dereferenced unchecked: the context must already have its
// input.
detail::InputState& S() {
    return *EngineContext::Current().input;
}

// Releases must always find room, or a hold would stick: presses and moves stop being queued
// this far before the end, which leaves space for one release of every finger and button.
constexpr int RELEASE_RESERVE = Input::MAX_TOUCHES + Input::MOUSE_BUTTONS;

bool ValidButton(int b) {
    return b >= 0 && b < Input::MOUSE_BUTTONS;
}
bool ValidFinger(int f) {
    return f >= 0 && f < Input::MAX_TOUCHES;
}
}  // namespace

int Input::TouchCount() {
    return S().touchCount;
}
Vector2 Input::MousePosition() {
    return S().mousePosition;
}
// Keeps a bare pointer and takes no ownership: set null before the recorder is destroyed, since
// Update calls it for every applied event. Reset leaves it in place.
void Input::SetRecorder(IInputRecorder* recorder) {
    S().inputRecorder = recorder;
}

const Touch& Input::GetTouch(int index) {
    static const Touch blank{};
    if (index < 0 || index >= S().touchCount) return blank;
    return S().touches[static_cast<size_t>(index)];
}

const Touch* Input::FindTouch(int fingerId) {
    const int i = IndexOf(fingerId);
    return i < 0 ? nullptr : &S().touches[static_cast<size_t>(i)];
}

bool Input::GetMouseButton(int button) {
    return ValidButton(button) && S().mouseHeld[static_cast<size_t>(button)];
}
// Stays true for the frame even when the button was also released in it: a quick click shows Down
// and Up both true while GetMouseButton is false.
bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && S().mouseDown[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && S().mouseUp[static_cast<size_t>(button)];
}

bool Input::AnyPressed() {
    for (int i = 0; i < S().touchCount; ++i) {
        const TouchPhase p = S().touches[static_cast<size_t>(i)].phase;
        if (p != TouchPhase::Ended && p != TouchPhase::Canceled) return true;
    }
    for (bool b : S().mouseHeld)
        if (b) return true;
    return false;
}

Vector2 Input::PixelsToInches(const Vector2& pixels) {
    // A display that reports no density would turn every position into infinity.
    const float dpi = Screen::dpi > 0.0f ? Screen::dpi : Screen::FALLBACK_DPI;
    return pixels / dpi;
}

// Answers from the claims and not the touch list: true right after InjectTouchDown and false right
// after a lift, before Update has applied either.
bool Input::IsFingerHeld(int fingerId) {
    return ValidFinger(fingerId) && S().fingerClaimed[static_cast<size_t>(fingerId)];
}

// ---- feeding ----

void Input::Push(const Queued& q) {
    const bool release = q.kind == Queued::Kind::TouchUp || q.kind == Queued::Kind::TouchCancel ||
                         q.kind == Queued::Kind::MouseUp;
    // With 256 entries and 13 reserved, presses and moves are refused from 243 queued events on,
    // while releases may fill the rest.
    const int limit = release ? QUEUE_CAPACITY : QUEUE_CAPACITY - RELEASE_RESERVE;
    if (S().queued >= limit) {
        if (!S().warnedFull) {
            Log::Warning(
                "Input: more input arrived in one frame than the queue holds; later presses and moves "
                "of this frame are dropped (releases are kept)");
            S().warnedFull = true;
        }
        return;
    }
    S().queue[static_cast<size_t>(S().queued++)] = q;
}

int Input::InjectTouchDown(const Vector2& pixels) {
    // Tested before a finger is claimed, because Push would drop the event and leave a claimed
    // finger with no touch behind it.
    if (S().queued >= QUEUE_CAPACITY - RELEASE_RESERVE) {
        Push({Queued::Kind::TouchDown, -1, pixels});  // only for the warning
        return -1;
    }
    // Takes the lowest free id: with 0 and 2 held, the new finger is 1. A lift frees its id at
    // once, so one queue can hold an up and a new down of the same id.
    for (int f = 0; f < MAX_TOUCHES; ++f) {
        if (S().fingerClaimed[static_cast<size_t>(f)]) continue;
        S().fingerClaimed[static_cast<size_t>(f)] = true;
        S().fingerLast[static_cast<size_t>(f)] = pixels;
        Push({Queued::Kind::TouchDown, f, pixels});
        return f;
    }
    Log::Warningf("Input: a finger went down while {} are already down; it is ignored", MAX_TOUCHES);
    return -1;
}

void Input::InjectTouchMove(int fingerId, const Vector2& pixels) {
    if (!IsFingerHeld(fingerId)) return;
    S().fingerLast[static_cast<size_t>(fingerId)] = pixels;
    // Moves of one finger in a row only need the last position.
    if (S().queued > 0) {
        Queued& last = S().queue[static_cast<size_t>(S().queued - 1)];
        // Only the newest entry is merged, so the order against other events holds: moves of
        // finger 0, finger 1, finger 0 stay three entries.
        if (last.kind == Queued::Kind::TouchMove && last.id == fingerId) {
            last.position = pixels;
            return;
        }
    }
    Push({Queued::Kind::TouchMove, fingerId, pixels});
}

void Input::InjectTouchUp(int fingerId, const Vector2& pixels) {
    if (!IsFingerHeld(fingerId)) return;
    S().fingerClaimed[static_cast<size_t>(fingerId)] = false;
    S().fingerLast[static_cast<size_t>(fingerId)] = pixels;
    Push({Queued::Kind::TouchUp, fingerId, pixels});
}

void Input::InjectTouchUp(int fingerId) {
    if (!IsFingerHeld(fingerId)) return;
    InjectTouchUp(fingerId, S().fingerLast[static_cast<size_t>(fingerId)]);
}

void Input::InjectTouchCancel(int fingerId) {
    if (!IsFingerHeld(fingerId)) return;
    S().fingerClaimed[static_cast<size_t>(fingerId)] = false;
    Push({Queued::Kind::TouchCancel, fingerId, S().fingerLast[static_cast<size_t>(fingerId)]});
}

void Input::InjectMouseMove(const Vector2& pixels) {
    if (S().queued > 0) {
        Queued& last = S().queue[static_cast<size_t>(S().queued - 1)];
        if (last.kind == Queued::Kind::MouseMove) {
            last.position = pixels;
            return;
        }
    }
    Push({Queued::Kind::MouseMove, 0, pixels});
}

// The event carries no position; Apply uses the mouse position of that moment, so queue the move
// before the press.
void Input::InjectMouseDown(int button) {
    if (!ValidButton(button) || S().mouseClaimed[static_cast<size_t>(button)]) return;
    if (S().queued >= QUEUE_CAPACITY - RELEASE_RESERVE) {
        Push({Queued::Kind::MouseDown, button, {}});  // only for the warning
        return;
    }
    S().mouseClaimed[static_cast<size_t>(button)] = true;
    Push({Queued::Kind::MouseDown, button, {}});
}

void Input::InjectMouseUp(int button) {
    if (!ValidButton(button) || !S().mouseClaimed[static_cast<size_t>(button)]) return;
    S().mouseClaimed[static_cast<size_t>(button)] = false;
    Push({Queued::Kind::MouseUp, button, {}});
}

// Sets the claims straight from the event, without the duplicate checks of the live calls, so the
// recorded finger id is kept. Range failures return before anything is changed.
bool Input::InjectRecorded(const Queued& q) {
    switch (q.kind) {
        case Queued::Kind::TouchDown:
            if (!ValidFinger(q.id)) return false;
            S().fingerClaimed[static_cast<size_t>(q.id)] = true;
            S().fingerLast[static_cast<size_t>(q.id)] = q.position;
            break;
        case Queued::Kind::TouchMove:
            if (!ValidFinger(q.id)) return false;
            S().fingerLast[static_cast<size_t>(q.id)] = q.position;
            break;
        case Queued::Kind::TouchUp:
        case Queued::Kind::TouchCancel:
            if (!ValidFinger(q.id)) return false;
            S().fingerClaimed[static_cast<size_t>(q.id)] = false;
            S().fingerLast[static_cast<size_t>(q.id)] = q.position;
            break;
        case Queued::Kind::MouseMove:
            break;
        case Queued::Kind::MouseDown:
        case Queued::Kind::MouseUp:
            if (!ValidButton(q.id)) return false;
            S().mouseClaimed[static_cast<size_t>(q.id)] = q.kind == Queued::Kind::MouseDown;
            break;
        default:
            return false;
    }
    Push(q);
    return true;
}

// Goes through the normal queue, so the lifts show at the next Update. Fingers and buttons not
// held are skipped, which leaves at most 10 + 3 events, exactly the reserve.
void Input::CancelAll() {
    for (int f = 0; f < MAX_TOUCHES; ++f) InjectTouchCancel(f);
    for (int b = 0; b < MOUSE_BUTTONS; ++b) InjectMouseUp(b);
}

// ---- the frame ----

int Input::IndexOf(int fingerId) {
    for (int i = 0; i < S().touchCount; ++i)
        if (S().touches[static_cast<size_t>(i)].fingerId == fingerId) return i;
    return -1;
}

void Input::RemoveAt(int index) {
    for (int i = index; i + 1 < S().touchCount; ++i)
        S().touches[static_cast<size_t>(i)] = S().touches[static_cast<size_t>(i + 1)];
    --S().touchCount;
}

void Input::Update(IPressListener* listener) {
    if (S().lastUpdateFrame == Time::frameCount) return;
    // Marked before the queue is applied, so a listener that calls Update again from its handler
    // also returns above.
    S().lastUpdateFrame = Time::frameCount;

    // Runs from the back because RemoveAt shifts only later entries, which have been handled
    // already; going forwards would skip the touch after a removed one.
    for (int i = S().touchCount; i-- > 0;) {
        Touch& t = S().touches[static_cast<size_t>(i)];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            RemoveAt(i);
            continue;
        }
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }
    S().mouseDown.fill(false);
    S().mouseUp.fill(false);

    // Listeners may feed the queue while it is applied (a bot answering a release with a new
    // press); those events wait for the next frame.
    const int n = S().queued;
    for (int i = 0; i < n; ++i) {
        if (S().inputRecorder)
            S().inputRecorder->OnInputApplied(Time::frameCount, S().queue[static_cast<size_t>(i)]);
        Apply(S().queue[static_cast<size_t>(i)], listener);
    }
    // With 3 applied and 5 queued, entries 3 and 4 move to 0 and 1, and 2 remain.
    for (int i = n; i < S().queued; ++i)
        S().queue[static_cast<size_t>(i - n)] = S().queue[static_cast<size_t>(i)];
    S().queued -= n;
    S().warnedFull = false;
}

void Input::Apply(const Queued& q, IPressListener* listener) {
    switch (q.kind) {
        case Queued::Kind::TouchDown: {
            if (q.id < 0) return;
            // A finger that lifted earlier in this frame and went down again starts afresh.
            if (const int old = IndexOf(q.id); old >= 0) RemoveAt(old);
            // There is room: ids are 0 to 9 and an older entry with this id was just removed, so
            // at most 9 touches are listed here.
            Touch& t = S().touches[static_cast<size_t>(S().touchCount++)];
            t = Touch{q.id, q.position, q.position, Vector2(0.0f), TouchPhase::Began};
            if (listener) listener->OnPressChange({PressChange::Kind::Down, q.id, q.position, false});
            return;
        }
        case Queued::Kind::TouchMove: {
            const int i = IndexOf(q.id);
            if (i < 0) return;
            Touch& t = S().touches[static_cast<size_t>(i)];
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return;
            // Adds up, since several moves can land in one frame: down at x 100, then moves to 110
            // and 115, give 15.
            t.deltaPosition += q.position - t.position;
            t.position = q.position;
            // Began outlasts moves in the same frame, so readers still see the new touch.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            return;
        }
        case Queued::Kind::TouchUp:
        case Queued::Kind::TouchCancel: {
            const int i = IndexOf(q.id);
            if (i < 0) return;
            Touch& t = S().touches[static_cast<size_t>(i)];
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return;
            const bool cancel = q.kind == Queued::Kind::TouchCancel;
            t.deltaPosition += q.position - t.position;
            t.position = q.position;
            // The touch stays listed for the rest of the frame. If it also began in this frame,
            // readers see only this phase, and the press shows only through the listener.
            t.phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
            if (listener) listener->OnPressChange({PressChange::Kind::Up, q.id, q.position, cancel});
            return;
        }
        case Queued::Kind::MouseMove:
            S().mousePosition = q.position;
            return;
        case Queued::Kind::MouseDown: {
            const auto b = static_cast<size_t>(q.id);
            if (S().mouseHeld[b]) return;
            S().mouseHeld[b] = true;
            S().mouseDown[b] = true;
            // Maps buttons 0, 1, 2 to pointers -1, -2, -3, clear of the finger ids, which start at
            // 0.
            if (listener)
                listener->OnPressChange({PressChange::Kind::Down, -1 - q.id, S().mousePosition, false});
            return;
        }
        case Queued::Kind::MouseUp: {
            const auto b = static_cast<size_t>(q.id);
            if (!S().mouseHeld[b]) return;
            S().mouseHeld[b] = false;
            S().mouseUp[b] = true;
            if (listener)
                listener->OnPressChange({PressChange::Kind::Up, -1 - q.id, S().mousePosition, false});
            return;
        }
    }
}

// Queue and claims are cleared together; dropping only the queue could leave a finger claimed
// whose press or lift is gone. No listener is told.
void Input::Reset() {
    S().touches.fill(Touch{});
    S().touchCount = 0;
    S().mousePosition = Vector2(0.0f);
    S().mouseHeld.fill(false);
    S().mouseDown.fill(false);
    S().mouseUp.fill(false);
    S().fingerClaimed.fill(false);
    S().mouseClaimed.fill(false);
    S().queued = 0;
    // Lets Update run again even if the frame number has not moved on.
    S().lastUpdateFrame = -1;
    S().warnedFull = false;
}

}  // namespace vornak::engine
