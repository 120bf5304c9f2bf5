#include "tower/PartCutterBehaviour.h"

#include <gtest/gtest.h>

#include "core/VornakManager.h"
#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "support/SceneHarness.h"
#include "tower/DestroyManager.h"

namespace vornak {
namespace {

using namespace vornak::engine;

constexpr const char* JUMP_PLATFORM = "Jump Platform";

class PartCutterBehaviourTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        Random::InitState(11);
        layer = LayerMask::NameToLayer(JUMP_PLATFORM);
        if (layer < 0) layer = LayerMask::AddLayer(JUMP_PLATFORM);
        sliceMesh = Mesh::AnnularSector(1.0f, 3.0f, -18.0f, 36.0f, 0.4f, 6);
        collision = std::make_shared<CollisionMesh>();
        collision->positions = sliceMesh->Positions();
        collision->indices = sliceMesh->Indices();
        material = Material::Create(Shader::LIT, "Slice");
        material->SetColor("_BaseColor", Color(0.5f, 0.5f, 0.5f, 1.0f));

        deletionPoint = Make("Deletion Point");
        deletionPoint->GetTransform()->SetPosition(Vector3(0, 20, 0));
        destroyManager = DestroyManager::Instance();
        destroyManager->DeletionPoint = deletionPoint->GetTransform();

        probe = Make("Cutter");
        probe->GetTransform()->SetPosition(Vector3(0.0f, 0.5f, 2.0f));
        cutter = probe->AddComponent<PartCutterBehaviour>();

        // The run controller starts the first session at the end of the first frame, which
        // clears all debris: cut once that has happened.
        VornakManager::Instance();
        StepFrames(1);
    }

    // A ring of slices as the tower has them: trigger mesh colliders on kinematic bodies, each
    // painted through its property block.
    GameObject* Ring(float y, float yaw) {
        GameObject* ring = Make("Ring");
        ring->GetTransform()->SetPosition(Vector3(0, y, 0));
        ring->GetTransform()->SetRotation(Quat::Euler(0, yaw, 0));
        for (int i = 0; i < 10; ++i) {
            GameObject* slice = Make("Slice " + std::to_string(i), ring->GetTransform());
            slice->Tag = JUMP_PLATFORM;
            slice->Layer = layer;
            slice->GetTransform()->SetLocalRotation(Quat::Euler(0, 36.0f * static_cast<float>(i), 0));
            slice->AddComponent<MeshFilter>()->SetSharedMesh(sliceMesh);
            auto* r = slice->AddComponent<MeshRenderer>();
            r->SetSharedMaterial(material);
            MaterialPropertyBlock block;
            block.SetColor("_BaseColor", SliceColor(i));
            r->SetPropertyBlock(block);
            auto* c = slice->AddComponent<MeshCollider>();
            c->SetMesh(collision);
            c->SetIsTrigger(true);
            slice->AddComponent<Rigidbody>()->SetIsKinematic(true);
        }
        return ring;
    }
    static Color SliceColor(int i) { return Color(0.1f * static_cast<float>(i), 0.8f, 0.3f, 1.0f); }

    std::vector<GameObject*> Spawned(const Prefab& prefab) const {
        std::vector<GameObject*> out;
        for (const auto& go : scene->Objects())
            if (go && go->Name == prefab.Name && ObjectPool::Of(*scene).IsSpawned(go.get()))
                out.push_back(go.get());
        return out;
    }

    int layer = -1;
    std::shared_ptr<Mesh> sliceMesh;
    std::shared_ptr<CollisionMesh> collision;
    std::shared_ptr<Material> material;
    GameObject* deletionPoint = nullptr;
    DestroyManager* destroyManager = nullptr;
    GameObject* probe = nullptr;
    PartCutterBehaviour* cutter = nullptr;
};

