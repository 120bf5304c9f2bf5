/*
 * Owns the objects, components, systems and coroutine tasks of a scene and drives them one frame
 * at a time through Step. A component enters through Wake, which runs Awake once and passes it to
 * GoLive; that puts it in the per-phase lists and queues its Start. Leaving goes through GoDormant
 * and DestroyNow, which empty slots in the lists and the object table instead of erasing them, so
 * loops already walking them stay valid. Compact closes the gaps at the end of Step. Hooks can
 * re-enter nearly every method here, so flags are set before a hook is called, and ids are
 * resolved again after one that may have destroyed its object.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"

namespace vornak::engine {
namespace {
// Returns a reference into the engine context, so assigning through it changes which scene is
// current.
Scene*& CurrentScene() {
    return EngineContext::Current().scene;
}
// These values index `lists` and are also the bit positions tested in a component's hookFlags, so
// the two must stay in step.
enum { LIST_UPDATE = 0, LIST_FIXED = 1, LIST_LATE = 2 };
}  // namespace

// The new scene becomes current at once and remembers the one it displaced, so scenes form a chain
// through `previous`.
Scene::Scene() : previous(CurrentScene()) {
    CurrentScene() = this;
    for (auto& l : lists) l.reserve(1024);
    tasks.reserve(256);
    destroyQueue.reserve(256);
    startQueue.reserve(256);
    wakeQueue.reserve(256);
    buildMarks.reserve(16);
}

// Objects go before tasks and systems, so OnDestroy hooks can still reach the systems.
Scene::~Scene() {
    tearingDown = true;
    // Roots first; each takes its children with it.
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* go = objects[i].get();
        if (go && !go->GetTransform()->Parent()) DestroyNow(go);
    }
    for (auto& o : objects)
        if (o) DestroyNow(o.get());
    // Only frames still held are destroyed here; the task records belong to taskPool and are freed
    // with it.
    for (RoutineTask* t : tasks)
        if (t->root) t->root.destroy();
    tasks.clear();
    orderedSystems.clear();
    // A system going away may look the others up; it must not find itself or one gone before it.
    while (!systems.empty()) {
        systemLookup.clear();
        // Systems leave in reverse order of creation.
        systems.pop_back();
    }
    systemLookup.clear();
    objects.clear();
    // Unlink from the chain of scenes, wherever this one sits in it: a scene made after this
    // one may still be alive and must not fall back to a dead scene later.
    Scene*& current = CurrentScene();
    if (current == this) {
        current = previous;
    } else {
        // With scenes A, B, C made in that order and C current, destroying B finds C, whose
        // previous is B, and points it at A.
        for (Scene* s = current; s; s = s->previous)
            if (s->previous == this) {
                s->previous = previous;
                break;
            }
    }
}

Scene* Scene::Current() {
    return CurrentScene();
}

// The index stored is the slot the object is about to take, so the caller must push it onto
// `objects` next, with nothing added in between.
void Scene::Register(GameObject* go) {
    go->scene = this;
    go->creationSerial = ++objectSerial;
    go->sceneIndex = objects.size();
    auto t = std::make_unique<Transform>();
    go->transform = t.get();
    go->Attach(std::move(t), 0, TypeIdOf<Transform>());
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = go.get();
    Register(raw);
    objects.push_back(std::move(go));
    if (parent) raw->GetTransform()->SetParent(parent, false);
    return raw;
}

GameObject* Scene::Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab.Build) {
        Log::Warning("Instantiate called with an empty template; nothing was created");
        return nullptr;
    }
    // The scope closes when the function returns, after the builder is done, so Awake sees the
    // finished hierarchy.
    BuildScope scope(*this);
    return prefab.Build(*this, parent);
}

GameObject* Scene::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    if (!prefab.Build) {
        Log::Warning("Instantiate called with an empty template; nothing was created");
        return nullptr;
    }
    BuildScope scope(*this);
    GameObject* go = prefab.Build(*this, parent);
    // The pose is set while the scope is still open, so Awake and OnEnable already see the final
    // position.
    if (go) go->GetTransform()->SetPositionAndRotation(position, rotation);
    return go;
}

void Scene::BeginBuild() {
    // Only the outermost scope records a mark; nested scopes add to the same batch.
    if (buildDepth++ == 0) buildMarks.push_back(wakeQueue.size());
}

void Scene::EndBuild() {
    if (buildDepth <= 0) return;
    // The depth is back at zero before anything wakes, so an Instantiate called from an Awake
    // opens an outermost scope of its own. If this batch holds entries 0 to 2 and the first Awake
    // builds two more components, the inner scope marks 3, wakes entries 3 and 4, erases them, and
    // this loop goes on with entry 1.
    if (--buildDepth > 0) return;
    const size_t from = buildMarks.back();
    buildMarks.pop_back();
    // Wake in creation order; waking may create more components (which then wake at once).
    for (size_t i = from; i < wakeQueue.size(); ++i) {
        Component* c = wakeQueue[i].Get();
        if (c && !c->awoken && c->gameObject->ActiveInHierarchy()) Wake(c);
    }
    wakeQueue.erase(wakeQueue.begin() + static_cast<std::ptrdiff_t>(from), wakeQueue.end());
}

void Scene::Wake(Component* c) {
    if (!c->awoken) {
        c->awoken = true;
        // The id is taken beforehand because c may be freed memory once Awake returns.
        const ObjectId id = c->Id();
        c->Awake();
        // Awake may have destroyed the component, or its object, outright.
        if (Object::Resolve(id) != c) return;
    }
    if (c->enabled && c->gameObject->ActiveInHierarchy() && !c->IsDestroying()) GoLive(c);
}

// Setting awoken here means a later activation skips Awake and goes straight to GoLive. Nothing is
// put in the lists and no Start is queued.
void Scene::WakeInactive(GameObject* root, bool withSwitchedOff) {
    if (!root || root->IsDestroying() || root->ActiveInHierarchy()) return;
    const ObjectId self = root->Id();
    // Index loops: an Awake may add components or children.
    for (size_t i = 0; i < root->components.size(); ++i) {
        Component* c = root->components[i].get();
        if (c == root->transform || c->awoken || c->IsDestroying()) continue;
        c->awoken = true;
        c->Awake();
        if (Object::Resolve(self) != root) return;
    }
    const auto& kids = root->transform->Children();
    for (size_t i = 0; i < kids.size(); ++i) {
        if (GameObject* g = kids[i]->GetGameObject(); withSwitchedOff || g->ActiveSelf())
            WakeInactive(g, withSwitchedOff);
        // The list behind `kids` belongs to root, so the loop must end as soon as root is gone.
        if (Object::Resolve(self) != root) return;
    }
}

// Does nothing if the component is already live, so OnEnable and OnDisable stay paired. A
// hookFlags of 5 (binary 101) joins the update and late update lists and skips the fixed one.
void Scene::GoLive(Component* c) {
    if (c->live) return;
    c->live = true;
    for (int l = 0; l < 3; ++l) {
        if (c->hookFlags & (1 << l)) {
            c->listIndex[l] = static_cast<int>(lists[l].size());
            lists[l].push_back(c);
        }
    }
    // The startQueued flag keeps a component that is switched off and on before its first Start
    // from being queued twice.
    if (!c->started && !c->startQueued) {
        c->startQueued = true;
        startQueue.emplace_back(c);
    }
    c->OnEnable();
}

// List slots are nulled, not erased, because RunList may be walking the same list; the other
// indices stay right until Compact.
void Scene::GoDormant(Component* c) {
    if (!c->live) return;
    c->live = false;
    for (int l = 0; l < 3; ++l) {
        if (c->listIndex[l] >= 0) {
            lists[l][static_cast<size_t>(c->listIndex[l])] = nullptr;
            c->listIndex[l] = -1;
            listsDirty = true;
        }
    }
    c->OnBecameInactive();
    c->OnDisable();
}

void Scene::Destroy(GameObject* go, float delay) {
    if (!go || go->destroying) return;
    Scene* s = go->scene;
    // A delayed destruction leaves the flag clear, so an earlier one can still be requested. The
    // later queue entry then resolves to null and is dropped.
    if (delay <= 0.0f) go->destroying = true;
    const double wait = std::max(0.0f, delay);
    // The due time is pulled in slightly so that rounding in the summed clock cannot cost a frame.
    // At clock 10 with a delay of 2, the tolerance is 0.0000102 and the entry is due at
    // 11.9999898.
    s->destroyQueue.push_back(
        {go->Id(), s->gameClock + wait - (wait > 0 ? Time::Tolerance(wait) : 0.0), true});
}

void Scene::Destroy(Component* c) {
    if (!c || c->destroying) return;
    if (ComponentCast<Transform>(c)) {
        Log::Warning("A transform cannot be destroyed on its own; destroy its game object instead");
        return;
    }
    Scene* s = c->GetScene();
    c->destroying = true;
    s->destroyQueue.push_back({c->Id(), s->gameClock, false});
}

void Scene::DestroyImmediate(GameObject* go) {
    if (go) go->scene->DestroyNow(go);
}

void Scene::DestroyImmediate(Component* c) {
    if (!c) return;
    if (ComponentCast<Transform>(c)) {
        Log::Warning("A transform cannot be destroyed on its own; destroy its game object instead");
        return;
    }
    c->GetScene()->DestroyNow(c);
}

void Scene::DestroyNow(Component* c) {
    // Already on its way out, alone or with its object: that destruction finishes the job.
    if (c->dying || c->gameObject->dying) return;
    c->dying = true;
    GameObject* go = c->gameObject;
    c->destroying = true;
    GoDormant(c);
    // OnDestroy goes only to components that had their Awake, and at most once.
    if (c->awoken) {
        c->awoken = false;
        c->OnDestroy();
    }
    // A list index can be set here only if a hook made the component live again; it must leave the
    // lists before its memory goes, as they hold raw pointers.
    if (c->listIndex[0] >= 0 || c->listIndex[1] >= 0 || c->listIndex[2] >= 0) GoDormant(c);
    auto& comps = go->components;
    for (size_t i = 0; i < comps.size(); ++i) {
        if (comps[i].get() == c) {
            // Ownership moves out and the entry is erased before the destructor runs, so the
            // object's component list never shows a half-destroyed entry.
            std::unique_ptr<Component> hold = std::move(comps[i]);
            comps.erase(comps.begin() + static_cast<std::ptrdiff_t>(i));
            hold.reset();
            break;
        }
    }
}

void Scene::DestroyNow(GameObject* go) {
    // The object must sit in its own slot of this scene's table; one belonging to another scene is
    // ignored.
    if (!go || go->sceneIndex >= objects.size() || objects[go->sceneIndex].get() != go) return;
    if (go->dying) return;
    go->dying = true;
    go->destroying = true;
    // Disable the whole subtree first, then tell it that it is going.
    if (go->ActiveInHierarchy()) {
        // activeSelf is cleared only while the change spreads, then restored, so hooks that run
        // later read the object's own setting.
        bool self = go->activeSelf;
        go->activeSelf = false;
        go->PropagateActive(false);
        go->activeSelf = self;
    }
    for (size_t i = 0; i < go->components.size(); ++i) {
        Component* c = go->components[i].get();
        c->destroying = true;
        if (c->awoken) {
            c->awoken = false;
            c->OnDestroy();
        }
    }
    // Children (copy: destroying one detaches it).
    while (!go->transform->children.empty()) {
        Transform* child = go->transform->children.back();
        DestroyNow(child->GetGameObject());
        if (!go->transform->children.empty() && go->transform->children.back() == child) {
            // The child was already going (its hook destroyed us): it finishes alone.
            go->transform->TouchHierarchy();
            go->transform->children.pop_back();
            child->parent = nullptr;
        }
    }
    if (Transform* p = go->transform->parent) {
        p->TouchHierarchy();
        std::erase(p->children, go->transform);
        go->transform->parent = nullptr;
    }
    // A hook may have made a component live again during the teardown, so the lists are cleared of
    // this object once more.
    for (auto& c : go->components)
        if (c->live) GoDormant(c.get());
    size_t idx = go->sceneIndex;
    // The slot becomes null before the destructor runs, so lookups skip the object. Erasing it
    // would shift the sceneIndex of those behind it.
    std::unique_ptr<GameObject> hold = std::move(objects[idx]);
    hold.reset();
    listsDirty = true;
}

void Scene::ProcessDestroyQueue() {
    const double now = gameClock;
    for (size_t i = 0; i < destroyQueue.size();) {
        // The entry is copied and erased before the destruction, since hooks may push to the queue
        // and move its storage. Undelayed requests they add are due at the current clock and are
        // handled in this same pass.
        PendingDestroy p = destroyQueue[i];
        if (p.at > now) {
            ++i;
            continue;
        }
        destroyQueue.erase(destroyQueue.begin() + static_cast<std::ptrdiff_t>(i));
        Object* o = Object::Resolve(p.id);
        if (!o) continue;
        if (p.isGameObject)
            DestroyNow(static_cast<GameObject*>(o));
        else
            DestroyNow(static_cast<Component*>(o));
    }
}

// A marker compared by address only: it lets the lookup tell a type known to be missing from one
// not asked for yet.
SceneSystem* Scene::AbsentSystem() {
    static SceneSystem absent;
    return &absent;
}

void Scene::AddSystem(std::unique_ptr<SceneSystem> s) {
    s->scene = this;
    // Remembered answers, including absent ones, are out of date once a system is added.
    systemLookup.clear();
    orderedSystems.push_back(s.get());
    systems.push_back(std::move(s));
    SortSystems();
}

// The sort is stable, so systems of equal Order run in the order they were added.
void Scene::SortSystems() {
    std::stable_sort(orderedSystems.begin(), orderedSystems.end(),
                     [](SceneSystem* a, SceneSystem* b) { return a->Order() < b->Order(); });
}

// Returns the first match in creation order among active objects, or null; emptied slots are
// skipped.
GameObject* Scene::Find(std::string_view name) const {
    for (const auto& go : objects)
        if (go && go->ActiveInHierarchy() && go->Name == name) return go.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& go : objects)
        if (go && go->ActiveInHierarchy() && go->Tag == tag) return go.get();
    return nullptr;
}

size_t Scene::ObjectCount() const {
    size_t n = 0;
    for (const auto& o : objects) n += o ? 1 : 0;
    return n;
}

void Scene::RunStarts() {
    // Start may queue more starts (components made in Start); they run in this pass too.
    for (size_t i = 0; i < startQueue.size(); ++i) {
        Component* c = startQueue[i].Get();
        if (!c || c->started) continue;
        if (!c->live) {
            // Disabled before it started: it starts when it goes live again.
            c->startQueued = false;
            continue;
        }
        // Set before the call, so RunList accepts the component from now on and Start cannot run
        // twice.
        c->started = true;
        c->Start();
    }
    startQueue.clear();
}

void Scene::RunList(int which) {
    auto& l = lists[which];
    // The count is fixed up front, so components that go live during the pass wait for the next
    // one. Each entry is read by index because additions can move the storage.
    const size_t n = l.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = l[i];
        // A component enabled after this frame's RunStarts is already listed but gets no updates
        // until its Start has run in the next frame.
        if (!c || !c->started) continue;
        switch (which) {
            case LIST_UPDATE:
                c->Update();
                break;
            case LIST_FIXED:
                c->FixedUpdate();
                break;
            default:
                c->LateUpdate();
                break;
        }
    }
}

// Runs at the end of Step, when no list is being walked. For a list A, null, B, the last entry
// moves from slot 2 to 1 and its listIndex is rewritten to 1.
void Scene::Compact() {
    if (!listsDirty) return;
    listsDirty = false;
    for (int l = 0; l < 3; ++l) {
        auto& v = lists[l];
        size_t w = 0;
        for (size_t r = 0; r < v.size(); ++r) {
            if (!v[r]) continue;
            v[r]->listIndex[l] = static_cast<int>(w);
            v[w++] = v[r];
        }
        v.resize(w);
    }
    size_t w = 0;
    for (size_t r = 0; r < objects.size(); ++r) {
        if (!objects[r]) continue;
        // DestroyNow finds an object through this index, so it must follow every move.
        objects[r]->sceneIndex = w;
        if (w != r) objects[w] = std::move(objects[r]);
        ++w;
    }
    objects.resize(w);
}

void Scene::Step(float realDt) {
    if (realDt < 0) realDt = 0;
    realClock += realDt;
    // The cap applies before the scale, and only to game time. A real frame of 0.5 s with a cap of
    // 0.1 and a scale of 2 adds 0.2 to the game clock and 0.5 to the real clock.
    const float dt = std::min(realDt, Time::maximumDeltaTime.Value()) * Time::timeScale;
    gameClock += dt;
    Time::unscaledDeltaTime = realDt;
    Time::unscaledTime = static_cast<float>(realClock);
    Time::realtimeSinceStartup = static_cast<float>(realClock);
    Time::deltaTime = dt;
    Time::time = static_cast<float>(gameClock);
    Time::timeAsDouble = gameClock;
    Time::unscaledTimeAsDouble = realClock;
    ++Time::frameCount;

    RunStarts();

    // Fixed steps until the physics clock has caught up with game time.
    const double fdt = Time::fixedDeltaTime;
    // With a step of 0.02 and the game clock 0.05 ahead, two steps run and about 0.01 is left
    // over. The small margin keeps rounding from putting off a step that is due, and a step length
    // of zero or less runs none.
    while (fdt > 0 && fixedClock + fdt <= gameClock + 1e-7) {
        fixedClock += fdt;
        Time::inFixedTimeStep = true;
        Time::fixedTime = static_cast<float>(fixedClock);
        Time::deltaTime = static_cast<float>(fdt);
        RunList(LIST_FIXED);
        for (size_t i = 0; i < orderedSystems.size(); ++i) orderedSystems[i]->OnFixedStep();
        ResumeRoutines(false, true);
        Time::inFixedTimeStep = false;
        // Fixed hooks read the step length as deltaTime; the frame's own value is put back for the
        // phases that follow.
        Time::deltaTime = dt;
    }
    // Can come out very slightly negative, because the loop accepts a step up to 1e-7 early.
    fixedAccumulator = static_cast<float>(gameClock - fixedClock);

    for (size_t i = 0; i < orderedSystems.size(); ++i) orderedSystems[i]->OnPreUpdate();
    RunList(LIST_UPDATE);
    for (size_t i = 0; i < orderedSystems.size(); ++i) orderedSystems[i]->OnUpdate();
    ResumeRoutines(false, false);
    RunList(LIST_LATE);
    for (size_t i = 0; i < orderedSystems.size(); ++i) orderedSystems[i]->OnLateUpdate();
    for (size_t i = 0; i < orderedSystems.size(); ++i) orderedSystems[i]->OnRender();
    ResumeRoutines(true, false);
    for (size_t i = 0; i < orderedSystems.size(); ++i) orderedSystems[i]->OnEndOfFrame();
    // Destruction comes before Compact, so slots emptied in this frame are closed in this frame.
    ProcessDestroyQueue();
    Compact();
}

void Scene::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

// ---- sequences ----

RoutineHandle Scene::StartRoutine(Behaviour* owner, Routine routine) {
    RoutineTask* t;
    if (freeTasks.empty()) {
        taskPool.push_back(std::make_unique<RoutineTask[]>(TASK_BLOCK));
        // Room for every record ever made is reserved here, so returning one to the free list
        // later never allocates.
        freeTasks.reserve(taskPool.size() * TASK_BLOCK);
        // Handed out first to last, as they were made one by one before.
        for (size_t i = TASK_BLOCK; i-- > 0;) freeTasks.push_back(&taskPool.back()[i]);
    }
    // The routine must hold a coroutine, as its promise is used at once. Records stay at a fixed
    // address in their block, so the promise can keep a plain pointer to its task.
    t = freeTasks.back();
    freeTasks.pop_back();
    *t = RoutineTask{};
    t->owner = owner;
    t->root = routine.Release();
    t->current = t->root;
    t->serial = ++routineSerial;
    t->root.promise().task = t;
    // Listed before the first resume, so the sequence can be found and stopped from inside its own
    // first stretch.
    tasks.push_back(t);
    RoutineHandle h{t->serial};
    ResumeTask(t);
    return h;
}

void Scene::ResumeTask(RoutineTask* t) {
    t->running = true;
    // The old wait is cleared first; the next co_await has to set a new one, as a task left at
    // None is never picked by ResumeRoutines.
    t->wait = WaitKind::None;
    t->predicate = nullptr;
    t->current.resume();
    t->running = false;
    // A sequence stopped from within itself is destroyed only here, once it has suspended, because
    // destroying a running coroutine is undefined.
    if (t->finished || t->stopped) {
        if (t->root) {
            t->root.destroy();
            t->root = {};
        }
        t->finished = true;
    }
}

// Serials start at 1, so an empty handle matches nothing. A running task is only marked, and
// ResumeTask does the cleanup.
void Scene::StopRoutine(Behaviour* owner, RoutineHandle handle) {
    for (RoutineTask* t : tasks) {
        if (t->owner == owner && t->serial == handle.serial && !t->finished) {
            t->stopped = true;
            if (!t->running && t->root) {
                t->root.destroy();
                t->root = {};
                t->finished = true;
            }
        }
    }
}

void Scene::StopRoutines(Behaviour* owner) {
    for (RoutineTask* t : tasks) {
        if (t->owner != owner || t->finished) continue;
        t->stopped = true;
        if (!t->running && t->root) {
            t->root.destroy();
            t->root = {};
            t->finished = true;
        }
    }
}

// Stopped tasks do not count, even while one is still running towards its next suspension.
int Scene::CountRoutines(const Behaviour* owner) const {
    int n = 0;
    for (const RoutineTask* t : tasks) n += (t->owner == owner && !t->finished && !t->stopped) ? 1 : 0;
    return n;
}

// Called in three ways: fixed after each physics step, both flags false after the updates,
// endOfFrame after rendering. Tasks added during the pass lie beyond n and are not looked at.
void Scene::ResumeRoutines(bool endOfFrame, bool fixed) {
    const size_t n = tasks.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask* t = tasks[i];
        if (t->finished || t->stopped || t->running) continue;
        bool ready = false;
        // With frameStarted at 7, this is false throughout frame 7 and true from frame 8, which
        // keeps even a zero wait from resuming in its own frame.
        const bool later = Time::frameCount > t->frameStarted;
        switch (t->wait) {
            case WaitKind::EndOfFrame:
                ready = endOfFrame;
                break;
            case WaitKind::FixedUpdate:
                ready = fixed;
                break;
            case WaitKind::NextFrame:
                ready = !endOfFrame && !fixed && later;
                break;
            case WaitKind::Seconds:
                ready = !endOfFrame && !fixed && later && Time::timeAsDouble >= t->until;
                break;
            case WaitKind::Realtime:
                ready = !endOfFrame && !fixed && later && Time::unscaledTimeAsDouble >= t->until;
                break;
            case WaitKind::Until:
                // The predicate is tested last, so it runs only in the pass after the updates and
                // not in the frame the wait began.
                ready = !endOfFrame && !fixed && later && t->predicate && t->predicate();
                break;
            case WaitKind::None:
                break;
        }
        if (ready) ResumeTask(t);
    }
    // Drop finished tasks (keeping order) and recycle their records.
    size_t w = 0;
    for (size_t r = 0; r < tasks.size(); ++r) {
        RoutineTask* t = tasks[r];
        // A record still running is kept, because ResumeTask reads it again after the coroutine
        // returns.
        if (t->finished && !t->running) {
            t->predicate = nullptr;
            freeTasks.push_back(t);
        } else {
            tasks[w++] = t;
        }
    }
    tasks.resize(w);
}

}  // namespace vornak::engine
