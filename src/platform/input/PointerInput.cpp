/*
 * Routes each press to at most one receiver and remembers the pairing until the release.
 * Input::Update calls back into OnPressChange while it applies the queue; a press walks the sorted
 * receiver list and fills the pointer's slot, and the release empties that slot. The slots hold
 * bare receiver pointers, so RemoveReceiver clears both the list and the slots.
 */
#include "platform/input/PointerInput.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace vornak::engine {

PointerInput::PointerInput() {
    receivers.reserve(8);
}

// Removing first keeps one entry per receiver, but also ends a press it holds and puts it behind
// others of equal priority.
void PointerInput::AddReceiver(IPointerReceiver* receiver, int priority) {
    if (!receiver) return;
    RemoveReceiver(receiver);
    receivers.push_back({receiver, priority, ++serial});
    std::stable_sort(receivers.begin(), receivers.end(), [](const Entry& a, const Entry& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.serial < b.serial;
    });
}

void PointerInput::RemoveReceiver(IPointerReceiver* receiver) {
    std::erase_if(receivers, [&](const Entry& e) { return e.receiver == receiver; });
    // Its presses end with it; their releases have nowhere to go.
    for (Pressed& p : pressed)
        if (p.receiver == receiver) p.receiver = nullptr;
}

bool PointerInput::HasReceiver(const IPointerReceiver* receiver) const {
    return std::any_of(receivers.begin(), receivers.end(),
                       [&](const Entry& e) { return e.receiver == receiver; });
}

// Finger 4 gets slot 4 and the left button, -1, gets slot 10; finger 10 and pointer -4 are out of
// range and get -1.
int PointerInput::SlotOf(int pointerId) const {
    // Fingers first, then the mouse buttons (-1, -2, -3).
    if (pointerId >= 0) return pointerId < Input::MAX_TOUCHES ? pointerId : -1;
    const int b = -1 - pointerId;
    return b < Input::MOUSE_BUTTONS ? Input::MAX_TOUCHES + b : -1;
}

IPointerReceiver* PointerInput::PressedOn(int pointerId) const {
    const int s = SlotOf(pointerId);
    return s < 0 ? nullptr : pressed[static_cast<size_t>(s)].receiver;
}

void PointerInput::OnPreUpdate() {
    Input::Update(this);
}

void PointerInput::OnPressChange(const PressChange& change) {
    // Only the left mouse button presses on the screen; the others stay readable through Input.
    if (change.pointerId < Input::MOUSE_POINTER_ID) return;
    const int s = SlotOf(change.pointerId);
    if (s < 0) return;
    Pressed& p = pressed[static_cast<size_t>(s)];
    if (change.kind == PressChange::Kind::Down) {
        p.receiver = nullptr;
        p.data = PointerEventData{};
        p.data.pointerId = change.pointerId;
        p.data.position = p.data.pressPosition = change.position;
        p.data.pressTime = Time::time;
        // By index: a receiver may register or unregister others from its handler.
        for (size_t i = 0; i < receivers.size(); ++i) {
            IPointerReceiver* r = receivers[i].receiver;
            if (!r->HitTest(p.data)) continue;
            // Set before the handler runs, so PressedOn already answers there and a RemoveReceiver
            // call from it clears the slot.
            p.receiver = r;
            // A copy, so what the handler writes does not reach the release.
            PointerEventData data = p.data;
            r->OnPointerDown(data);
            break;
        }
        return;
    }
    IPointerReceiver* r = p.receiver;
    // Emptied before the handler, so PressedOn is null inside it and a repeated release finds
    // nothing.
    p.receiver = nullptr;
    if (!r || !HasReceiver(r)) return;
    PointerEventData data = p.data;
    data.position = change.position;
    data.canceled = change.canceled;
    r->OnPointerUp(data);
}

}  // namespace vornak::engine
