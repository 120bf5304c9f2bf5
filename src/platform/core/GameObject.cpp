#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace vornak::engine {

GameObject::GameObject(std::string name) : Name(std::move(name)) {}

GameObject::~GameObject() {
    // Components go in reverse order, the transform last.
    while (!components.empty()) components.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Scene* s = Scene::Current();
    if (!s) {
        Log::Error("GameObject::Create called with no scene alive");
        return nullptr;
    }
    return s->CreateGameObject(std::move(name), parent);
}

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = transform; t; t = t->Parent())
        if (!t->GetGameObject()->activeSelf) return false;
    return true;
}

void GameObject::Attach(std::unique_ptr<Component> c, uint8_t flags, uint32_t typeId) {
    Component* raw = c.get();
    raw->gameObject = this;
    raw->hookFlags = flags;
    raw->typeId = typeId;
    components.push_back(std::move(c));
    if (!scene || raw == transform) return;
    if (scene->buildDepth > 0)
        scene->wakeQueue.emplace_back(raw);
    else if (ActiveInHierarchy())
        scene->Wake(raw);
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value) return;
    bool was = ActiveInHierarchy();
    activeSelf = value;
    if (transform) transform->TouchHierarchy();
    bool now = ActiveInHierarchy();
    if (was != now) PropagateActive(now);
}

void GameObject::PropagateActive(bool nowActive) {
    // Index loops: hooks may add components or children while we walk. A hook may also destroy
    // this object outright; then there is nothing left to walk.
    const ObjectId self = Id();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c == transform) continue;
        if (nowActive) {
            if (!c->awoken) {
                // Inside a build it wakes with the rest of the build, once that is set up.
                if (scene->buildDepth == 0)
                    scene->Wake(c);
                else
                    scene->wakeQueue.emplace_back(c);
            } else if (c->enabled) {
                scene->GoLive(c);
            }
        } else {
            scene->GoDormant(c);
        }
        if (Object::Resolve(self) != this) return;
        // A hook may have flipped our state again; the nested call has done the work then.
        if (ActiveInHierarchy() != nowActive) return;
    }
    const auto& kids = transform->Children();
    for (size_t i = 0; i < kids.size(); ++i) {
        GameObject* g = kids[i]->GetGameObject();
        if (g->activeSelf) g->PropagateActive(nowActive);
        if (Object::Resolve(self) != this) return;
    }
}

}  // namespace vornak::engine
