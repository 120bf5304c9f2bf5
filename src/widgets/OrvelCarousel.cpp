/*
 * Moves items along a path by drag, swipe, tap or code, and settles the chosen one at the
 * selector. Gesture callbacks and the Select methods mostly record state; PanelUpdate then picks
 * the selection, works out one velocity shared by the items and places them through the path.
 * PanelUpdate also builds the path while there is none, and until that succeeds nothing moves.
 * Velocity is measured in path parameter per update, not per second. A drag normally passes
 * through Grabbed, Released and Transitioning before Idle.
 */
#include "widgets/OrvelCarousel.h"

#include <algorithm>
#include <cfloat>
#include <glm/geometric.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "widgets/CarouselItemBehaviour.h"
#include "widgets/OrvelEventsPropagator.h"
#include "widgets/OrvelGestureCapturer.h"

namespace vornak {

using engine::Transform;
using engine::Vector3;

namespace {

constexpr const char* LAYER = "Carousel";

// Turns a drag setting into a velocity multiplier. The clamp keeps it between 0 and 1, so strong
// drag stops the movement but cannot reverse it.
float DragFactor(float x, float c) {
    return std::clamp(1.0f - x * OrvelCarousel::DragMultiplier * c, 0.0f, 1.0f);
}

CarouselItemBehaviour* ItemOf(Transform* t) {
    return t ? t->GetGameObject()->GetComponent<CarouselItemBehaviour>() : nullptr;
}

engine::Animator* AnimatorOf(Transform* t) {
    engine::Animator* a = t ? t->GetGameObject()->GetComponent<engine::Animator>() : nullptr;
    // Looking up an item's animator also silences its warnings.
    if (a) a->LogWarnings = false;
    return a;
}

}  // namespace

OrvelGestureCapturer* OrvelCarousel::Capturer() const { return captureControlItem.Get(); }

void OrvelCarousel::OnInit() {
    captureControlItem = GetGameObject()->GetComponent<OrvelGestureCapturer>();
    // Without a capturer nothing could drag the items; the carousel brings its own.
    if (!captureControlItem.Get()) captureControlItem = GetGameObject()->AddComponent<OrvelGestureCapturer>();
    sorted.reserve(16);
    scratchPoints.reserve(16);
    hits.reserve(16);
}

void OrvelCarousel::Unselect(Transform* item) {
    if (!item) return;
    if (engine::Animator* a = AnimatorOf(item)) {
        const int layer = a->GetLayerIndex(LAYER);
        if (layer >= 0) {
            const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(layer);
            // Starts the animation where the opposite one was interrupted: ItemSelected at 0.3
            // makes ItemUnselected start at 0.7, so the look does not jump. From another state it
            // starts at its end.
            const float done = info.IsName("ItemSelected") ? std::min(info.NormalizedTime, 1.0f) : 0.0f;
            a->SetBool("IsSelected", false);
            a->Play("ItemUnselected", layer, 1.0f - done);
        }
    }
    // The event is raised even when the item has no animator or no such layer.
    if (CarouselItemBehaviour* b = ItemOf(item)) b->OnUnselected();
}

void OrvelCarousel::Select(Transform* item) {
    if (!item) return;
    if (engine::Animator* a = AnimatorOf(item)) {
        const int layer = a->GetLayerIndex(LAYER);
        if (layer >= 0) {
            const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(layer);
            // Mirrors Unselect, except that from another state done is 1, so the animation plays
            // from its beginning.
            const float done = info.IsName("ItemUnselected") ? std::min(info.NormalizedTime, 1.0f) : 1.0f;
            a->SetBool("IsSelected", true);
            a->Play("ItemSelected", layer, 1.0f - done);
        }
    }
    if (CarouselItemBehaviour* b = ItemOf(item)) b->OnSelected();
}

float OrvelCarousel::ItemParameter(Transform* item) const {
    const CarouselItemBehaviour* b = ItemOf(item);
    return b ? b->ParametricPosition : 0.0f;
}

float OrvelCarousel::SelectorParameter() const {
    Transform* content = Content.Get();
    Transform* selector = Selector.Get() ? Selector.Get() : content;
    if (!content || !hasPath) return 0.0f;
    // The path is in the content's local space, so the selector's world position is converted
    // first.
    return path.GetParametricPosition(content->InverseTransformPoint(selector->Position()));
}

Transform* OrvelCarousel::GetClosestToSelectorTransform() const {
    Transform* content = Content.Get();
    if (!content) return nullptr;
    Transform* selector = Selector.Get() ? Selector.Get() : content;
    const Vector3 at = selector->Position();
    Transform* best = nullptr;
    float bestDistance = FLT_MAX;
    for (Transform* child : content->Children()) {
        const Vector3 d = child->Position() - at;
        // Squared distances are enough for comparing; on a tie the earlier child is kept.
        const float dd = glm::dot(d, d);
        if (dd < bestDistance) {
            bestDistance = dd;
            best = child;
        }
    }
    return best;
}

// The result is a shared buffer that the next call refills, so don't hold the reference across
// calls. Children without an item behaviour are left out.
const std::vector<CarouselItemBehaviour*>& OrvelCarousel::GetSortedCarouselItemsList() {
    sorted.clear();
    if (Transform* content = Content.Get())
        for (Transform* child : content->Children())
            if (CarouselItemBehaviour* b = ItemOf(child)) sorted.push_back(b);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CarouselItemBehaviour* a, const CarouselItemBehaviour* b) {
                         return a->ParametricPosition < b->ParametricPosition;
                     });
    return sorted;
}

