#pragma once
// Tells a drag from a tap on the object it sits on. A press starts an attempt; once the finger
// has moved far enough within the accepted direction the gesture starts, and every event blocker
// on the object and below it (buttons, tab buttons, panels) is held back so the drag does not
// also press them; they are let go at the end of the frame in which the finger lifts.
//
// Distances (captureMagnitude, MIN_CLICK_DISTANCE) are in canvas units: a tenth of the canvas's
// reference height (192 units of a 1080 x 1920 layout), the world unit a camera canvas shows
// under the default camera. So the same finger movement counts the same on every screen size,
// and the defaults sit near the event system's own drag threshold.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/ui/EventInterfaces.h"
#include "widgets/GestureTypes.h"

namespace vornak::engine {
class Canvas;
}

namespace vornak {

class OrvelGestureCapturer : public engine::Behaviour,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public IGestureHandler {
public:
    using BoolEvent = engine::Event<bool>;
    static constexpr float MIN_CLICK_DISTANCE = 0.2f;
    // Reference pixels in one canvas unit: the reference height over this.
    static constexpr float CANVAS_UNITS_PER_REFERENCE_HEIGHT = 10.0f;

    GestureType CaptureType = GestureType::Horizontal;
    engine::Event<> OnGestureAttemptBeginEvent;
    BoolEvent OnGestureAttemptEndEvent;
    engine::Event<> OnGestureStartEvent;
    engine::Event<> OnGestureEndEvent;

    float dAngle = 30.0f;
    float captureMagnitude = 0.1f;

    GestureState GetGestureState() const { return gestureState; }
    const engine::Vector3& Offset() const { return offset; }
    int PointerId() const { return pointerId; }
    bool IsClickPossible() const { return isClickPossible; }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerUp() {
        engine::PointerEventData none;
        none.pointerId = -100;  // no pointer: the release has no place of its own
        OnPointerUp(none);
    }
    void ProcessDragging();
    void TryGesture();
    // The pointer in screen pixels, the world space of the interface (x, y, 0).
    engine::Vector3 GetWorldInputPosition() const;
    // The pointer in canvas units (see the top of this file).
    engine::Vector3 GetCanvasInputPosition() const;
    // Screen pixels in one canvas unit now.
    float PixelsPerCanvasUnit() const;

    // IGestureHandler: the capturer's own slots do nothing; they make delivery stop here.
    void OnGestureAttemptBegin() override {}
    void OnGestureAttemptEnd(bool) override {}
    void OnGestureStart() override {}
    void OnGestureEnd() override {}

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void PropagateGestureAttemptBegin();
    void PropagateGestureAttemptEnd(bool result);
    void PropagateGestureStart();
    void PropagateGestureEnd();
    template <typename F>
    void Deliver(F call);
    void UnblockAll();
    engine::Routine UnblockAtEndOfFrame();
    // Whether the pointer of the press is still held.
    bool PointerHeld() const;

    GestureState gestureState = GestureState::NotPossible;
    engine::Vector3 startDragPosition{0.0f};
    engine::Vector3 startLocalPosition{0.0f};
    engine::Vector3 offset{0.0f};
    bool isClickPossible = false;
    int pointerId = -1;
    // Where the pointer of the press was last seen: a lifted finger is no longer in the input's
    // list, but its release still has a place.
    mutable engine::Vector2 lastPointer{0.0f};
    engine::Ref<engine::Canvas> parentCanvas;
    // The blockers this capturer holds now, so all of them are let go whatever happens.
    std::vector<engine::Ref<engine::Component>> blocked;
    std::vector<engine::Component*> scratch;
};

}  // namespace vornak
