// Tower pieces: slice colours and tags, the skin change, the explosion push, falling apart with
// its 1.5 s timer, and the central cylinder.

#include <cmath>

#include "platform/physics/Colliders.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "skins/SkinColorSetterBehaviour.h"
#include "tower/CentreCylinderBehaviour.h"
#include "tower/TowerFixture.h"
#include "tower/TowerPartBehaviour.h"

namespace vornak::towertest {
namespace {

// Channels are compared with a small tolerance because gradient colours are interpolated and
// divided as floats.
void ExpectColor(const Color& actual, const Color& expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-3f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-3f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-3f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-3f) << what;
}

class TowerPartBehaviourTest : public TowerFixture {
protected:
    // The colour is read from the renderer's property block, which holds the values set for this
    // one slice and not those of a shared material.
    static Color Base(const PercussionBehaviour* p) {
        return p->thisMeshRenderer->PropertyBlock().GetColor("_BaseColor");
    }
    static Color Emission(const PercussionBehaviour* p) {
        return p->thisMeshRenderer->PropertyBlock().GetColor("_EmissionColor");
    }
    // The ring must have been spawned first, since the part is reached through the segment's
    // current one. Tests keep the returned pointer after the ring is despawned, as the part goes
    // back to the pool.
    TowerPartBehaviour* Part(SegmentBehaviour* s) {
        return s->currentTowerPart->GetComponent<TowerPartBehaviour>();
    }
};

TEST_F(TowerPartBehaviourTest, GoodSlicesTakeTheLevelGradientAndBadOnesTheObstacleColour) {
    BuildWithoutTower();
    // This needs the segments manager that Build stores, and must come before SpawnRing so that
    // the new ring is made from this template.
    OnlyTemplate(8);
    // Half way down level 1 (90 high): the middle of the tower gradient.
    SegmentBehaviour* s = SpawnRing(-45.0f);
    PercussionBehaviour* good = s->ChildPercussions[0];
    PercussionBehaviour* bad = s->ChildPercussions[1];
    good->MakeGood();
    bad->MakeBad();

    // 45 / 90 = 0.5 of the way from red (1, 0, 0) to blue (0, 0, 1) gives (0.5, 0, 0.5). The
    // matching emission is a quarter of that, 0.125 in red and blue.
    const Color mid(0.5f, 0.0f, 0.5f, 0.2f);  // half transparent while IsTransparent
    ExpectColor(Base(good), mid, "good base");
    ExpectColor(Emission(good), mid / 4.0f, "good emission");
    EXPECT_EQ(good->GetGameObject()->Tag, "Jump Platform");
    EXPECT_EQ(good->ColorType, SkinColorType::DefaultTower);
    // The obstacle colour keeps its alpha of 1 even while good slices are drawn with 0.2.
    ExpectColor(Base(bad), OBSTACLE_COLOR, "bad base");
    ExpectColor(Emission(bad), OBSTACLE_COLOR / 4.0f, "bad emission");
    EXPECT_EQ(bad->GetGameObject()->Tag, "Obstacle");
    EXPECT_EQ(bad->ColorType, SkinColorType::Obstacle);
    // The slices' skin colour setters carry the role.
    ASSERT_NE(good->skinColorSetter, nullptr);
    EXPECT_EQ(good->skinColorSetter->MeshCT, SkinColorType::DefaultTower);
    EXPECT_EQ(bad->skinColorSetter->MeshCT, SkinColorType::Obstacle);
    EXPECT_EQ(bad->GetGameObject()->Layer, engine::LayerMask::NameToLayer("Jump Platform"));

    segments->IsTransparent = false;
    vm->SetUseGradient(true);  // the gradient look lights good slices more strongly
    // The slice is made good again so that the checks read colours worked out under both new
    // switches. Red and blue emission rises from 0.5 / 4 = 0.125 to 0.5 / 3, about 0.167.
    good->MakeGood();
    ExpectColor(Base(good), Color(0.5f, 0.0f, 0.5f, 1.0f), "opaque base");
    ExpectColor(Emission(good), Color(0.5f, 0.0f, 0.5f, 1.0f) / 3.0f, "gradient emission");

    // A ring below the finish is tinted by the next level's skin, from its own top.
    SegmentBehaviour* next = SpawnRing(-90.01f);
    next->ChildPercussions[0]->MakeGood();
    ExpectColor(Base(next->ChildPercussions[0]), Color(0.0f, 1.0f, 0.0f, 1.0f), "next level's top");
}

TEST_F(TowerPartBehaviourTest, SkinChangeRecolorsGoodSlicesBaseOnlyAndLeavesObstaclesAlone) {
    BuildWithoutTower();
    OnlyTemplate(8);
    SegmentBehaviour* s = SpawnRing(-0.01f);
    StepFrames(1);  // the slices subscribe when first updated
    PercussionBehaviour* good = s->ChildPercussions[0];
    PercussionBehaviour* bad = s->ChildPercussions[1];
    good->MakeGood();
    bad->MakeBad();
    // This is taken after MakeGood, so it holds the emission of skin A's red and would differ if
    // the skin change touched it.
    const Color emissionBefore = Emission(good);

    // Level 1 now shows skin B's tower gradient (green at the top).
    skins->MutableSkins() = {skins->Skins()[1], skins->Skins()[0]};
    // Index 0 is skin B after the swap. No frame is stepped before the checks, so the recolouring
    // has to happen inside this call.
    skins->ChangeSkin(skins->Skins()[0], 0.0f);
    ExpectColor(Base(good), Color(0.0f, 1.0f, 0.0f, 0.2f), "recoloured base");
    ExpectColor(Emission(good), emissionBefore, "emission unchanged");
    ExpectColor(Base(bad), OBSTACLE_COLOR, "obstacle untouched");
}

TEST_F(TowerPartBehaviourTest, ASliceLeftOfItsPivotIsPushedLeftAndUp) {
    BuildWithoutTower();
    GameObject* go = Make("Loose Slice");
    go->GetTransform()->SetPosition(Vector3(0.0f, 50.0f, 0.0f));  // far from the tower
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Box(Vector3(1.0f)));
    go->AddComponent<MeshRenderer>();
    GameObject* holder = Make("Holder");
    holder->GetTransform()->SetPosition(Vector3(2.0f, 50.0f, 0.0f));
    go->GetTransform()->SetParent(holder->GetTransform(), true);
    // The drawn box sits 2 units left of the slice's pivot.
    go->GetTransform()->SetPosition(Vector3(2.0f, 50.0f, 0.0f));
    go->GetComponent<MeshFilter>()->SetSharedMesh(Mesh::Box(Vector3(1.0f)));
    // The vertices of a copy are shifted, so the mesh that Box returned stays as it was.
    auto mesh = std::make_shared<Mesh>(*Mesh::Box(Vector3(1.0f)));
    std::vector<Vector3> moved = mesh->Positions();
    for (Vector3& p : moved) p.x -= 2.0f;
    mesh->SetPositions(moved);
    // The vertices have moved, so the bounds are worked out again; old ones would still place the
    // box's centre on the pivot.
    mesh->RecalculateBounds();
    go->GetComponent<MeshFilter>()->SetSharedMesh(mesh);
    // The behaviour is added last, when the renderer and the shifted mesh are already in place for
    // it to find.
    auto* slice = go->AddComponent<PercussionBehaviour>();