// Sizes the content, reads the laid-out item positions and builds the path from them, then
// prepares each item. When it returns before hasPath is set, PanelUpdate tries again on its next
// call.
void OrvelCarousel::RebuildPath() {
    Transform* content = Content.Get();
    if (!content) return;
    if (!Selector.Get()) Selector = content;
    engine::GameObject* go = content->GetGameObject();
    const bool horizontal = go->GetComponent<engine::HorizontalLayoutGroup>() != nullptr;
    const bool vertical = go->GetComponent<engine::VerticalLayoutGroup>() != nullptr;
    if (horizontal || vertical) {
        // Each item then fills the visible area of the content's parent.
        engine::RectTransform* rt = engine::RectTransform::Find(go);
        Transform* parent = content->Parent();
        engine::RectTransform* parentRect =
            parent ? engine::RectTransform::Find(parent->GetGameObject()) : nullptr;
        if (rt && parentRect) {
            Vector3 corners[4];
            parentRect->GetLocalCorners(corners);
            const float width = corners[2].x - corners[0].x, height = corners[1].y - corners[0].y;
            // Three items in a horizontal group under a parent 400 wide make the content 1200
            // wide.
            const float n = static_cast<float>(content->ChildCount());
            rt->SetSizeWithCurrentAnchors(engine::Axis::Horizontal, width * (horizontal ? n : 1.0f));
            rt->SetSizeWithCurrentAnchors(engine::Axis::Vertical, height * (vertical ? n : 1.0f));
        }
    }
    // The layout has to run before the child positions are read below, or the path would use
    // positions from before the resize.
    engine::Canvas::ForceUpdateCanvases();
    if (content->ChildCount() < 2) return;
    scratchPoints.clear();
    for (Transform* child : content->Children()) scratchPoints.push_back(child->LocalPosition());
    path.SetPath(scratchPoints, IsInfinite ? DistanceBetweenFirstAndLast : -1.0f, Avarage,
                 ElementsRetainPositions);
    if (path.Magnitude <= 0.0f) {
        path = CarouselPath();
        return;
    }
    hasPath = true;
    for (Transform* child : content->Children()) {
        engine::GameObject* item = child->GetGameObject();
        CarouselItemBehaviour* b = item->GetComponent<CarouselItemBehaviour>();
        if (!b) b = item->AddComponent<CarouselItemBehaviour>();
        if (!item->GetComponent<OrvelEventsPropagator>()) item->AddComponent<OrvelEventsPropagator>();
        // This also raises the unselected event of each item, including the one nearest to the
        // selector.
        Unselect(child);
        b->ParametricPosition = path.GetParametricPosition(child->LocalPosition());
    }
    Transform* nearest = GetClosestToSelectorTransform();
    if (nearest != SelectedTransform.Get()) {
        SelectedTransform = nearest;
        OnCarouselItemChange.Invoke();
    }
    position = nearest ? path.GetParametricPosition(nearest->LocalPosition()) : 0.0f;
}

