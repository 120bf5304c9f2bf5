/*
 * Turns presses, held movement and releases into handler calls on interface objects. HitTest
 * claims a press that has a raycast target under it, OnPointerDown then fills the pointer's slot,
 * OnPreUpdate feeds the current position of held pointers to ProcessMove, and OnPointerUp ends the
 * press through Release. The slots in `pointers` carry the state between these steps, while `hits`
 * is a scratch list that RaycastTop overwrites. Handlers run in the middle of a step and may end
 * the press themselves, so some state is read again after they return.
 */
#include "platform/ui/EventSystem.h"

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/Graphic.h"

namespace vornak::engine {

EventSystem& EventSystem::Of(Scene& scene) {
    return scene.GetSystem<EventSystem>();
}

EventSystem* EventSystem::Current() {
    Scene* s = Scene::Current();
    return s ? s->FindSystem<EventSystem>() : nullptr;
}

EventSystem::EventSystem() {
    hits.reserve(32);
}

// The input layer was given `this`, so the registration is withdrawn before the object goes. If
// the scene has no input system there is nothing to withdraw from.
EventSystem::~EventSystem() {
    if (attached && scene)
        if (PointerInput* p = scene->FindSystem<PointerInput>()) p->RemoveReceiver(this);
}

// Repeated calls do nothing, so several canvases can each make one. Without a scene `attached`
// stays false and a later call can still register.
void EventSystem::Attach() {
    if (attached || !scene) return;
    PointerInput::Of(*scene).AddReceiver(this, POINTER_PRIORITY);
    attached = true;
}

// Fingers take the slot of their id and the mouse the extra last one, hence MAX_TOUCHES + 1 slots.
// Other ids give -1, which callers must test before indexing.
int EventSystem::SlotOf(int pointerId) const {
    if (pointerId == Input::MOUSE_POINTER_ID) return Input::MAX_TOUCHES;
    return pointerId >= 0 && pointerId < Input::MAX_TOUCHES ? pointerId : -1;
}

bool EventSystem::CurrentPosition(int pointerId, Vector2& out) const {
    if (pointerId == Input::MOUSE_POINTER_ID) {
        out = Input::MousePosition();
        return true;
    }
    if (const Touch* t = Input::FindTouch(pointerId)) {
        out = t->position;
        return true;
    }
    return false;
}

void EventSystem::RaycastAll(const Vector2& screen, std::vector<RaycastResult>& out) {
    out.clear();
    if (!scene) return;
    CanvasSystem* cs = scene->FindSystem<CanvasSystem>();
    if (!cs) return;
    // Layout comes before the raycast, so that targets are tested where they now belong and not at
    // stale positions.
    cs->LayoutAll();
    cs->Raycast(screen, out);
}

GameObject* EventSystem::RaycastTop(const Vector2& screen) {
    RaycastAll(screen, hits);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

bool EventSystem::IsPointerOverUI(int pointerId) {
    if (!Enabled) return false;
    Vector2 p;
    if (!CurrentPosition(pointerId, p)) return false;
    return RaycastTop(p) != nullptr;
}

bool EventSystem::IsAnyPointerOverUI() {
    if (Input::TouchCount() == 0) return IsPointerOverUI(Input::MOUSE_POINTER_ID);
    for (int i = 0; i < Input::TouchCount(); ++i)
        if (IsPointerOverUI(Input::GetTouch(i).fingerId)) return true;
    return false;
}

const PointerEventData* EventSystem::PressedPointer(int pointerId) const {
    const int s = SlotOf(pointerId);
    return s >= 0 && pointers[static_cast<size_t>(s)].active ? &pointers[static_cast<size_t>(s)].data
                                                             : nullptr;
}

bool EventSystem::HitTest(const PointerEventData& data) {
    // Pointers without a slot are refused here, because OnPointerDown could not track them.
    if (!Enabled || SlotOf(data.pointerId) < 0) return false;
    return RaycastTop(data.position) != nullptr;
}

void EventSystem::OnPointerDown(PointerEventData& data) {
    const int s = SlotOf(data.pointerId);
    if (s < 0) return;
    PointerState& p = pointers[static_cast<size_t>(s)];
    // A slot still active has had no release yet. It is ended as a cancel, without a click, before
    // its state is overwritten.
    if (p.active) Release(p, p.data.position, true);
    p = PointerState{};
    p.active = true;
    p.data.pointerId = data.pointerId;
    p.data.position = p.data.pressPosition = data.position;
    p.data.pressTime = data.pressTime;
    p.data.eligibleForClick = true;
    p.lastPosition = data.position;

    GameObject* current = RaycastTop(data.position);
    p.data.pointerCurrentRaycast = current;
    p.data.rawPointerPress = current;
    p.data.used = false;
    GameObject* pressed =
        ExecuteHierarchy<IPointerDownHandler>(current, p.data, &IPointerDownHandler::OnPointerDown);
    // Nothing takes the down: the click handler is what the press is on.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(current);
    if (!p.active) return;  // a handler ended the press (a cancel from inside)
    // The targets are stored once the down handlers have returned and the press still stands; a
    // press ended inside them keeps none.
    p.data.pointerPress = pressed;
    GameObject* drag = GetEventHandler<IDragHandler>(current);
    p.data.pointerDrag = drag;
    if (drag) {
        p.data.used = false;
        Execute<IInitializePotentialDragHandler>(drag, p.data,
                                                 &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
}

// Runs on each pre-update and once more from Release, so movement since the last update still
// reaches the drag handlers. `delta` is measured from the last processed position, the drag
// threshold from the press.
void EventSystem::ProcessMove(PointerState& p, const Vector2& position) {
    p.data.delta = position - p.lastPosition;
    p.data.position = position;
    p.lastPosition = position;
    if (!p.data.IsPointerMoving()) return;
    GameObject* drag = p.data.pointerDrag.Get();
    if (!drag) return;
    if (!p.data.dragging) {
        const Vector2 d = position - p.data.pressPosition;
        const float threshold = static_cast<float>(PixelDragThreshold);
        // Squared lengths save a root. With a threshold of 10, a move of 6 and 8 gives 36 + 64 =
        // 100 and starts the drag, while 6 and 7 gives 85 and does not.
        if (!p.data.useDragThreshold || d.x * d.x + d.y * d.y >= threshold * threshold) {
            p.data.used = false;
            Execute<IBeginDragHandler>(drag, p.data, &IBeginDragHandler::OnBeginDrag);
            p.data.dragging = true;
        }
    }
    // A begin-drag handler may have ended the press, and then no drag may follow.
    if (!p.data.dragging || !p.active) return;
    // The drag takes the press over: whatever took the down is released without a click.
    if (GameObject* pressed = p.data.pointerPress.Get(); pressed != drag) {
        if (pressed) {
            p.data.used = false;
            Execute<IPointerUpHandler>(pressed, p.data, &IPointerUpHandler::OnPointerUp);
        }
        // With the press forgotten, Release sends neither a second pointer up nor a click.
        p.data.eligibleForClick = false;
        p.data.pointerPress.Reset();
        p.data.rawPointerPress.Reset();
    }
    // Read again because a pointer-up handler could have ended the press, which resets this
    // reference.
    if (GameObject* d = p.data.pointerDrag.Get()) {
        p.data.used = false;
        Execute<IDragHandler>(d, p.data, &IDragHandler::OnDrag);
    }
}

void EventSystem::Release(PointerState& p, const Vector2& position, bool canceled) {
    if (!p.active) return;
    if (!canceled) ProcessMove(p, position);
    // Cleared before the notifications below, so that a nested Release from one of their handlers
    // returns at once.
    p.active = false;
    p.data.canceled = canceled;
    GameObject* current = canceled ? nullptr : RaycastTop(position);
    p.data.pointerCurrentRaycast = current;
    if (GameObject* pressed = p.data.pointerPress.Get()) {
        p.data.used = false;
        Execute<IPointerUpHandler>(pressed, p.data, &IPointerUpHandler::OnPointerUp);
        GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(current);
        // Both ends of the press are compared by handler, not by the object hit: pressing one
        // child of a button and releasing over another still clicks if both lead up to the button.
        if (!canceled && p.data.eligibleForClick && clickHandler == p.data.pointerPress.Get()) {
            p.data.used = false;
            Execute<IPointerClickHandler>(clickHandler, p.data, &IPointerClickHandler::OnPointerClick);
        }
    }
    if (GameObject* drag = p.data.pointerDrag.Get(); drag && p.data.dragging) {
        p.data.used = false;
        Execute<IEndDragHandler>(drag, p.data, &IEndDragHandler::OnEndDrag);
    }
    p.data.dragging = false;
    p.data.eligibleForClick = false;
    p.data.pointerPress.Reset();
    p.data.rawPointerPress.Reset();
    p.data.pointerDrag.Reset();
}

void EventSystem::OnPointerUp(PointerEventData& data) {
    const int s = SlotOf(data.pointerId);
    if (s < 0) return;
    Release(pointers[static_cast<size_t>(s)], data.position, data.canceled);
}

void EventSystem::OnPreUpdate() {
    for (PointerState& p : pointers) {
        if (!p.active) continue;
        Vector2 pos;
        // A finger whose touch is gone has no position; its slot is left as it is until a release
        // arrives.
        if (CurrentPosition(p.data.pointerId, pos)) ProcessMove(p, pos);
    }
}

}  // namespace vornak::engine
