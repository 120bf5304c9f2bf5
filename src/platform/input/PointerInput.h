#pragma once
// Presses on the screen, delivered to what they land on. Each frame, in the scene's input phase,
// PointerInput applies the input queue (Input::Update) and hands every press to the receivers:
// the one with the highest priority whose HitTest accepts it gets OnPointerDown, and the release
// of that pointer goes to the same receiver (if it is still registered), wherever the pointer is
// by then. A press that no receiver accepts is dropped, and so is its release.
//
// Full-screen receivers (the game's input panel) accept every press; the interface toolkit can
// register above them with a hit test of its own, so a button on top keeps its presses.
//
// Receivers register while they are live and must unregister before they go away.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace vornak::engine {

struct PointerEventData {
    // -1 the left mouse button (-2 right, -3 middle); a finger's id otherwise.
    int pointerId = 0;
    // Screen pixels, origin at the bottom left.
    Vector2 position{0.0f};
    Vector2 pressPosition{0.0f};
    // Scaled game time of the press.
    float pressTime = 0.0f;
    // The release came from a cancel (focus lost), not from the finger.
    bool canceled = false;

    // Filled by the interface's event system (platform/ui/EventSystem).
    // Movement since the previous notification of this pointer.
    Vector2 delta{0.0f};
    // A drag began (the pointer moved past the drag threshold while pressed).
    bool dragging = false;
    // Off (set by a handler of initialise-potential-drag): the drag begins at the first move.
    bool useDragThreshold = true;
    // The release may still click (no drag began, the press was not handed elsewhere).
    bool eligibleForClick = false;
    // The object that took the pointer down (or, lacking a down handler, the click handler),
    // the raycast target that was hit, the drag handler, and the target under the pointer now.
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    Ref<GameObject> pointerCurrentRaycast;
    // A handler can mark the notification as dealt with; the flag is cleared before each one.
    bool used = false;
    void Use() { used = true; }
    bool IsUsed() const { return used; }
    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

class IPointerReceiver {
public:
    virtual ~IPointerReceiver() = default;
    // Whether the press lands on this receiver.
    virtual bool HitTest(const PointerEventData&) { return true; }
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
};

class PointerInput final : public SceneSystem, private IPressListener {
public:
    // The pointer layer of a scene (made on first use).
    static PointerInput& Of(Scene& scene) { return scene.GetSystem<PointerInput>(); }

    PointerInput();

    // Higher priorities are asked first; equal ones in the order they registered. Registering
    // again changes the priority.
    void AddReceiver(IPointerReceiver* receiver, int priority = 0);
    void RemoveReceiver(IPointerReceiver* receiver);
    bool HasReceiver(const IPointerReceiver* receiver) const;
    int ReceiverCount() const { return static_cast<int>(receivers.size()); }

    // The receiver a pointer is pressed on, or null.
    IPointerReceiver* PressedOn(int pointerId) const;

    // After the panel package's start (its panels must be open before the first press is handed out).
    int Order() const override { return -50; }
    void OnPreUpdate() override;

private:
    void OnPressChange(const PressChange& change) override;
    int SlotOf(int pointerId) const;

    struct Entry {
        IPointerReceiver* receiver;
        int priority;
        uint64_t serial;
    };
    struct Pressed {
        IPointerReceiver* receiver = nullptr;
        PointerEventData data;
    };
    static constexpr int SLOTS = Input::MAX_TOUCHES + Input::MOUSE_BUTTONS;

    std::vector<Entry> receivers;
    std::array<Pressed, SLOTS> pressed{};
    uint64_t serial = 0;
};

}  // namespace vornak::engine
