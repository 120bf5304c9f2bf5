#include "widgets/OrvelGestureCapturer.h"

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/IEventBlocker.h"

namespace vornak {

using engine::Component;
using engine::IEventBlocker;
using engine::Input;
using engine::Vector3;

void OrvelGestureCapturer::Awake() {
    startLocalPosition = GetTransform()->LocalPosition();
    engine::Canvas* outer = nullptr;
    for (engine::Transform* t = GetTransform(); t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<engine::Canvas>()) outer = c;
    parentCanvas = outer;
    blocked.reserve(8);
    scratch.reserve(16);
}

bool OrvelGestureCapturer::PointerHeld() const {
    if (pointerId < 0) return Input::GetMouseButton(0);
    const engine::Touch* t = Input::FindTouch(pointerId);
    // A finger lifted this frame is still listed, in its last phase.
    return t && t->phase != engine::TouchPhase::Ended && t->phase != engine::TouchPhase::Canceled;
}

Vector3 OrvelGestureCapturer::GetWorldInputPosition() const {
    if (pointerId < 0)
        lastPointer = Input::MousePosition();
    else if (const engine::Touch* t = Input::FindTouch(pointerId))
        lastPointer = t->position;
    const engine::Vector2 p = lastPointer;
    // Interface canvases draw in screen space here, so screen pixels are their world space.
    return Vector3(p.x, p.y, 0.0f);
}

float OrvelGestureCapturer::PixelsPerCanvasUnit() const {
    const engine::Canvas* canvas = parentCanvas.Get();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const float referenceHeight = canvas ? canvas->ReferenceResolution.y : 1920.0f;
    return std::max(1e-6f, scale * referenceHeight / CANVAS_UNITS_PER_REFERENCE_HEIGHT);
}

Vector3 OrvelGestureCapturer::GetCanvasInputPosition() const {
    return GetWorldInputPosition() / PixelsPerCanvasUnit();
}

template <typename F>
void OrvelGestureCapturer::Deliver(F call) {
    // The capturer is a handler itself, so delivery ends on its own object: every enabled
    // handler there (the carousel) hears it, in component order.
    scratch.clear();
    GetGameObject()->GetComponents<Component>(scratch);
    for (Component* c : scratch) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<IGestureHandler*>(c)) call(*h);
    }
}

void OrvelGestureCapturer::OnPointerDown(engine::PointerEventData& eventData) {
    // The position of the previous pointer first, as the press's own is not known yet.
    startDragPosition = GetCanvasInputPosition();
    isClickPossible = true;
    pointerId = eventData.pointerId;
    lastPointer = eventData.position;
    PropagateGestureAttemptBegin();
    offset = Vector3(0.0f);
    if (CaptureType == GestureType::DontCapture) return;
    gestureState = GestureState::Possible;
    startDragPosition = GetCanvasInputPosition();
    startLocalPosition = GetTransform()->LocalPosition();
}

void OrvelGestureCapturer::OnPointerUp(engine::PointerEventData& eventData) {
    if (gestureState == GestureState::NotPossible) return;
    if (eventData.pointerId == pointerId && (eventData.position.x != 0.0f || eventData.position.y != 0.0f))
        lastPointer = eventData.position;
    if (gestureState == GestureState::Active)
        PropagateGestureEnd();
    else
        PropagateGestureAttemptEnd(false);
    gestureState = GestureState::NotPossible;
}

void OrvelGestureCapturer::LateUpdate() {
    ProcessDragging();
}

void OrvelGestureCapturer::ProcessDragging() {
    if (CaptureType == GestureType::DontCapture) return;
    if (gestureState == GestureState::Possible || gestureState == GestureState::Active) TryGesture();
}

void OrvelGestureCapturer::TryGesture() {
    if (!PointerHeld()) {
        OnPointerUp();
        return;
    }
    const Vector3 d = GetCanvasInputPosition() - startDragPosition;
    offset = d;
    if (gestureState == GestureState::Active) return;
    const float length = glm::length(d);
    if (length <= 0.0f) return;
    const Vector3 axis = CaptureType == GestureType::Horizontal ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const float a = glm::degrees(std::acos(std::clamp(glm::dot(d / length, axis), -1.0f, 1.0f)));
    if ((a > 90.0f - dAngle && a < 90.0f + dAngle) || CaptureType == GestureType::Any) {
        if (length > captureMagnitude) {
            gestureState = GestureState::Active;
            PropagateGestureAttemptEnd(true);
            PropagateGestureStart();
        }
    } else if (gestureState == GestureState::Possible) {
        gestureState = GestureState::NotPossible;
        PropagateGestureAttemptEnd(false);
    }
}

void OrvelGestureCapturer::PropagateGestureAttemptBegin() {
    OnGestureAttemptBeginEvent.Invoke();
    Deliver([](IGestureHandler& h) { h.OnGestureAttemptBegin(); });
}

void OrvelGestureCapturer::PropagateGestureAttemptEnd(bool result) {
    OnGestureAttemptEndEvent.Invoke(result);
    Deliver([result](IGestureHandler& h) { h.OnGestureAttemptEnd(result); });
}

void OrvelGestureCapturer::PropagateGestureStart() {
    scratch.clear();
    GetGameObject()->GetComponentsInChildren<Component>(scratch);
    for (Component* c : scratch) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* b = dynamic_cast<IEventBlocker*>(c)) {
            b->BlockEvents(this);
            blocked.push_back(c);
        }
    }
    OnGestureStartEvent.Invoke();
    Deliver([](IGestureHandler& h) { h.OnGestureStart(); });
}

void OrvelGestureCapturer::PropagateGestureEnd() {
    // The blockers stay held through the frame in which the finger lifts, so the release does
    // not click what lies under it.
    if (IsActiveAndEnabled())
        StartCoroutine(UnblockAtEndOfFrame());
    else
        UnblockAll();
    OnGestureEndEvent.Invoke();
    Deliver([](IGestureHandler& h) { h.OnGestureEnd(); });
}

engine::Routine OrvelGestureCapturer::UnblockAtEndOfFrame() {
    co_await engine::EndOfFrame();
    UnblockAll();
}

void OrvelGestureCapturer::UnblockAll() {
    // By index: an unblocked control may react by changing what is blocked.
    for (size_t i = 0; i < blocked.size(); ++i)
        if (Component* c = blocked[i].Get())
            if (auto* b = dynamic_cast<IEventBlocker*>(c)) b->UnblockEvents(this);
    blocked.clear();
}

void OrvelGestureCapturer::OnDisable() {
    // Disabling stops the end-of-frame release, so let go now rather than leave the controls
    // blocked for good; an attempt or gesture under way ends with it.
    gestureState = GestureState::NotPossible;
    UnblockAll();
}

void OrvelGestureCapturer::OnDestroy() {
    UnblockAll();
}

}  // namespace vornak
