/*
 * Keeps copies of templates for reuse, in one group per template. Preload builds copies and parks
 * them idle; Spawn takes an idle one or builds another, places it, activates it and calls its
 * spawn hooks; Despawn runs the despawn hooks, switches it off and parks it again. A table indexed
 * by object id tells which group a copy belongs to and whether it is out. Hooks and builders may
 * call back into the pool, so code that runs them works with indices and checked handles rather
 * than references into the lists.
 */
#include "platform/pool/ObjectPool.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace vornak::engine {

ObjectPool* ObjectPool::Current() {
    Scene* s = Scene::Current();
    return s ? &Of(*s) : nullptr;
}

// The holder is looked up through its handle each time and made anew once it is destroyed or about
// to be.
Transform* ObjectPool::Holder() {
    Transform* h = holder.Get();
    if (h && !h->GetGameObject()->IsDestroying()) return h;
    // Inactive, so that copies built under it are not woken until they are spawned.
    GameObject* go = scene->CreateGameObject("Object Pool");
    go->SetActive(false);
    holder = go->GetTransform();
    return go->GetTransform();
}

// Falls back to the holder when no parking parent was given or the given one is gone.
Transform* ObjectPool::ParkingOf(Group& g) {
    Transform* p = g.parking.Get();
    if (p && !p->GetGameObject()->IsDestroying()) return p;
    return Holder();
}

// A group matches on name and on the type of the builder, not on what the builder captured: two
// templates of the same name made by one lambda with different captures share a group.
int ObjectPool::FindGroup(const Prefab& prefab) const {
    const std::type_info& type = prefab.Build.target_type();
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].prefab.Name == prefab.Name && *groups[i].builderType == type)
            return static_cast<int>(i);
    return -1;
}

int ObjectPool::FindOrAddGroup(const Prefab& prefab) {
    int i = FindGroup(prefab);
    if (i >= 0) return i;
    Group g;
    g.prefab = prefab;
    // Keeping a pointer is fine, as type_info objects live until the program ends.
    g.builderType = &prefab.Build.target_type();
    groups.push_back(std::move(g));
    return static_cast<int>(groups.size() - 1);
}

const ObjectPool::Member* ObjectPool::MemberOf(const GameObject* go) const {
    if (!go) return nullptr;
    const ObjectId id = go->Id();
    if (id.index >= memberTable.size()) return nullptr;
    const Member& m = memberTable[id.index];
    // Object indices are reused, so the generation must match as well: an entry for index 5,
    // generation 1 does not claim a later object at index 5, generation 2. A negative group marks
    // an empty entry.
    return (m.group >= 0 && m.generation == id.generation) ? &m : nullptr;
}

ObjectPool::Member* ObjectPool::MemberOf(const GameObject* go) {
    return const_cast<Member*>(static_cast<const ObjectPool*>(this)->MemberOf(go));
}

GameObject* ObjectPool::Build(int groupIndex) {
    Transform* h = Holder();
    GameObject* go = scene->Instantiate(groups[groupIndex].prefab, h);
    if (!go) {
        Log::Warningf("Template '{}' built nothing; the pool has no copy to give",
                      groups[groupIndex].prefab.Name);
        return nullptr;
    }
    // Taken only after Instantiate, because a builder that uses the pool itself may add groups and
    // move the list.
    Group& g = groups[groupIndex];
    Transform* t = go->GetTransform();
    if (!g.poseKnown) {
        // The holder sits at the origin, so a copy built under it carries the template's own pose.
        g.poseKnown = true;
        if (t->Parent() == h) {
            g.localPosition = t->LocalPosition();
            g.localRotation = t->LocalRotation();
            g.localScale = t->LocalScale();
        } else {
            // The builder put the copy under another parent, so its local values are relative to
            // that one; the world pose is recorded instead.
            g.localPosition = t->Position();
            g.localRotation = t->Rotation();
            g.localScale = t->LossyScale();
        }
    }
    go->SetActive(false);
    if (t->Parent() != h) t->SetParent(h, false);

    const ObjectId id = go->Id();
    // Grows to at least double plus 64: an empty table and index 10 give 64 entries, while 64
    // entries and index 300 give 301. Growing moves the entries, so a Member pointer must not be
    // held across a Build.
    if (id.index >= memberTable.size())
        memberTable.resize(std::max<size_t>(id.index + 1, memberTable.size() * 2 + 64));
    memberTable[id.index] = Member{id.generation, groupIndex, false};
    g.members.emplace_back(go);
    // Room for every copy to be idle at once, so that despawning never has to grow the list.
    g.idle.reserve(g.members.capacity());
    return go;
}

