#pragma once
// Components live on game objects. The scene calls their hooks in a fixed order:
// Awake and OnEnable when they become live, Start before their first update, then every frame
// FixedUpdate (0..n times), Update and LateUpdate; OnDisable and OnDestroy at the end.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/TypeId.h"

namespace vornak::engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return gameObject; }
    Transform* GetTransform() const;
    Scene* GetScene() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    bool CompareTag(const char* tag) const;
    // The id of this component's concrete type (0 for one not attached through AddComponent).
    uint32_t ConcreteTypeId() const { return typeId; }

    // Hooks. Overriding Update, FixedUpdate or LateUpdate is what puts a component on that list.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Contacts, delivered after each physics step to every component of both objects.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}

protected:
    Component() = default;
    // Called when the component leaves the live state (disabled or deactivated), before OnDisable.
    virtual void OnBecameInactive() {}

private:
    friend class GameObject;
    friend class Scene;
    enum Flags : uint8_t { HAS_UPDATE = 1, HAS_FIXED = 2, HAS_LATE = 4 };
    GameObject* gameObject = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool live = false;  // OnEnable ran and OnDisable did not yet
    bool startQueued = false;
    bool dying = false;  // inside DestroyNow; a second request from a hook is dropped
    uint8_t hookFlags = 0;
    uint32_t typeId = 0;
    int listIndex[3] = {-1, -1, -1};
};

// dynamic_cast<T*>(c), asking the run-time type information once per concrete type.
template <typename T>
T* ComponentCast(Component* c) {
    return c ? CachedCast<T>(c, c->ConcreteTypeId()) : nullptr;
}
template <typename T>
const T* ComponentCast(const Component* c) {
    return c ? CachedCast<const T>(c, c->ConcreteTypeId()) : nullptr;
}

// Tells at compile time which per-frame hooks a component type overrides.
template <typename T>
constexpr uint8_t HookFlagsOf() {
    uint8_t f = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) f |= 1;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) f |= 2;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) f |= 4;
    return f;
}

}  // namespace vornak::engine