TEST_F(PartCutterBehaviourTest, CutsTheSliceUnderItIntoTwoThrownPieces) {
    GameObject* ring = Ring(-2.0f, 0.0f);
    GameObject* slice = ring->GetTransform()->GetChild(0)->GetGameObject();

    const Color color = cutter->Cut();
    EXPECT_EQ(color, SliceColor(0));
    EXPECT_TRUE(cutter->Press);
    ASSERT_TRUE(cutter->leftMesh && cutter->rightMesh);
    // The halves are the slice's, split along the cutter's right axis.
    for (const Vector3& p : cutter->leftMesh->Positions()) EXPECT_LE(p.x, 1e-4f);
    for (const Vector3& p : cutter->rightMesh->Positions()) EXPECT_GE(p.x, -1e-4f);

    const auto lefts = Spawned(cutter->leftPrefab), rights = Spawned(cutter->rightPrefab);
    ASSERT_EQ(lefts.size(), 1u);
    ASSERT_EQ(rights.size(), 1u);
    const Vector3 expected = slice->GetTransform()->Position() + Vector3(0.35f, -0.3f, 0.0f);
    for (GameObject* piece : {lefts[0], rights[0]}) {
        const bool isLeft = piece == lefts[0];
        SCOPED_TRACE(isLeft ? "left" : "right");
        EXPECT_EQ(piece->Tag, "Untagged");
        EXPECT_EQ(piece->Layer, 0);
        Transform* t = piece->GetTransform();
        EXPECT_EQ(t->Parent(), nullptr);
        EXPECT_NEAR(glm::distance(t->Position(), expected), 0.0f, 1e-5f);
        EXPECT_NEAR(Quat::Angle(t->Rotation(), slice->GetTransform()->Rotation()), 0.0f, 1e-3f);
        EXPECT_EQ(piece->GetComponent<MeshFilter>()->SharedMesh(),
                  isLeft ? cutter->leftMesh : cutter->rightMesh);
        auto* r = piece->GetComponent<MeshRenderer>();
        ASSERT_EQ(r->SharedMaterials().size(), 2u);  // the slice's, then the cap's
        EXPECT_EQ(r->SharedMaterials()[1], material);
        EXPECT_EQ(r->PropertyBlock().GetColor("_BaseColor"), color);
        EXPECT_EQ(r->PropertyBlock().GetColor("_EmissionColor"), color / 4.0f);
        EXPECT_FLOAT_EQ(piece->GetComponent<Rigidbody>()->Mass(), 1.0f);
    }

    // Both go back to the pool after 1.5 s, or once above the deletion point.
    ASSERT_EQ(destroyManager->DestroyConditions.size(), 2u);
    for (const DestroyCondition& c : destroyManager->DestroyConditions) {
        EXPECT_TRUE(c.ShouldUseTime);
        EXPECT_FLOAT_EQ(c.TimeToDestroy, Time::time + 1.5f);
        EXPECT_TRUE(c.ShouldUseDeletionPoint);
        EXPECT_FLOAT_EQ(c.DeletionPointOffset, 0.0f);
        EXPECT_TRUE(c.ShouldDespawnInstead);
        EXPECT_EQ(c.DeletionPoint.Get(), deletionPoint->GetTransform());
    }

    // Thrown apart and upwards: an impulse of 9 x (2..4) sideways and 9 x (0.5..2.5) up.
    StepFrames(2);  // at least one physics step
    const Vector3 vl = lefts[0]->GetComponent<Rigidbody>()->Velocity();
    const Vector3 vr = rights[0]->GetComponent<Rigidbody>()->Velocity();
    EXPECT_LE(vl.x, -18.0f + 1e-3f);
    EXPECT_GE(vl.x, -36.0f - 1e-3f);
    EXPECT_GE(vr.x, 18.0f - 1e-3f);
    EXPECT_LE(vr.x, 36.0f + 1e-3f);
    for (const Vector3& v : {vl, vr}) {
        EXPECT_GT(v.y, 4.5f - 0.5f);
        EXPECT_LT(v.y, 22.5f);
        EXPECT_NEAR(v.z, 0.0f, 1e-3f);
    }
    EXPECT_GT(glm::length(lefts[0]->GetComponent<Rigidbody>()->AngularVelocity()), 0.0f);

    // After about 2 s the pieces are idle in the pool again.
    StepFrames(150);
    EXPECT_TRUE(Spawned(cutter->leftPrefab).empty());
    EXPECT_TRUE(Spawned(cutter->rightPrefab).empty());
    EXPECT_TRUE(destroyManager->DestroyConditions.empty());
}