// Takes from the back, so the copy parked last is reused first.
GameObject* ObjectPool::TakeIdle(int groupIndex) {
    auto& idle = groups[groupIndex].idle;
    while (!idle.empty()) {
        GameObject* go = idle.back().Get();
        idle.pop_back();
        // Copies destroyed while they waited (with their parking parent, say) are skipped.
        if (go && !go->IsDestroying()) return go;
    }
    return nullptr;
}

// The count is a total for the template, copies already spawned included: with 6 alive and a count
// of 10, 4 are built. A null parent leaves the earlier parking parent in place.
void ObjectPool::Preload(const Prefab& prefab, int count, Transform* parent, PreloadWake wake) {
    if (!prefab) {
        Log::Warning("Preload called with an empty template; nothing was preloaded");
        return;
    }
    const int gi = FindOrAddGroup(prefab);
    if (parent) groups[gi].parking = parent;
    // Handles of destroyed copies go first, or they would count towards the total and too few
    // would be built.
    std::erase_if(groups[gi].members, [](const Ref<GameObject>& r) { return !r; });
    for (int have = static_cast<int>(groups[gi].members.size()); have < count; ++have) {
        GameObject* go = Build(gi);
        if (!go) return;
        go->GetTransform()->SetParent(ParkingOf(groups[gi]), false);
        groups[gi].idle.emplace_back(go);
    }
    if (wake == PreloadWake::Now)
        for (size_t i = 0; i < groups[gi].idle.size(); ++i)
            if (GameObject* go = groups[gi].idle[i].Get(); go && !go->IsDestroying()) WakeIdle(go);
}

void ObjectPool::WakeIdle(GameObject* go) {
    Member* m = MemberOf(go);
    if (!m || m->woken) return;
    // Set before waking, so that a call back into the pool from a wake hook does not wake the copy
    // twice.
    m->woken = true;
    scene->WakeInactive(go, true);
    if (Object::Resolve(go->Id()) != go || go->IsDestroying()) return;
    if (PhysicsWorld* physics = scene->FindSystem<PhysicsWorld>()) physics->Prepare(go);
}

GameObject* ObjectPool::Spawn(const Prefab& prefab, Transform* parent) {
    if (!prefab) {
        Log::Warning("Spawn called with an empty template; nothing was spawned");
        return nullptr;
    }
    const int gi = FindOrAddGroup(prefab);
    GameObject* go = TakeIdle(gi);
    if (!go) go = Build(gi);
    if (!go) return nullptr;
    const Group& g = groups[gi];
    Transform* t = go->GetTransform();
    // Parent and pose are set while the copy is still inactive, so code that runs on activation
    // finds it in place. The template's pose is restored because the last user may have moved or
    // scaled the copy.
    t->SetParent(parent, false);
    t->SetLocalScale(g.localScale);
    t->SetLocalPositionAndRotation(g.localPosition, g.localRotation);
    Member* m = MemberOf(go);
    // Set before activation, so hooks that ask IsSpawned or call Despawn see the copy as out. The
    // entry is not touched afterwards, since a hook may grow the table.
    m->spawned = m->woken = true;
    go->SetActive(true);
    CallSpawned(go);
    return go;
}

