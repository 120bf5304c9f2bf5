#pragma once
// Sits on a child of a dragged widget (a carousel item) and passes its pointer and drag events on
// to its parents. While a gesture attempt of a capturer on its own object is undecided, the
// press (and a begin-drag that follows it) is held back: it goes on only when the attempt fails,
// and is dropped when it became a gesture.

#include <optional>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/EventInterfaces.h"

namespace vornak {

class OrvelGestureCapturer;

class OrvelEventsPropagator : public engine::Behaviour,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler,
                              public engine::IEndDragHandler,
                              public engine::IInitializePotentialDragHandler {
public:
    // Kept for the scene data; nothing reads it.
    bool PropagateIfGestureCaptured = false;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;

    bool CheckIfShouldDelayEvent();
    void PropagateOnFail();
    void OnGestureAttemptEnd(bool result);
    bool IsBlocked() const { return isBlocked; }
    bool HasSavedPress() const { return savedPointerDownEventData.has_value(); }
    bool HasSavedBeginDrag() const { return savedDragBeginEventData.has_value(); }

    void PropagateMouseDown(engine::PointerEventData& e);
    void PropagateMouseUp(engine::PointerEventData& e);
    void PropagateBeginDrag(engine::PointerEventData& e);
    void PropagateDrag(engine::PointerEventData& e);
    void PropagateEndDrag(engine::PointerEventData& e);
    void PropagateInitializePotentialDrag(engine::PointerEventData& e);

    void OnDisable() override;

private:
    void StopListening();
    engine::GameObject* ParentObject() const;

    engine::Ref<OrvelGestureCapturer> gestureCapturer;
    engine::Ref<OrvelGestureCapturer> listeningTo;
    std::optional<engine::PointerEventData> savedPointerDownEventData;
    std::optional<engine::PointerEventData> savedDragBeginEventData;
    bool isBlocked = false;
};

}  // namespace vornak