Vector3 OrvelCarousel::GetGrabPosition() const {
    const OrvelGestureCapturer* c = captureControlItem.Get();
    return c ? c->GetWorldInputPosition() : Vector3(0.0f);
}

Vector3 OrvelCarousel::PointerCanvasPosition() const {
    const OrvelGestureCapturer* c = captureControlItem.Get();
    return c ? c->GetCanvasInputPosition() : Vector3(0.0f);
}

// Expresses the pointer position on the same scale as item parameters: with Magnitude 600, a local
// x of 150 gives 0.25. Differences between two results can therefore serve as velocity.
float OrvelCarousel::GetUniversalGrabPosition() const {
    Transform* content = Content.Get();
    if (!content || !hasPath) return 0.0f;
    const Vector3 local = content->InverseTransformPoint(GetGrabPosition());
    switch (ControlType) {
        case vornak::ControlType::AlongPath:
            return path.GetParametricPosition(local);
        case vornak::ControlType::Vertical:
            return local.y / path.Magnitude;
        default:
            return local.x / path.Magnitude;
    }
}

// Treats a press that ended close to startMousePosition as a tap, and makes the first hit item the
// pending selection.
void OrvelCarousel::TryToClick() {
    Transform* content = Content.Get();
    if (!content) return;
    if (glm::length(PointerCanvasPosition() - startMousePosition) >= OrvelGestureCapturer::MIN_CLICK_DISTANCE)
        return;
    engine::EventSystem* events = engine::EventSystem::Current();
    if (!events) return;
    const Vector3 at = GetGrabPosition();
    events->RaycastAll(engine::Vector2(at.x, at.y), hits);
    for (const engine::RaycastResult& hit : hits) {
        Transform* t = hit.gameObject ? hit.gameObject->GetTransform() : nullptr;
        // A hit may be nested deep inside an item, while items are direct children of the content.
        // Checking IsChildOf first guarantees that the walk up ends at the content.
        if (!t || t == content || !t->IsChildOf(content)) continue;
        while (t->Parent() != content) t = t->Parent();
        pendingTransformToTransitionTo = t;
        _state = CarouselState::Transitioning;
        return;
    }
}

// Only records the request; the next PanelUpdate takes it up. Changing the state is needed because
// an idle carousel skips its movement code.
void OrvelCarousel::SelectItem(Transform* item) {
    if (!item) return;
    pendingTransformToTransitionTo = item;
    _state = CarouselState::Transitioning;
}

void OrvelCarousel::SelectNextItem() {
    SelectItem(GetNextItem());
}
void OrvelCarousel::SelectPreviousItem() {
    SelectItem(GetPreviousItem());
}

// Next means the next higher parameter. With items at 0.1, 0.4 and 0.7 and the last selected, an
// infinite carousel returns 0.1 and an open one stays at 0.7. Without a selection the first item
// is returned.
Transform* OrvelCarousel::GetNextItem() {
    const auto& list = GetSortedCarouselItemsList();
    if (list.empty()) return nullptr;
    const CarouselItemBehaviour* selected = ItemOf(SelectedTransform.Get());
    auto it = std::find(list.begin(), list.end(), selected);
    if (it == list.end()) return list.front()->GetTransform();
    ++it;
    if (it == list.end()) return (IsInfinite ? list.front() : list.back())->GetTransform();
    return (*it)->GetTransform();
}

