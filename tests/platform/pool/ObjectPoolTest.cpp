#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/PoolBench.h"
#include "support/SceneHarness.h"
#include "util/PoolExtensions.h"

using namespace vornak::engine;

namespace {

std::vector<std::string>* journal = nullptr;

void Note(const char* s) {
    if (journal) journal->emplace_back(s);
}
void Note(const std::string& s) {
    if (journal) journal->push_back(s);
}

// Writes down every hook with what the object looked like at that moment.
class Recorder : public Behaviour, public ISpawnable {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnSpawn() override {
        ++spawns;
        if (!journal) return;
        Transform* t = GetTransform();
        Transform* p = t->Parent();
        Note("OnSpawn active=" + std::to_string(GetGameObject()->ActiveInHierarchy()) +
             " parent=" + (p ? p->GetGameObject()->Name : std::string("none")) +
             " y=" + std::to_string(static_cast<int>(t->Position().y)));
    }
    void OnDespawn() override {
        ++despawns;
        if (journal) Note("OnDespawn active=" + std::to_string(GetGameObject()->ActiveInHierarchy()));
        if (despawnSelfAgain) ObjectPool::Of(*GetScene()).Despawn(GetGameObject());
    }
    int spawns = 0;
    int despawns = 0;
    bool despawnSelfAgain = false;
};

// A child that also implements the interface: the pool must leave it to its root.
class ChildHook : public Component, public ISpawnable {
public:
    void OnSpawn() override { Note("child OnSpawn"); }
    void OnDespawn() override { Note("child OnDespawn"); }
};

Prefab MakeTemplate(std::string name, Vector3 pos = {0, 0, 0}, Vector3 scale = {1, 1, 1}) {
    return Prefab{name, [name, pos, scale](Scene& s, Transform* parent) {
                      GameObject* root = s.CreateGameObject(name, parent);
                      root->GetTransform()->SetLocalPosition(pos);
                      root->GetTransform()->SetLocalScale(scale);
                      root->AddComponent<Recorder>();
                      GameObject* child = s.CreateGameObject("Child", root->GetTransform());
                      child->AddComponent<ChildHook>();
                      return root;
                  }};
}

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        vornak::test::ResetEngine();
        journal = &events;
    }
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> events;
    Scene scene;
    ObjectPool& pool = ObjectPool::Of(scene);
};