TEST_F(PartCutterBehaviourTest, OnePressCutsOnceUnlessBreakingIsInertial) {
    for (bool inertial : {false, true}) {
        SCOPED_TRACE(inertial ? "inertial breaking" : "classic breaking");
        VornakManager::Instance()->UseInertialBreaking = inertial;
        cutter->PressEnd();
        // Two rings below the cutter; the breaker hides each slice once it is broken.
        GameObject* upper = Ring(-1.0f, 0.0f);
        GameObject* lower = Ring(-2.0f, 7.0f);

        cutter->Cut();
        const auto firstLeft = cutter->leftMesh, firstRight = cutter->rightMesh;
        upper->GetTransform()->GetChild(0)->GetGameObject()->SetActive(false);
        StepFrames(1);
        EXPECT_EQ(cutter->Cut(), SliceColor(0));
        EXPECT_EQ(cutter->leftMesh != firstLeft, inertial);
        EXPECT_EQ(cutter->rightMesh != firstRight, inertial);

        // A new press cuts afresh.
        cutter->PressEnd();
        EXPECT_FALSE(cutter->Press);
        const auto secondLeft = cutter->leftMesh;
        cutter->Cut();
        EXPECT_NE(cutter->leftMesh, secondLeft);

        Scene::DestroyImmediate(upper);
        Scene::DestroyImmediate(lower);
    }
}

TEST_F(PartCutterBehaviourTest, WarmPressesCutAndThrowWithoutAllocating) {
    GameObject* ring = Ring(-2.0f, 0.0f);
    // Two presses a second, each cutting a slice of the turning ring; the pieces come back to
    // the pool and their halves to the cutter.
    auto presses = [&](int count) {
        for (int i = 0; i < count; ++i) {
            cutter->PressEnd();
            ring->GetTransform()->Rotate(Vector3(0.0f, 7.0f, 0.0f));
            cutter->Cut();
            StepFrames(30);
        }
    };
    presses(16);
    const AllocScope scope;
    presses(8);
    EXPECT_EQ(scope.Allocations(), 0u);
}

TEST_F(PartCutterBehaviourTest, NothingUnderTheCutterGivesOpaqueBlackAndNoPieces) {
    Ring(-2.0f, 0.0f);
    probe->GetTransform()->SetPosition(Vector3(10.0f, 0.5f, 10.0f));
    EXPECT_EQ(cutter->Cut(), Color(0, 0, 0, 1));
    EXPECT_FALSE(cutter->Press);
    // Too far below: the ray reaches 10 units down from 1 above the cutter.
    probe->GetTransform()->SetPosition(Vector3(0.0f, 10.0f, 2.0f));
    EXPECT_EQ(cutter->Cut(), Color(0, 0, 0, 1));
    EXPECT_TRUE(Spawned(cutter->leftPrefab).empty());
    EXPECT_TRUE(destroyManager->DestroyConditions.empty());
}

TEST_F(PartCutterBehaviourTest, SliceWithoutRendererOrPaint) {
    GameObject* ring = Ring(-2.0f, 0.0f);
    GameObject* slice = ring->GetTransform()->GetChild(0)->GetGameObject();

    // Unpainted: the pieces take the material's colour rather than coming out invisible.
    slice->GetComponent<MeshRenderer>()->SetPropertyBlock(MaterialPropertyBlock());
    EXPECT_EQ(cutter->Cut(), Color(0.5f, 0.5f, 0.5f, 1.0f));

    // No renderer: scored and hidden by the breaker, but nothing to show in pieces.
    cutter->PressEnd();
    Scene::DestroyImmediate(slice->GetComponent<MeshRenderer>());
    const size_t spawned = Spawned(cutter->leftPrefab).size();
    EXPECT_EQ(cutter->Cut(), Color(0, 0, 0, 1));
    EXPECT_TRUE(cutter->Press);
    EXPECT_EQ(Spawned(cutter->leftPrefab).size(), spawned);
}

}  // namespace
}  // namespace vornak
