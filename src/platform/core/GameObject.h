/*
 * Keeps the components of one scene object in an owning list and answers typed searches over that
 * list, the child objects and the parents. AddComponent builds a component and hands it to Attach,
 * which links it to this object and then queues it if the scene is in a build, or wakes it at once
 * if the object is active in the hierarchy. Searches move between objects through the transform,
 * so it must be set before a child search runs.
 */
#pragma once
// A named object of the scene with a transform and a list of components.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace vornak::engine {

class Scene;

class GameObject final : public Object {
public:
    // Objects are made by a scene (Scene::CreateGameObject) or by Create, in the current scene.
    explicit GameObject(std::string name);
    // Logs an error and returns null when no scene is current.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    std::string Name;
    std::string Tag = "Untagged";
    int Layer = 0;

    Transform* GetTransform() const { return transform; }
    Scene* GetScene() const { return scene; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool value);
    // Exact, case-sensitive match; tag must not be null.
    bool CompareTag(const char* tag) const { return Tag == tag; }

    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        // T's constructor runs before Attach sets gameObject, so it cannot search its owner yet.
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        // The flags and type id are taken from T here because Attach sees only a Component. Hooks
        // may already have run when this returns.
        Attach(std::move(c), HookFlagsOf<T>(), TypeIdOf<T>());
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    // Appends to out without clearing it.
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform->Children())
            if (T* t = child->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        GetComponents<T>(out);
        for (Transform* child : transform->Children())
            child->GetGameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = transform; t; t = t->Parent()) {
            const GameObject* g = t->GetGameObject();
            // Passes over an inactive object but keeps climbing: a switched-off child under an
            // active parent still finds the parent's component.
            if (!includeInactive && !g->ActiveInHierarchy()) continue;
            if (T* c = g->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    // The live list: adding a component during a walk can invalidate its iterators.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c, uint8_t flags, uint32_t typeId);
    void Activate(Component* c);
    void PropagateActive(bool nowActive);

    // While null, Attach stores a component but never wakes it.
    Scene* scene = nullptr;
    // Not owning: the transform also sits in components, where Attach and PropagateActive leave it
    // out of waking.
    Transform* transform = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    bool activeSelf = true;
    size_t sceneIndex = 0;
    uint64_t creationSerial = 0;
    bool dying = false;  // inside DestroyNow; a second request from a hook is dropped
};

// These bodies follow GameObject because they need its full definition; the component must already
// be attached.
template <typename T>
T* Component::GetComponent() const {
    return gameObject->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject->GetComponentInParent<T>(includeInactive);
}
template <typename T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    gameObject->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace vornak::engine
