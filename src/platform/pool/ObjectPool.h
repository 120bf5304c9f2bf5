#pragma once
// The object pool: keeps built copies of templates for reuse, so that objects which come and go
// all the time (rings, tower parts, decals, cut pieces, pop-ups) are not built and destroyed
// during play.
//
// A template is known by its name and by the kind of its builder, the way an asset is known by
// its path: give different templates different names. Idle copies wait, inactive, under the
// parent named when the template was preloaded, or under the pool's own holder object. A copy
// leaves the pool parented, posed and activated, and then hears ISpawnable::OnSpawn; it hears
// OnDespawn before it is deactivated and parked again. Once every copy that a level needs exists,
// spawning and despawning allocate nothing.

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/pool/ISpawnable.h"

namespace vornak::engine {

// When a preloaded copy runs Awake: at its first spawn (as a freshly built copy would), or at
// once while it waits (its hidden parts included), with the Bullet objects of its physics made
// and parked, so that its first spawn builds nothing (for templates whose Awake reads only the
// copy itself).
enum class PreloadWake { AtSpawn, Now };

class ObjectPool final : public SceneSystem {
public:
    // The pool of a scene, made on first use.
    static ObjectPool& Of(Scene& scene) { return scene.GetSystem<ObjectPool>(); }
    // The pool of the current scene; null when no scene is alive.
    static ObjectPool* Current();

    // Makes sure at least `count` copies of the template exist (idle or in use), building the
    // missing ones inactive under `parent` (or the pool's holder). A parent given here is where
    // the template's copies wait from now on. Preloading the same template again tops it up to
    // the count instead of adding another batch. With PreloadWake::Now the idle copies are woken
    // too (those built now and any waiting unwoken).
    void Preload(const Prefab& prefab, int count, Transform* parent = nullptr,
                 PreloadWake wake = PreloadWake::AtSpawn);

    // Takes a copy out of the pool (building one when none is idle): parented to `parent` with
    // the template's own local position, rotation and scale, as if it had just been built there.
    GameObject* Spawn(const Prefab& prefab, Transform* parent = nullptr);
    // As above, but placed at a world position and rotation (the scale is the template's).
    GameObject* Spawn(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                      Transform* parent = nullptr);

    // Returns a copy to the pool. Something the pool never made is destroyed instead, with a
    // warning; a copy that is already back in the pool is left alone.
    void Despawn(GameObject* go);

    // True for a copy that this pool made and that is currently out (spawned).
    bool IsSpawned(const GameObject* go) const;
    // True for any live copy that this pool made, spawned or idle.
    bool Owns(const GameObject* go) const;
    // Idle copies of a template, and all live copies (idle and spawned).
    int IdleCount(const Prefab& prefab) const;
    int TotalCount(const Prefab& prefab) const;

    // The template's own local rotation, as its copies are built; false until a copy was made.
    bool TemplateRotation(const Prefab& prefab, Quaternion& rotation) const;

    // The inactive object under which copies without a preload parent wait.
    Transform* Holder();

private:
    struct Group {
        Prefab prefab;
        const std::type_info* builderType = nullptr;
        Ref<Transform> parking;                // where idle copies wait; null means the holder
        std::vector<Ref<GameObject>> idle;     // last in, first out
        std::vector<Ref<GameObject>> members;  // every copy made, for counting and top-ups
        bool poseKnown = false;
        Vector3 localPosition{0.0f};
        Quaternion localRotation{1, 0, 0, 0};
        Vector3 localScale{1.0f};
    };
    // What the pool knows about a copy, indexed by the copy's object slot.
    struct Member {
        uint32_t generation = 0;
        int group = -1;
        bool spawned = false;
        bool woken = false;  // woken while it waited, or spawned once
    };

    int FindGroup(const Prefab& prefab) const;
    int FindOrAddGroup(const Prefab& prefab);
    GameObject* Build(int groupIndex);
    GameObject* TakeIdle(int groupIndex);
    Transform* ParkingOf(Group& g);
    const Member* MemberOf(const GameObject* go) const;
    Member* MemberOf(const GameObject* go);
    void WakeIdle(GameObject* go);
    void CallSpawned(GameObject* go);
    void CallDespawned(GameObject* go);

    std::vector<Group> groups;
    std::vector<Member> memberTable;
    Ref<Transform> holder;
};

}  // namespace vornak::engine