GameObject* ObjectPool::Spawn(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                              Transform* parent) {
    if (!prefab) {
        Log::Warning("Spawn called with an empty template; nothing was spawned");
        return nullptr;
    }
    const int gi = FindOrAddGroup(prefab);
    GameObject* go = TakeIdle(gi);
    if (!go) go = Build(gi);
    if (!go) return nullptr;
    Transform* t = go->GetTransform();
    t->SetParent(parent, false);
    t->SetLocalScale(groups[gi].localScale);
    // Comes after SetParent because position and rotation are in world space; the scale stays the
    // template's local one.
    t->SetPositionAndRotation(position, rotation);
    Member* m = MemberOf(go);
    m->spawned = m->woken = true;
    go->SetActive(true);
    CallSpawned(go);
    return go;
}

void ObjectPool::Despawn(GameObject* go) {
    if (!go || go->IsDestroying()) return;
    Member* m = MemberOf(go);
    if (!m) {
        Log::Warningf("'{}' was not spawned by the object pool; it was destroyed instead", go->Name);
        Scene::Destroy(go);
        return;
    }
    if (!m->spawned) return;
    // Marked first, so that a despawn hook that despawns its own object again does nothing.
    m->spawned = false;
    // Copied out before the hooks run, because they may grow the table and leave m dangling.
    const int gi = m->group;
    Ref<GameObject> ref(go);
    CallDespawned(go);
    if (!ref || go->IsDestroying()) return;
    go->SetActive(false);
    go->GetTransform()->SetParent(ParkingOf(groups[gi]), false);
    // Joins the idle list last, so a Spawn from a despawn hook cannot be handed this same copy.
    groups[gi].idle.emplace_back(go);
}

bool ObjectPool::IsSpawned(const GameObject* go) const {
    const Member* m = MemberOf(go);
    return m && m->spawned && !go->IsDestroying();
}

bool ObjectPool::Owns(const GameObject* go) const {
    return MemberOf(go) != nullptr && !go->IsDestroying();
}

// The rotation is known once the first copy has been built; until then this returns false and
// leaves the output untouched.
bool ObjectPool::TemplateRotation(const Prefab& prefab, Quaternion& rotation) const {
    const int gi = FindGroup(prefab);
    if (gi < 0 || !groups[static_cast<size_t>(gi)].poseKnown) return false;
    rotation = groups[static_cast<size_t>(gi)].localRotation;
    return true;
}

int ObjectPool::IdleCount(const Prefab& prefab) const {
    const int gi = FindGroup(prefab);
    if (gi < 0) return 0;
    int n = 0;
    for (const auto& r : groups[gi].idle)
        if (GameObject* go = r.Get(); go && !go->IsDestroying()) ++n;
    return n;
}

int ObjectPool::TotalCount(const Prefab& prefab) const {
    const int gi = FindGroup(prefab);
    if (gi < 0) return 0;
    int n = 0;
    for (const auto& r : groups[gi].members)
        if (GameObject* go = r.Get(); go && !go->IsDestroying()) ++n;
    return n;
}

void ObjectPool::CallSpawned(GameObject* go) {
    // Index loop on a checked handle: a hook may add components or destroy the object.
    Ref<GameObject> ref(go);
    for (size_t i = 0; ref && i < go->Components().size(); ++i)
        if (auto* s = ComponentCast<ISpawnable>(go->Components()[i].get())) s->OnSpawn();
}

void ObjectPool::CallDespawned(GameObject* go) {
    Ref<GameObject> ref(go);
    // The size is read on each pass, so a component added by a hook gets its call too.
    for (size_t i = 0; ref && i < go->Components().size(); ++i)
        if (auto* s = ComponentCast<ISpawnable>(go->Components()[i].get())) s->OnDespawn();
}

}  // namespace vornak::engine