    slice->StartFalling();
    StepFrames(1);
    const Vector3 v = slice->thisRigidbody->Velocity();
    const float g = Time::fixedDeltaTime * 9.81f;
    EXPECT_NEAR(v.x, -12.0f, 0.05f);
    // The upward push is 15 * 0.8 = 12, less one fixed step of gravity. With a step of 0.02 s that
    // is about 0.2, giving roughly 11.8, and the tolerance is wider than this loss.
    EXPECT_NEAR(v.y, 15.0f * (0.0f + 0.8f) - g, 0.3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-4f);
    // A falling slice leaves its parent and loses its tag and layer, so it no longer counts as a
    // platform or an obstacle.
    EXPECT_EQ(go->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(go->Tag, "Untagged");
    EXPECT_EQ(go->Layer, 0);
    EXPECT_FALSE(slice->thisMeshRenderer->CastShadows);
}

TEST_F(TowerPartBehaviourTest, BrokenRingFliesApartAndReturnsHiddenAfterOneAndAHalfSeconds) {
    BuildWithoutTower();
    OnlyTemplate(8);
    SegmentBehaviour* s = SpawnRing(-20.0f);
    TowerPartBehaviour* part = Part(s);
    ASSERT_EQ(vm->Segments.size(), 1u);
    // The resting pose is saved before the break, because physics will change it and the return
    // must restore it. Slice 3 stands for the others.
    const Vector3 restPosition = s->ChildPercussions[3]->GetTransform()->LocalPosition();
    const Quaternion restRotation = s->ChildPercussions[3]->GetTransform()->LocalRotation();

    part->FallApart();
    EXPECT_TRUE(vm->Segments.empty()) << "a broken ring leaves the run controller's list";
    // The segment's list still names the slices after they have left the hierarchy, which is how
    // the test can reach them in flight.
    for (PercussionBehaviour* p : s->ChildPercussions) {
        EXPECT_EQ(p->GetTransform()->Parent(), nullptr);
        // Physics moves a body only while it is not kinematic, and with the collider off the piece
        // hits nothing on its way.
        EXPECT_FALSE(p->thisRigidbody->IsKinematic());
        EXPECT_FALSE(p->thisCollider->Enabled());
        EXPECT_EQ(p->GetGameObject()->Tag, "Untagged");
    }
    const float startY = s->ChildPercussions[3]->GetTransform()->Position().y;
    StepFrames(60);  // 1 s
    EXPECT_NE(s->ChildPercussions[3]->GetTransform()->Position().y, startY)
        << "the slices move under physics";
    // 60 + 29 = 89 frames is just under 1.5 s, and the next frame reaches it, so the pair of
    // checks pins the timer to one frame. The counts rely on BuildWithoutTower having set the time
    // scale to 1.
    StepFrames(29);  // 1.48 s
    EXPECT_TRUE(s->ChildPercussions[3]->GetGameObject()->ActiveSelf());
    EXPECT_EQ(s->ChildPercussions[3]->GetTransform()->Parent(), nullptr);
    StepFrames(1);  // 1.5 s
    for (PercussionBehaviour* p : s->ChildPercussions) {
        EXPECT_FALSE(p->GetGameObject()->ActiveSelf());
        EXPECT_EQ(p->GetTransform()->Parent(), part->GetTransform());
        // The body is made kinematic again, or physics would go on moving the slice away from its
        // restored place.
        EXPECT_TRUE(p->thisRigidbody->IsKinematic());
    }
    EXPECT_LT(Vec::Distance(s->ChildPercussions[3]->GetTransform()->LocalPosition(), restPosition), 1e-4f);
    EXPECT_LT(Quat::Angle(s->ChildPercussions[3]->GetTransform()->LocalRotation(), restRotation), 0.01f);
    // The pooled part stays with its segment until the segment is despawned.
    EXPECT_EQ(s->currentTowerPart.Get(), part->GetGameObject());

    // Back in a ring, every slice is there again, on its layer with its collider.
    DespawnRing(s);
    SegmentBehaviour* again = SpawnRing(-24.0f);
    for (PercussionBehaviour* p : again->ChildPercussions) {
        EXPECT_TRUE(p->GetGameObject()->ActiveInHierarchy());
        EXPECT_TRUE(p->thisCollider->Enabled());
        EXPECT_EQ(p->GetGameObject()->Layer, engine::LayerMask::NameToLayer("Jump Platform"));
    }
}

TEST_F(TowerPartBehaviourTest, DespawnDuringTheFlightStopsTheTimerAndResetsTheSlicesAtOnce) {
    BuildWithoutTower();
    OnlyTemplate(8);
    SegmentBehaviour* s = SpawnRing(-20.0f);
    TowerPartBehaviour* part = Part(s);
    part->FallApart();
    // Half a second has passed, which leaves 1 s on the timer when the ring is despawned.
    StepFrames(30);
    DespawnRing(s);
    // The slices are read through the part here, since the segment has already gone back to the
    // pool.
    for (PercussionBehaviour* p : part->childPercussions) {
        EXPECT_EQ(p->GetTransform()->Parent(), part->GetTransform());
        EXPECT_TRUE(p->thisRigidbody->IsKinematic());
    }
    EXPECT_FALSE(part->destroyCoroutine);
    // Reused before the old timer would have run out: nothing hides the new ring's slices.
    SegmentBehaviour* again = SpawnRing(-30.0f);
    // The pool has to hand back the same part, or the wait below would prove nothing about the old
    // timer.
    ASSERT_EQ(Part(again), part);
    // 90 frames are 1.5 s, well past the 1 s that was left, so a timer still running would have
    // hidden the slices by now.
    StepFrames(90);
    for (PercussionBehaviour* p : again->ChildPercussions) EXPECT_TRUE(p->GetGameObject()->ActiveSelf());
}

TEST_F(TowerPartBehaviourTest, NoFallingApartCohortMakesTheRingVanishWithoutPieces) {
    BuildWithoutTower();
    OnlyTemplate(8);
    // The cohort is set before the ring exists, so it applies both when the ring is spawned and
    // when it breaks.
    PublisherSdk::SetPlayerCohort(TowerPartBehaviour::NO_FALLING_APART_COHORT);
    SegmentBehaviour* s = SpawnRing(-20.0f);
    TowerPartBehaviour* part = Part(s);
    part->FallApart();
    // No frame is stepped after FallApart, so the slices must be hidden within the call. They
    // never leave the part, and there is no flight for a timer to end.
    for (PercussionBehaviour* p : s->ChildPercussions) {
        EXPECT_FALSE(p->GetGameObject()->ActiveSelf());
        EXPECT_EQ(p->GetTransform()->Parent(), part->GetTransform());
        EXPECT_TRUE(p->thisRigidbody->IsKinematic());
    }
    EXPECT_FALSE(part->destroyCoroutine);
}

TEST_F(TowerPartBehaviourTest, CylinderStopsAtTheBottomOfTheLevelUnlessTheTowerRunsOn) {
    Build([this] { vm->GenerationManager = nullptr; });
    StepFrames(2);
    CentreCylinderBehaviour* c = tower.cylinderFollower;
    c->Offset = Vector3(0.0f, -5.0f, 0.0f);
    // Level 1 is 90 high; the cylinder's half length keeps its bottom at the level's bottom.
    EXPECT_FLOAT_EQ(c->mimimumY, -(90.0f - scene::TowerGeometry::CYLINDER_HALF_HEIGHT));
    // The ball is put off the axis in x and z so that a cylinder copying the whole position would
    // be noticed. Its height should be -20 - 5 = -25, which is above the limit.
    ball->SetPosition(Vector3(3.0f, -20.0f, 4.0f));
    StepFrames(1);
    EXPECT_EQ(tower.cylinder->Position(), Vector3(0.0f, -25.0f, 0.0f)) << "x and z are locked";
    ball->SetPosition(Vector3(0.0f, -200.0f, 0.0f));
    // Ball plus offset would be -205, which is below the limit, so the cylinder is held at
    // mimimumY.
    StepFrames(1);
    EXPECT_FLOAT_EQ(tower.cylinder->Position().y, c->mimimumY);
    // The ball stays where it is, so the switch alone lets the cylinder drop to -200 - 5 = -205.
    vm->UseNewLevelTransition = true;
    StepFrames(1);
    EXPECT_FLOAT_EQ(tower.cylinder->Position().y, -205.0f);
}

}  // namespace
}  // namespace vornak::towertest
