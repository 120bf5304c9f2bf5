#pragma once
// Pointer and drag notifications for the interface. The event system sits among the input
// layer's receivers above the game's full-screen input panel: a press that lands on a raycast
// target of a canvas is the interface's, any other press goes on to the game.
//
// For each pointer (the left mouse button, every finger):
//   press:   pointer down (up the chain from the top-most target), then initialise-potential-
//            drag on the first drag handler of the chain;
//   moving:  once the pointer is more than PixelDragThreshold pixels from the press, begin-drag
//            on that drag handler (the press, if it went elsewhere, is then released: pointer
//            up, no click), then drag on every frame it moves;
//   release: pointer up on the object that took the down, a click when the release is over
//            the same click handler and no drag began, end-drag when one did.
// Positions are screen pixels, origin bottom left, as the input layer gives them. A release
// that comes from a cancel (focus lost) ends the press without a click.

#include <array>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/PointerInput.h"
#include "platform/ui/EventInterfaces.h"

namespace vornak::engine {

class Graphic;

struct RaycastResult {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    int sortingOrder = 0;
    int depth = 0;  // draw position: higher is on top
};

class EventSystem final : public SceneSystem, public IPointerReceiver {
public:
    // Above the input panel (priority 0).
    static constexpr int POINTER_PRIORITY = 100;

    // The event system of a scene (made on first use) and of the current scene (may be null).
    static EventSystem& Of(Scene& scene);
    static EventSystem* Current();

    EventSystem();
    ~EventSystem() override;

    // Distance in pixels a press must move before it becomes a drag.
    int PixelDragThreshold = 10;
    // Off: presses go past the interface as if it were not there.
    bool Enabled = true;

    // Every raycast target under a screen point, top-most first.
    void RaycastAll(const Vector2& screen, std::vector<RaycastResult>& out);
    // The top-most raycast target under a screen point, or null.
    GameObject* RaycastTop(const Vector2& screen);
    // Whether a pointer is over the interface: the mouse (-1) or a finger; for the mouse the
    // current position, for a finger its touch.
    bool IsPointerOverUI(int pointerId = Input::MOUSE_POINTER_ID);
    // Whether any finger, or else the mouse, is over the interface.
    bool IsAnyPointerOverUI();
    // The data of a pointer that is pressed on the interface, or null.
    const PointerEventData* PressedPointer(int pointerId) const;

    // Delivery. `Execute` calls every enabled handler of type T on the object itself and tells
    // whether there was one; `ExecuteHierarchy` does that on the first object up the chain that
    // has one and returns it (or null); `GetEventHandler` finds that object without calling.
    template <typename T>
    static bool Execute(GameObject* go, PointerEventData& data, void (T::*method)(PointerEventData&));
    template <typename T>
    static GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& data,
                                        void (T::*method)(PointerEventData&));
    template <typename T>
    static GameObject* GetEventHandler(GameObject* go);
    template <typename T>
    static bool HasHandler(const GameObject* go);

    // SceneSystem: follows held pointers for drags.
    int Order() const override { return -45; }
    void OnPreUpdate() override;

    // IPointerReceiver (from the input layer).
    bool HitTest(const PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    // Registers with the input layer (canvases call it when enabled).
    void Attach();

private:
    struct PointerState {
        bool active = false;
        PointerEventData data;
        Vector2 lastPosition{0.0f};
    };
    static constexpr int SLOTS = Input::MAX_TOUCHES + 1;
    int SlotOf(int pointerId) const;
    bool CurrentPosition(int pointerId, Vector2& out) const;
    void ProcessMove(PointerState& p, const Vector2& position);
    void Release(PointerState& p, const Vector2& position, bool canceled);

    std::array<PointerState, SLOTS> pointers{};
    std::vector<RaycastResult> hits;
    bool attached = false;
};

template <typename T>
bool EventSystem::Execute(GameObject* go, PointerEventData& data, void (T::*method)(PointerEventData&)) {
    if (!go || !go->ActiveInHierarchy()) return false;
    bool any = false;
    // By index: a handler may add components to its object.
    const auto& comps = go->Components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->IsActiveAndEnabled() || c->IsDestroying()) continue;
        if (T* h = ComponentCast<T>(c)) {
            any = true;
            (h->*method)(data);
            if (!go->ActiveInHierarchy()) break;
        }
    }
    return any;
}

template <typename T>
bool EventSystem::HasHandler(const GameObject* go) {
    if (!go || !go->ActiveInHierarchy()) return false;
    for (const auto& c : go->Components())
        if (c->IsActiveAndEnabled() && !c->IsDestroying() && ComponentCast<T>(c.get())) return true;
    return false;
}

template <typename T>
GameObject* EventSystem::GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent())
        if (HasHandler<T>(t->GetGameObject())) return t->GetGameObject();
    return nullptr;
}

template <typename T>
GameObject* EventSystem::ExecuteHierarchy(GameObject* go, PointerEventData& data,
                                          void (T::*method)(PointerEventData&)) {
    GameObject* target = GetEventHandler<T>(go);
    if (target) Execute<T>(target, data, method);
    return target;
}

}  // namespace vornak::engine
