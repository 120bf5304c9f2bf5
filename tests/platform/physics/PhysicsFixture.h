/*
 * Gives each test built on PhysicsTest its own Scene between two engine resets, with world
 * borrowed from that scene and valid only until TearDown. Helpers put objects into the scene, and
 * nothing moves or touches until Steps runs the simulation. Contact hooks then land in the
 * ContactLog that Box and Sphere attach, and the test reads them back through LogOf. CubeMesh
 * needs no scene and supplies geometry for mesh colliders.
 */
#pragma once
// A fresh scene and physics world per test, with helpers that build bodies and record contacts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "support/SceneHarness.h"

namespace vornak::physicstest {

using namespace vornak::engine;

// Writes every contact hook it receives as "Kind:OtherName" (OtherName "null" when gone).
class ContactLog : public Component {
public:
    std::vector<std::string> events;
    std::vector<Collision> collisions;  // copies (contacts pointer is not kept)
    // Grows in step with collisions, one entry per collision hook; trigger hooks add to events
    // alone, so indices into events do not match.
    std::vector<ContactPoint> firstContacts;

    void OnCollisionEnter(const Collision& c) override { Record("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Record("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Record("CollisionExit", c); }
    void OnTriggerEnter(Collider* c) override { events.push_back("TriggerEnter:" + NameOf(c)); }
    void OnTriggerStay(Collider* c) override { events.push_back("TriggerStay:" + NameOf(c)); }
    void OnTriggerExit(Collider* c) override { events.push_back("TriggerExit:" + NameOf(c)); }

    // Matches from the start of the entry only: "TriggerEnter" counts every partner,
    // "TriggerEnter:Gate" just those whose name begins with Gate.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : events) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    void Clear() {
        events.clear();
        collisions.clear();
        firstContacts.clear();
    }

private:
    static std::string NameOf(const Collider* c) { return c ? c->GetGameObject()->Name : "null"; }
    void Record(const char* kind, const Collision& c) {
        events.push_back(std::string(kind) + ":" + NameOf(c.collider));
        collisions.push_back(c);
        collisions.back().contacts = nullptr;
        // Read from c, since the copy's pointer has just been cleared. A hook without points, such
        // as an exit, adds a default ContactPoint to keep the lists aligned.
        firstContacts.push_back(c.contactCount > 0 ? c.contacts[0] : ContactPoint{});
    }
};

// Static means a collider without a Rigidbody; the other two differ in the kinematic flag.
enum class BodyKind { Static, Kinematic, Dynamic };

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vornak::test::ResetEngine();
        scene = std::make_unique<Scene>();
        world = &scene->GetSystem<PhysicsWorld>();
    }
    void TearDown() override {
        // The scene goes first, so its objects are gone before the engine is reset.
        scene.reset();
        vornak::test::ResetEngine();
    }

    GameObject* Object(const std::string& name, const Vector3& position = Vector3(0.0f),
                       Transform* parent = nullptr) {
        GameObject* go = scene->CreateGameObject(name, parent);
        // Set after parenting and in world space, so a moved or turned parent does not shift the
        // object.
        go->GetTransform()->SetPosition(position);
        return go;
    }

    // A unit (or `size`) box with the given kind of body, optionally a trigger, with a contact log.
    GameObject* Box(const std::string& name, const Vector3& position, BodyKind kind, bool trigger = false,
                    const Vector3& size = Vector3(1.0f)) {
        GameObject* go = Object(name, position);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        if (kind != BodyKind::Static) {
            auto* rb = go->AddComponent<Rigidbody>();
            rb->SetIsKinematic(kind == BodyKind::Kinematic);
            // A dynamic box stays where it is put unless something pushes it; a dynamic Sphere
            // keeps gravity and falls.
            rb->SetUseGravity(false);
        }
        go->AddComponent<ContactLog>();
        return go;
    }

    GameObject* Sphere(const std::string& name, const Vector3& position, float radius, BodyKind kind) {
        GameObject* go = Object(name, position);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        if (kind != BodyKind::Static)
            go->AddComponent<Rigidbody>()->SetIsKinematic(kind == BodyKind::Kinematic);
        go->AddComponent<ContactLog>();
        return go;
    }

    static ContactLog* LogOf(GameObject* go) { return go->GetComponent<ContactLog>(); }

    // Calls the world directly, without the engine's frame loop; at the default dt, 50 steps make
    // one simulated second.
    void Steps(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) world->Simulate(dt);
    }

    std::unique_ptr<Scene> scene;
    PhysicsWorld* world = nullptr;
};

// A closed axis-aligned cube of side 1 centred on the origin, faces wound outwards.
inline std::shared_ptr<CollisionMesh> CubeMesh() {
    auto m = std::make_shared<CollisionMesh>();
    // Bits 0, 1 and 2 of the index pick the sign of x, y and z: vertex 5 (binary 101) is (0.5,
    // -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        m->positions.push_back(Vector3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    // Each face as two triangles, clockwise seen from outside.
    const uint32_t faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                  {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    for (const auto& f : faces) {
        const Vector3 n =
            glm::cross(m->positions[f[1]] - m->positions[f[0]], m->positions[f[2]] - m->positions[f[0]]);
        // Midpoint of the face's diagonal. With the cube centred on the origin it points outwards,
        // so its dot product with n tells the winding: {1, 3, 7, 5} gives n = (1, 0, 0), c = (0.5,
        // 0, 0) and 0.5, which is kept.
        const Vector3 c = (m->positions[f[0]] + m->positions[f[2]]) * 0.5f;
        const bool outward = glm::dot(n, c) > 0;
        uint32_t q[4] = {f[0], f[1], f[2], f[3]};
        // Swapping the corners off the diagonal reverses the winding and leaves the split along
        // q[0] to q[2] intact.
        if (!outward) std::swap(q[1], q[3]);
        m->indices.insert(m->indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    return m;
}

}  // namespace vornak::physicstest