Transform* OrvelCarousel::GetPreviousItem() {
    const auto& list = GetSortedCarouselItemsList();
    if (list.empty()) return nullptr;
    const CarouselItemBehaviour* selected = ItemOf(SelectedTransform.Get());
    auto it = std::find(list.begin(), list.end(), selected);
    if (it == list.end()) return list.front()->GetTransform();
    // Before the first item, an infinite carousel wraps to the last and an open one stays where it
    // is.
    if (it == list.begin()) return (IsInfinite ? list.back() : list.front())->GetTransform();
    return (*(it - 1))->GetTransform();
}

void OrvelCarousel::OnGestureAttemptBegin() {
    startMousePosition = PointerCanvasPosition();
}

void OrvelCarousel::OnGestureAttemptEnd(bool result) {
    // An attempt that did not become a drag may still be a tap.
    if (!result) TryToClick();
}

void OrvelCarousel::OnGestureStart() {
    _state = CarouselState::Grabbed;
    startMousePosition = PointerCanvasPosition();
    // Reference for the drag: PanelUpdate measures pointer movement against this value.
    physicalMouseParametricPosition = GetUniversalGrabPosition();
}

void OrvelCarousel::OnGestureEnd() {
    TryToClick();
    // The release is left to PanelUpdate, which still needs the drag reference to find the swipe
    // direction.
    shouldExecuteControlLostAfterUpdate = true;
    const OrvelGestureCapturer* c = captureControlItem.Get();
    shouldSwipe = c && c->GetGestureState() == GestureState::Active;
}

// SelectedTransform already holds the new item when the change event is raised, but the item
// animations and events come after it.
void OrvelCarousel::ChangeSelection(Transform* from, Transform* to) {
    OnCarouselItemChange.Invoke();
    Unselect(from);
    Select(to);
    selectedAnimator = AnimatorOf(to);
}

