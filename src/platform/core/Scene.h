#pragma once
// The scene owns every game object and runs the frame:
//   pending Start calls; 0..n fixed steps (FixedUpdate, then the systems' fixed step, e.g. physics
//   and its contacts); input systems; Update; systems' update (tweens); resumed sequences;
//   LateUpdate; systems' late update; render; end-of-frame sequences; deferred destruction.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/core/TypeId.h"

namespace vornak::engine {

class Scene;

// An engine facility that lives beside the scene (physics world, tween runner, renderer, ...).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void OnFixedStep() {}
    virtual void OnPreUpdate() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
    // Lower runs first within a phase.
    virtual int Order() const { return 0; }
    Scene* scene = nullptr;
};

// A template of a hierarchy: a builder that makes a fresh copy under a parent.
struct Prefab {
    std::string Name;
    std::function<GameObject*(Scene&, Transform* parent)> Build;
    explicit operator bool() const { return static_cast<bool>(Build); }
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that new objects and singleton lookups go to (the last one made and alive).
    static Scene* Current();

    GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Builds a copy of the template. Its components are woken (Awake, OnEnable) after the
    // builder has set them up, as a loaded template would be.
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);

    // Runs Awake now for every component below an inactive object that has not had it, in the
    // order its first activation would, without enabling anything: the states a component makes
    // when it wakes are then made here (at load) rather than in the frame that first shows it.
    // Children switched off themselves are woken too when asked (they would wake when shown).
    void WakeInactive(GameObject* root, bool withSwitchedOff = false);

    // While a build scope is open, new components wait to be woken until it closes.
    void BeginBuild();
    void EndBuild();
    struct BuildScope {
        Scene& s;
        explicit BuildScope(Scene& sc) : s(sc) { s.BeginBuild(); }
        ~BuildScope() { s.EndBuild(); }
    };

    // Destruction at the end of the frame (after `delay` seconds of game time if given).
    static void Destroy(GameObject* go, float delay = 0.0f);
    static void Destroy(Component* c);
    static void DestroyImmediate(GameObject* go);
    static void DestroyImmediate(Component* c);

    // Every component of type T in creation order of their objects.
    template <typename T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& go : objects) {
            if (!go) continue;
            if (!includeInactive && !go->ActiveInHierarchy()) continue;
            for (const auto& c : go->Components())
                if (auto* t = ComponentCast<T>(c.get())) {
                    if (!includeInactive && !c->Enabled() && !std::is_same_v<T, Transform>) continue;
                    out.push_back(t);
                }
        }
    }
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        std::vector<T*> v;
        FindObjectsOfType<T>(v, includeInactive);
        return v.empty() ? nullptr : v.front();
    }
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;

    // Systems, created on first use and kept for the life of the scene.
    template <typename T>
    T& GetSystem() {
        if (T* t = FindSystem<T>()) return *t;
        auto sys = std::make_unique<T>();
        T& ref = *sys;
        AddSystem(std::move(sys));
        return ref;
    }
    // Remembered per type (found or absent) until the set of systems changes.
    template <typename T>
    T* FindSystem() const {
        const uint32_t id = TypeIdOf<T>();
        if (id < systemLookup.size()) {
            SceneSystem* known = systemLookup[id];
            if (known == AbsentSystem()) return nullptr;
            if (known) return static_cast<T*>(known);
        }
        T* found = nullptr;
        for (auto& s : systems)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        if (systemLookup.size() <= id) systemLookup.resize(id + 1, nullptr);
        systemLookup[id] = found ? static_cast<SceneSystem*>(found) : AbsentSystem();
        return found;
    }

    // Advances one frame of `realDeltaSeconds` of real time.
    void Step(float realDeltaSeconds);
    // Steps `frames` frames of a fixed length.
    void StepFrames(int frames, float dt = 1.0f / 60.0f);
    // Seconds of game time carried over to the next fixed step.
    float FixedAccumulator() const { return fixedAccumulator; }

    size_t ObjectCount() const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects; }

    // Sequences (used by Behaviour).
    RoutineHandle StartRoutine(Behaviour* owner, Routine routine);
    void StopRoutine(Behaviour* owner, RoutineHandle handle);
    void StopRoutines(Behaviour* owner);
    int CountRoutines(const Behaviour* owner) const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    void AddSystem(std::unique_ptr<SceneSystem> s);
    void Register(GameObject* go);
    void Wake(Component* c);
    void GoLive(Component* c);
    void GoDormant(Component* c);
    void DestroyNow(GameObject* go);
    void DestroyNow(Component* c);
    void ProcessDestroyQueue();
    void RunStarts();
    void RunList(int which);
    void ResumeRoutines(bool endOfFrame, bool fixed);
    void ResumeTask(RoutineTask* t);
    void ReleaseTask(RoutineTask* t);
    void Compact();
    void SortSystems();

    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> lists[3];  // update, fixed update, late update
    bool listsDirty = false;
    std::vector<Ref<Component>> startQueue;
    std::vector<Ref<Component>> wakeQueue;
    // Where each open outermost build starts in wakeQueue: a template instantiated while another
    // one wakes (from an Awake) wakes its own components only, in its own turn.
    std::vector<size_t> buildMarks;
    int buildDepth = 0;
    struct PendingDestroy {
        ObjectId id;
        double at;
        bool isGameObject;
    };
    std::vector<PendingDestroy> destroyQueue;
    std::vector<std::unique_ptr<SceneSystem>> systems;
    std::vector<SceneSystem*> orderedSystems;
    // FindSystem's answers by type id: null not asked yet, AbsentSystem() none of that type.
    mutable std::vector<SceneSystem*> systemLookup;
    static SceneSystem* AbsentSystem();
    std::vector<RoutineTask*> tasks;
    // Tasks come in blocks, so that a sequence started in play takes one without allocating.
    static constexpr size_t TASK_BLOCK = 64;
    std::vector<std::unique_ptr<RoutineTask[]>> taskPool;
    std::vector<RoutineTask*> freeTasks;
    uint64_t routineSerial = 0;
    uint64_t objectSerial = 0;
    float fixedAccumulator = 0.0f;
    double gameClock = 0.0, fixedClock = 0.0, realClock = 0.0;
    Scene* previous = nullptr;
    bool tearingDown = false;
};

}  // namespace vornak::engine
