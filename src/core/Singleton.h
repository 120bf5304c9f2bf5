#pragma once
// The base of every manager: `T::Instance()` finds the one loaded component of type T, creates
// a scene object for it when there is none, and keeps the first when there are several.
// Once an instance of T has been destroyed (at application exit, typically) the lookup yields
// nothing, so listeners unsubscribing on the way out do not resurrect a manager.
//
// Each manager declares its unqualified class name, which names the object made for it:
//   class LevelManager : public Singleton<LevelManager> {
//   public:
//       static constexpr const char* TypeName = "LevelManager";   // object "Level Manager"
//   };

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace vornak {

class SingletonBase : public engine::Behaviour {
public:
    // Inserts blanks before capital letters ("LevelManager" -> "Level Manager"). With
    // preserveAcronyms a run of capitals stays together and only its last letter starts a new
    // word when a lower-case letter follows ("ABTestsManager" -> "AB Tests Manager").
    static std::string AddSpacesToSentence(std::string_view text, bool preserveAcronyms);

protected:
    // The "application is quitting" flags live with the scene they were raised in, so a scene
    // made afterwards (a new test, a reloaded game) starts with every manager available again.
    static bool IsQuitting(const engine::Scene* scene, const void* typeKey);
    static void MarkQuitting(engine::Scene* scene, const void* typeKey);
};

template <typename T>
class Singleton : public SingletonBase {
public:
    // The one instance of T in the current scene, found or created on first use; null once an
    // instance of T was destroyed in this scene, or when no scene is alive.
    static T* Instance() {
        engine::Scene* scene = engine::Scene::Current();
        if (!scene || IsQuitting(scene, TypeKey())) return nullptr;
        if (T* cached = instance.Get()) return cached;

        std::vector<T*> found;
        scene->FindObjectsOfType<T>(found);
        std::erase_if(found, [](T* t) { return t->IsDestroying() || t->GetGameObject()->IsDestroying(); });

        if (found.empty()) {
            engine::GameObject* go = scene->CreateGameObject(AddSpacesToSentence(T::TypeName, true));
            T* created = go->AddComponent<T>();
            instance = created;
            return instance.Get();
        }

        T* kept = found.front();
        instance = kept;
        for (size_t i = found.size() - 1; i >= 1; --i) {
            Singleton<T>* extra = found[i];
            // Throwing away a surplus copy is not the application quitting; without this the
            // lookup that just kept the first instance would report none from the next frame on.
            extra->discardedDuplicate = true;
            if (extra->GetGameObject() == kept->GetGameObject())
                engine::Scene::Destroy(extra);  // never take the kept instance down with it
            else
                engine::Scene::Destroy(extra->GetGameObject());
        }
        return instance.Get();
    }

    // Subclasses that override this must call it.
    void OnDestroy() override {
        if (!discardedDuplicate) MarkQuitting(GetScene(), TypeKey());
    }

private:
    static const void* TypeKey() { return &instance; }

    static inline engine::Ref<T> instance;
    bool discardedDuplicate = false;
};

}  // namespace vornak