TEST_F(ObjectPoolTest, PreloadParksInactiveCopiesAndTopsUpInsteadOfAdding) {
    GameObject* shelf = scene.CreateGameObject("Shelf");
    const Prefab ring = MakeTemplate("Ring");
    pool.Preload(ring, 3, shelf->GetTransform());
    EXPECT_EQ(pool.TotalCount(ring), 3);
    EXPECT_EQ(pool.IdleCount(ring), 3);
    EXPECT_EQ(shelf->GetTransform()->ChildCount(), 3);
    for (Transform* c : shelf->GetTransform()->Children())
        EXPECT_FALSE(c->GetGameObject()->ActiveInHierarchy());
    // Parked copies have not been woken: their hooks wait until they are first spawned.
    EXPECT_TRUE(events.empty());

    // Every session preloads again; that must not pile up copies.
    pool.Preload(ring, 3);
    pool.Preload(ring, 5);
    EXPECT_EQ(pool.TotalCount(ring), 5);
    EXPECT_EQ(pool.IdleCount(ring), 5);
    EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(ObjectPoolTest, SpawnAndDespawnCallTheRootHooksInOrder) {
    GameObject* tower = scene.CreateGameObject("Tower");
    const Prefab ring = MakeTemplate("Ring");
    pool.Preload(ring, 1);

    GameObject* go = pool.Spawn(ring, {0, -7, 0}, Quat::Identity(), tower->GetTransform());
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(pool.IsSpawned(go));
    EXPECT_EQ(events, (std::vector<std::string>{"Awake", "OnEnable", "OnSpawn active=1 parent=Tower y=-7"}));

    events.clear();
    pool.Despawn(go);
    EXPECT_EQ(events, (std::vector<std::string>{"OnDespawn active=1", "OnDisable"}));
    EXPECT_FALSE(go->ActiveSelf());
    EXPECT_EQ(go->GetTransform()->Parent(), pool.Holder());
    EXPECT_FALSE(pool.IsSpawned(go));
    EXPECT_TRUE(pool.Owns(go));

    // Reuse: the same copy comes back, woken again but not created again.
    events.clear();
    GameObject* again = pool.Spawn(ring, {0, -9, 0}, Quat::Identity(), tower->GetTransform());
    EXPECT_EQ(again, go);
    EXPECT_EQ(events, (std::vector<std::string>{"OnEnable", "OnSpawn active=1 parent=Tower y=-9"}));
    EXPECT_EQ(go->GetComponent<Recorder>()->spawns, 2);
    EXPECT_EQ(pool.TotalCount(ring), 1);
}

TEST_F(ObjectPoolTest, SpawnRestoresTheTemplatePoseUnderTheParent) {
    GameObject* content = scene.CreateGameObject("Content");
    content->GetTransform()->SetPosition({10, 0, 0});
    const Prefab popup = MakeTemplate("PopUp", {0, 3, 0}, {2, 2, 2});
    GameObject* go = pool.Spawn(popup, content->GetTransform());
    EXPECT_EQ(go->GetTransform()->LocalPosition(), Vector3(0, 3, 0));
    EXPECT_EQ(go->GetTransform()->Position(), Vector3(10, 3, 0));

    // Whatever the user did to it is undone at the next spawn, as for a fresh copy.
    go->GetTransform()->SetLocalScale({0.1f, 0.1f, 0.1f});
    go->GetTransform()->SetLocalPosition({5, 5, 5});
    pool.Despawn(go);
    GameObject* again = pool.Spawn(popup, content->GetTransform());
    ASSERT_EQ(again, go);
    EXPECT_EQ(go->GetTransform()->LocalPosition(), Vector3(0, 3, 0));
    EXPECT_EQ(go->GetTransform()->LocalScale(), Vector3(2, 2, 2));

    // With a position the world pose is given and the scale is still the template's.
    pool.Despawn(go);
    go->GetTransform()->SetLocalScale({0.1f, 0.1f, 0.1f});
    const Quaternion q = Quat::Euler(0, 90, 0);
    pool.Spawn(popup, {1, 2, 3}, q, content->GetTransform());
    EXPECT_NEAR(glm::length(go->GetTransform()->Position() - Vector3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(Quat::Angle(go->GetTransform()->Rotation(), q), 0.0f, 1e-3f);
    EXPECT_EQ(go->GetTransform()->LocalScale(), Vector3(2, 2, 2));
}

TEST_F(ObjectPoolTest, GrowsOnDemandAndKeepsTemplatesApart) {
    const Prefab a = MakeTemplate("A");
    const Prefab b = MakeTemplate("B");
    GameObject* a1 = pool.Spawn(a);
    GameObject* a2 = pool.Spawn(a);
    GameObject* b1 = pool.Spawn(b);
    EXPECT_NE(a1, a2);
    EXPECT_EQ(pool.TotalCount(a), 2);
    EXPECT_EQ(pool.TotalCount(b), 1);
    pool.Despawn(a1);
    pool.Despawn(b1);
    EXPECT_EQ(pool.Spawn(b), b1);
    EXPECT_EQ(pool.Spawn(a), a1);
    EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(ObjectPoolTest, MisuseIsHandledWithoutCorruptingThePool) {
    const Prefab ring = MakeTemplate("Ring");
    // Something the pool never made is destroyed instead, with a warning.
    GameObject* stranger = scene.CreateGameObject("Stranger");
    pool.Despawn(stranger);
    EXPECT_TRUE(stranger->IsDestroying());
    EXPECT_TRUE(Log::RecentContains("Stranger"));

    pool.Despawn(nullptr);
    EXPECT_EQ(pool.Spawn(Prefab{}), nullptr);

    // Despawning twice, or from inside the despawn hook, parks the copy once.
    GameObject* go = pool.Spawn(ring);
    go->GetComponent<Recorder>()->despawnSelfAgain = true;
    pool.Despawn(go);
    pool.Despawn(go);
    EXPECT_EQ(go->GetComponent<Recorder>()->despawns, 1);
    EXPECT_EQ(pool.IdleCount(ring), 1);
    GameObject* first = pool.Spawn(ring);
    GameObject* second = pool.Spawn(ring);
    EXPECT_EQ(first, go);
    EXPECT_NE(second, go);
}

TEST_F(ObjectPoolTest, DestroyedCopiesAreNeverHandedOut) {
    GameObject* shelf = scene.CreateGameObject("Shelf");
    const Prefab ring = MakeTemplate("Ring");
    pool.Preload(ring, 2, shelf->GetTransform());
    GameObject* out = pool.Spawn(ring);
    // The shelf goes, with the idle copy on it; the spawned one is destroyed separately.
    Scene::Destroy(shelf);
    Scene::Destroy(out);
    scene.Step(1.0f / 60);
    EXPECT_EQ(pool.TotalCount(ring), 0);
    EXPECT_EQ(pool.IdleCount(ring), 0);

    GameObject* fresh = pool.Spawn(ring);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsDestroying());
    pool.Despawn(fresh);
    // Without its shelf the template's copies wait under the pool's holder.
    EXPECT_EQ(fresh->GetTransform()->Parent(), pool.Holder());
    EXPECT_EQ(pool.TotalCount(ring), 1);
}

TEST_F(ObjectPoolTest, ShorthandReturnsToThePoolOfTheObjectsScene) {
    const Prefab ring = MakeTemplate("Ring");
    GameObject* go = pool.Spawn(ring);
    vornak::PoolExtensions::Despawn(go);
    EXPECT_FALSE(pool.IsSpawned(go));
    EXPECT_EQ(pool.IdleCount(ring), 1);
    vornak::PoolExtensions::Despawn(nullptr);
}

TEST_F(ObjectPoolTest, OnlyTheRootHearsTheHooks) {
    const Prefab ring = MakeTemplate("Ring");
    GameObject* go = pool.Spawn(ring);
    pool.Despawn(go);
    for (const std::string& e : events) EXPECT_EQ(e.find("child"), std::string::npos) << e;
}

// A template with a solid box on a child that starts switched off (woken and prepared too).
Prefab BoxTemplate(std::string name) {
    return Prefab{name, [name](Scene& s, Transform* parent) {
                      GameObject* root = s.CreateGameObject(name, parent);
                      root->AddComponent<Recorder>();
                      GameObject* box = s.CreateGameObject("Box", root->GetTransform());
                      box->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
                      box->SetActive(false);
                      return root;
                  }};
}

TEST_F(ObjectPoolTest, CopiesWokenAtPreloadRunAwakeOnceAndMeetRaysOnlyInPlay) {
    GameObject* tower = scene.CreateGameObject("Tower");
    // The tower's list of children has room already, as the game's tower has.
    Scene::DestroyImmediate(scene.CreateGameObject("Earlier", tower->GetTransform()));
    const Prefab ring = BoxTemplate("Boxed Ring");
    pool.Preload(ring, 2, nullptr, PreloadWake::Now);
    // Awake only: nothing is enabled, nothing started, while the copies wait.
    EXPECT_EQ(events, (std::vector<std::string>{"Awake", "Awake"}));
    PhysicsWorld& physics = scene.GetSystem<PhysicsWorld>();
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, hit, 100.0f)) << "a parked copy met a ray";

    events.clear();
    journal = nullptr;
    // The process's first look at a type's spawn hooks fills the engine's cast table once; a game
    // has done that long before, and this test may run alone in its process.
    GameObject* warm = scene.CreateGameObject("Warm");
    (void)ComponentCast<ISpawnable>(static_cast<Component*>(warm->AddComponent<Recorder>()));
    Scene::DestroyImmediate(warm);
    GameObject* go = nullptr;
    {
        AllocScope scope;
        go = pool.Spawn(ring, {0, 0, 0}, Quat::Identity(), tower->GetTransform());
        go->GetTransform()->GetChild(0)->GetGameObject()->SetActive(true);
        ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, hit, 100.0f));
        if (AllocCounter::Counting()) {
            EXPECT_EQ(scope.MallocCalls(), 0u) << "the first spawn built something";
        }
    }
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    journal = &events;
    pool.Despawn(go);
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, hit, 100.0f));
    // Woken once: the next spawn enables it again without a second Awake.
    pool.Spawn(ring, {0, 0, 0}, Quat::Identity(), tower->GetTransform());
    EXPECT_EQ(std::count(events.begin(), events.end(), std::string("Awake")), 0);
    // Preloading again wakes nothing twice.
    events.clear();
    pool.Preload(ring, 3, nullptr, PreloadWake::Now);
    EXPECT_EQ(events, (std::vector<std::string>{"Awake"}));
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(ObjectPoolTest, WarmPoolSpawnsAndDespawnsWithoutAllocating) {
    journal = nullptr;
    GameObject* tower = scene.CreateGameObject("Tower");
    const Prefab ring = MakeTemplate("Ring");
    pool.Preload(ring, 8);
    std::vector<GameObject*> out;
    out.reserve(8);
    // Warm up: every copy out and back once, so lists have grown to their working size.
    for (int i = 0; i < 8; ++i)
        out.push_back(pool.Spawn(ring, {0, -1.0f * i, 0}, Quat::Identity(), tower->GetTransform()));
    for (GameObject* go : out) pool.Despawn(go);
    scene.Step(1.0f / 60);

    AllocScope scope;
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 8; ++i)
            out[static_cast<size_t>(i)] =
                pool.Spawn(ring, {0, -1.0f * i, 0}, Quat::Identity(), tower->GetTransform());
        for (GameObject* go : out) pool.Despawn(go);
    }
    EXPECT_EQ(scope.Allocations(), 0u);
    EXPECT_EQ(pool.TotalCount(ring), 8);
}
#endif

TEST(PoolBench, ReportsSaneFigures) {
    vornak::test::FreshEngine fresh;
    const PoolBenchResult r = RunPoolBench(100);
    EXPECT_EQ(r.Cycles, 100);
    EXPECT_GT(r.MedianMicroseconds, 0.0);
    EXPECT_GE(r.P99Microseconds, r.MedianMicroseconds);
    if (r.AllocationsCounted) {
        EXPECT_EQ(r.Allocations, 0u);
    }
}

}  // namespace