void OrvelCarousel::PanelUpdate() {
    // Set on each update, even when idle, so a changed ControlType reaches the capturer.
    if (OrvelGestureCapturer* c = captureControlItem.Get())
        c->CaptureType = ControlType == vornak::ControlType::Horizontal ? GestureType::Horizontal
                         : ControlType == vornak::ControlType::Vertical ? GestureType::Vertical
                                                                        : GestureType::Any;
    if (!hasPath) RebuildPath();
    Transform* content = Content.Get();
    if (!hasPath || !content) return;
    if (_state == CarouselState::Idle) return;

    if (shouldExecuteControlLostAfterUpdate) {
        shouldExecuteControlLostAfterUpdate = false;
        _state = CarouselState::Released;
        if (shouldSwipe && CarouselType == vornak::CarouselType::OneByOne) {
            // The reference follows the pointer during a drag, so d reflects the movement since
            // the last grabbed update, not the whole gesture. Items move with the pointer, so a
            // positive d brings the previous item towards the selector.
            const float d = GetUniversalGrabPosition() - physicalMouseParametricPosition;
            if (d > 0.0001f)
                SelectPreviousItem();
            else if (d < -0.0001f)
                SelectNextItem();
        }
        shouldSwipe = false;
    }

    Transform* old = SelectedTransform.Get();
    bool oldUnselected = false;
    if (engine::Animator* a = selectedAnimator.Get()) a->SetBool("IsSelected", true);
    Transform* nearest = GetClosestToSelectorTransform();
    // During a drag the old item loses its selected look as soon as another one is nearer.
    if (_state == CarouselState::Grabbed && old && old != nearest) {
        Unselect(old);
        oldUnselected = true;
        SelectedTransform = nullptr;
    }
    // Outside a transition the selection follows the nearest item. During one it stays on the
    // requested item, even while others pass the selector.
    if (_state != CarouselState::Transitioning) {
        SelectedTransform = nearest;
    } else if (Transform* pending = pendingTransformToTransitionTo.Get()) {
        rememberedSelection = SelectedTransform;
        SelectedTransform = pending;
        pendingTransformToTransitionTo = nullptr;
    }
    // A null from keeps an item that was unselected above from getting its event twice.
    if (SelectedTransform.Get() != old)
        ChangeSelection(oldUnselected ? nullptr : old, SelectedTransform.Get());
    // OneByOne settles at once. Other types coast until the speed drops below 5% of SnapReaction,
    // and with bouncing allowed they wait until the items are back within bounds.
    if (_state == CarouselState::Released) {
        if (CarouselType == vornak::CarouselType::OneByOne)
            _state = CarouselState::Transitioning;
        else if (std::abs(velocity) < SnapReaction * 0.05f && !(repelling && AllowBounceFromSides))
            _state = CarouselState::Transitioning;
    }

    const float s = SelectorParameter();
    if (_state == CarouselState::Transitioning && SelectedTransform.Get()) {
        // The target is the whole remaining distance, so the speed falls as the item arrives. With
        // the selector at 0.5, the item at 0.3, ItemGravity 1 and no speed yet, velocity becomes
        // 0.05.
        const float target = s - ItemParameter(SelectedTransform.Get());
        velocity += (target - velocity) * std::clamp(ItemGravity * 0.25f, 0.0f, 1.0f);
    }

    if (_state == CarouselState::Grabbed) {
        velocity *= DragFactor(GrabDrag, 0.017f);
    } else {
        velocity *= DragFactor(ScrollingDrag, 0.006f);
        if (_state == CarouselState::Transitioning) velocity *= DragFactor(ItemDrag, 0.017f);
        if (_state == CarouselState::Idle) velocity = 0.0f;
    }
    if (repelling) velocity *= DragFactor(BoundsDrag, 0.017f);

    // A grab replaces the damped velocity with the pointer's own movement, so the items keep up
    // with it.
    if (_state == CarouselState::Grabbed)
        velocity = GetUniversalGrabPosition() - physicalMouseParametricPosition;

    // Finds the range the items would cover after this step, so that the bounds act before they
    // are moved.
    float lo = FLT_MAX, hi = -FLT_MAX;
    for (Transform* child : content->Children()) {
        const float p = ItemParameter(child) + velocity;
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    repelling = s > hi + 0.01f || s < lo - 0.01f;
    // The pull is signed towards the bounds: with the selector at 0.5 and the highest item at 0.4,
    // force is 0.1. A BoundsForce of 0.8 lets 0.02 of that through during a grab, and far less
    // otherwise.
    const float force = s < lo ? s - lo : s > hi ? s - hi : 0.0f;
    velocity += force * (1.0f - BoundsForce) *
                (_state == CarouselState::Grabbed ? 1.0f : (1.0f - BoundsDrag) / 50.0f);

    // position runs against the items and wraps at the ends of the 0 to 1 range.
    position -= velocity;
    if (position > 1.0f) position -= 1.0f;
    if (position < 0.0f) position += 1.0f;
    // Moves the reference by the step just applied; without this the same pointer movement would
    // count again on the next update.
    physicalMouseParametricPosition += velocity;
    for (Transform* child : content->Children()) {
        CarouselItemBehaviour* b = ItemOf(child);
        if (!b) continue;
        b->ParametricPosition += velocity;
        if (IsInfinite) {
            // An item more than half a path from the selector moves to the other side: with the
            // selector at 0.5, 1.05 becomes 0.05.
            if (b->ParametricPosition - s > 0.5f) b->ParametricPosition -= 1.0f;
            if (s - b->ParametricPosition > 0.5f) b->ParametricPosition += 1.0f;
        }
        b->SelectorParametricPosition = s;
        const Vector3 p = path.GetPosition(b->ParametricPosition);
        // Only x and y follow the path; the item keeps its own z.
        child->SetLocalPosition(Vector3(p.x, p.y, child->LocalPosition().z));
    }

    if (_state == CarouselState::Released && std::abs(velocity) < FLT_MIN) _state = CarouselState::Idle;
    // Low speed alone could also be a change of direction, so the chosen item must be the nearest
    // one too.
    if (_state == CarouselState::Transitioning && std::abs(velocity) < 0.0001f &&
        GetClosestToSelectorTransform() == SelectedTransform.Get())
        _state = CarouselState::Idle;
}

}  // namespace vornak
