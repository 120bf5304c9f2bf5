#pragma once
// A scrolling selector for a row, column or free path of items (the children of Content). The
// player drags the items through the gesture capturer on the carousel's object, flicks them or
// taps one; the carousel then glides until one item rests on the Selector, plays the items'
// selected and unselected animations (layer "Carousel", states "ItemSelected" and
// "ItemUnselected", bool "IsSelected") and raises OnCarouselItemChange.
//
// Movement is a small simulation in path parameters, stepped once per frame: a velocity damped
// by drag factors, pulled towards the selected item, pushed back inside the ends of an open row
// or wrapped round for an endless one.

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/panels/Panel.h"
#include "platform/ui/EventSystem.h"
#include "widgets/CarouselPath.h"
#include "widgets/GestureTypes.h"

namespace vornak::engine {
class Animator;
}

namespace vornak {

class CarouselItemBehaviour;
class OrvelGestureCapturer;

enum class CarouselState : int32_t { Idle = 0, Grabbed = 1, Released = 2, Transitioning = 3, Repelling = 4 };
enum class ControlType : int32_t { Horizontal = 0, Vertical = 1, AlongPath = 2 };
enum class CarouselType : int32_t { OneByOne = 0, FreeScrolling = 1 };

class OrvelCarousel : public engine::Panel, public IGestureHandler {
public:
    static constexpr float DragMultiplier = 35.0f;

    vornak::ControlType ControlType = vornak::ControlType::Horizontal;
    vornak::CarouselType CarouselType = vornak::CarouselType::OneByOne;
    engine::Ref<engine::Transform> Content;
    engine::Ref<engine::Transform> Selector;
    bool ElementsRetainPositions = true;
    float OverallSpeed = 1.0f;
    float GrabDrag = 1.0f;
    float ItemGravity = 0.7f;
    float ItemDrag = 0.3f;
    float BoundsForce = 0.2f;
    float BoundsDrag = 0.0f;
    float SnapReaction = 0.5f;
    float ScrollingDrag = 0.3f;
    float DistanceBetweenFirstAndLast = 0.5f;
    bool IsInfinite = false;
    bool Avarage = true;
    bool AllowBounceFromSides = false;
    engine::Ref<engine::Transform> SelectedTransform;
    engine::Event<> OnCarouselItemChange;
    float RepellMultiplier = 1.0f;

    CarouselState state() const { return _state; }
    float Velocity() const { return velocity; }
    float Position() const { return position; }
    const CarouselPath* Path() const { return hasPath ? &path : nullptr; }
    OrvelGestureCapturer* Capturer() const;

    void RebuildPath();
    void SelectItem(engine::Transform* item);
    void SelectNextItem();
    void SelectPreviousItem();
    engine::Transform* GetNextItem();
    engine::Transform* GetPreviousItem();
    // Sorted by path parameter; the list is reused, so copy it to keep it.
    const std::vector<CarouselItemBehaviour*>& GetSortedCarouselItemsList();
    engine::Transform* GetClosestToSelectorTransform() const;
    float GetUniversalGrabPosition() const;
    engine::Vector3 GetGrabPosition() const;
    void TryToClick();

    void OnGestureAttemptBegin() override;
    void OnGestureAttemptEnd(bool result) override;
    void OnGestureStart() override;
    void OnGestureEnd() override;

    void OnInit() override;
    void PanelUpdate() override;

private:
    float SelectorParameter() const;
    float ItemParameter(engine::Transform* item) const;
    static void Unselect(engine::Transform* item);
    static void Select(engine::Transform* item);
    void ChangeSelection(engine::Transform* from, engine::Transform* to);
    engine::Vector3 PointerCanvasPosition() const;

    CarouselState _state = CarouselState::Released;
    engine::Vector3 startMousePosition{0.0f};
    engine::Ref<engine::Animator> selectedAnimator;
    engine::Ref<engine::Transform> rememberedSelection;
    engine::Ref<engine::Transform> pendingTransformToTransitionTo;
    bool repelling = false;
    bool shouldExecuteControlLostAfterUpdate = false;
    bool shouldSwipe = false;
    float velocity = 0.0f;
    float position = 0.0f;
    float physicalMouseParametricPosition = 0.0f;
    CarouselPath path;
    bool hasPath = false;
    engine::Ref<OrvelGestureCapturer> captureControlItem;
    std::vector<CarouselItemBehaviour*> sorted;
    std::vector<engine::Vector3> scratchPoints;
    std::vector<engine::RaycastResult> hits;
};

}  // namespace vornak
