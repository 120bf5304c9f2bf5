/*
 * Relays pointer and drag events from this object to handlers above it, starting at the parent. A
 * press first looks for a capturer on the same object: without one, or with capturing off, it goes
 * up at once. Otherwise a copy is kept and the component subscribes to the capturer's attempt-end
 * event, whose result decides whether the copies are replayed or discarded. The blocked flag, the
 * two saved events and the subscription belong to one attempt and are cleared together when it
 * ends or the component is disabled.
 */
#include "widgets/OrvelEventsPropagator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/EventSystem.h"
#include "widgets/OrvelGestureCapturer.h"

namespace vornak {

using engine::EventSystem;
using engine::PointerEventData;

engine::GameObject* OrvelEventsPropagator::ParentObject() const {
    engine::Transform* parent = GetTransform()->Parent();
    return parent ? parent->GetGameObject() : nullptr;
}

// Looks the capturer up afresh on each press and stores it, so it must run before PropagateOnFail,
// which subscribes to the stored one. With DontCapture the capturer never reports an attempt's
// end, so a press held for it would not be let go.
bool OrvelEventsPropagator::CheckIfShouldDelayEvent() {
    gestureCapturer = GetGameObject()->GetComponent<OrvelGestureCapturer>();
    OrvelGestureCapturer* c = gestureCapturer.Get();
    return c && c->CaptureType != GestureType::DontCapture;
}

void OrvelEventsPropagator::OnPointerDown(PointerEventData& eventData) {
    if (CheckIfShouldDelayEvent()) {
        isBlocked = true;
        savedPointerDownEventData = eventData;
        // A begin-drag of an earlier press must never ride along with this one.
        savedDragBeginEventData.reset();
        PropagateOnFail();
    } else {
        PropagateMouseDown(eventData);
    }
}

void OrvelEventsPropagator::PropagateOnFail() {
    OrvelGestureCapturer* c = gestureCapturer.Get();
    // A second press during the same attempt keeps the existing subscription, so the handler is
    // registered once.
    if (!c || listeningTo.Get() == c) return;
    StopListening();
    c->OnGestureAttemptEndEvent.Add<&OrvelEventsPropagator::OnGestureAttemptEnd>(this);
    listeningTo = c;
}

void OrvelEventsPropagator::StopListening() {
    if (OrvelGestureCapturer* c = listeningTo.Get())
        c->OnGestureAttemptEndEvent.Remove<&OrvelEventsPropagator::OnGestureAttemptEnd>(this);
    listeningTo = nullptr;
}

void OrvelEventsPropagator::OnGestureAttemptEnd(bool result) {
    // Cleared for both results, so a begin-drag that arrives after the decision goes straight to
    // the parents instead of being saved.
    isBlocked = false;
    if (!result) {
        // The press is replayed before the begin-drag, keeping the order in which they arrived;
        // either may be absent.
        if (savedPointerDownEventData) PropagateMouseDown(*savedPointerDownEventData);
        if (savedDragBeginEventData) PropagateBeginDrag(*savedDragBeginEventData);
    }
    // Whatever the outcome, the kept events belong to this attempt only.
    savedPointerDownEventData.reset();
    savedDragBeginEventData.reset();
    StopListening();
}

void OrvelEventsPropagator::OnBeginDrag(PointerEventData& eventData) {
    if (isBlocked)
        savedDragBeginEventData = eventData;
    else
        PropagateBeginDrag(eventData);
}

void OrvelEventsPropagator::OnPointerUp(PointerEventData& e) {
    PropagateMouseUp(e);
}
void OrvelEventsPropagator::OnDrag(PointerEventData& e) {
    PropagateDrag(e);
}
void OrvelEventsPropagator::OnEndDrag(PointerEventData& e) {
    PropagateEndDrag(e);
}
void OrvelEventsPropagator::OnInitializePotentialDrag(PointerEventData& e) {
    PropagateInitializePotentialDrag(e);
}

void OrvelEventsPropagator::PropagateMouseDown(PointerEventData& e) {
    EventSystem::ExecuteHierarchy<engine::IPointerDownHandler>(ParentObject(), e,
                                                               &engine::IPointerDownHandler::OnPointerDown);
}
void OrvelEventsPropagator::PropagateMouseUp(PointerEventData& e) {
    EventSystem::ExecuteHierarchy<engine::IPointerUpHandler>(ParentObject(), e,
                                                             &engine::IPointerUpHandler::OnPointerUp);
}
void OrvelEventsPropagator::PropagateBeginDrag(PointerEventData& e) {
    EventSystem::ExecuteHierarchy<engine::IBeginDragHandler>(ParentObject(), e,
                                                             &engine::IBeginDragHandler::OnBeginDrag);
}
void OrvelEventsPropagator::PropagateDrag(PointerEventData& e) {
    EventSystem::ExecuteHierarchy<engine::IDragHandler>(ParentObject(), e, &engine::IDragHandler::OnDrag);
}
void OrvelEventsPropagator::PropagateEndDrag(PointerEventData& e) {
    EventSystem::ExecuteHierarchy<engine::IEndDragHandler>(ParentObject(), e,
                                                           &engine::IEndDragHandler::OnEndDrag);
}
void OrvelEventsPropagator::PropagateInitializePotentialDrag(PointerEventData& e) {
    EventSystem::ExecuteHierarchy<engine::IInitializePotentialDragHandler>(
        ParentObject(), e, &engine::IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

// An attempt cut short here is dropped without replay. Left set, the flag would make a later
// begin-drag wait for a result this component no longer listens for.
void OrvelEventsPropagator::OnDisable() {
    StopListening();
    isBlocked = false;
    savedPointerDownEventData.reset();
    savedDragBeginEventData.reset();
}

}  // namespace vornak
