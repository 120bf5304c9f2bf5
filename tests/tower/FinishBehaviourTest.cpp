// Start and finish: the finish breaking open at the level change after its button was pressed,
// with and without the new level transition, and coming back whole from the pool.

#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "tower/FinishBehaviour.h"
#include "tower/FinishButtonBehaviour.h"
#include "tower/StartBehaviour.h"
#include "tower/TowerFixture.h"

namespace vornak::towertest {
namespace {

class FinishBehaviourTest : public TowerFixture {
protected:
    FinishBehaviour* SpawnFinish(float y) {
        GameObject* go = ObjectPool::Of(*scene).Spawn(scene::FinishTemplate(), Vector3(0.0f, y, 0.0f),
                                                      Quat::Identity(), tower.generationRoot);
        auto* f = go->GetComponent<FinishBehaviour>();
        f->OnGenerate();
        return f;
    }
    void Despawn(FinishBehaviour* f) { ObjectPool::Of(*scene).Despawn(f->GetGameObject()); }
    // A ball dropped onto the finish's button, under physics.
    void DropBallOn(FinishBehaviour* f) {
        GameObject* b = Make("Dropped Ball");
        b->GetTransform()->SetPosition(f->GetTransform()->Position() +
                                       Vector3(0.0f, 1.5f, -scene::TowerGeometry::BALL_LANE_RADIUS));
        b->AddComponent<SphereCollider>()->SetRadius(0.3f);
        b->AddComponent<Rigidbody>();
        StepFrames(40);
    }
    // The level change restarts the session, which slows the game down by level; timings here
    // are read at full speed.
    void NextLevel() {
        lm->GoToNextLevel();
        Time::timeScale = 1.0f;
    }
    static bool Intact(FinishBehaviour* f) {
        return f->FinishCollider->ActiveSelf() && f->MainPart->ActiveSelf();
    }
};

TEST_F(FinishBehaviourTest, WithoutTheNewTransitionTheFinishNeverBreaks) {
    BuildWithoutTower();
    FinishBehaviour* f = SpawnFinish(-90.0f);
    EXPECT_TRUE(f->FinishCollider->ActiveSelf());
    EXPECT_TRUE(f->FinishParticles->ActiveSelf()) << "celebration particles come with the spawn";
    EXPECT_EQ(f->FinishCollider->Tag, "finish");
    EXPECT_TRUE(f->PartPositions.empty()) << "the pieces are never recorded";
    for (const auto& piece : f->Parts) EXPECT_EQ(piece->GetTransform()->Parent(), f->GetTransform());

    DropBallOn(f);
    EXPECT_TRUE(f->HasPressedTheButton);
    NextLevel();
    StepFrames(90);
    EXPECT_TRUE(Intact(f));
    for (const auto& piece : f->Parts) EXPECT_FALSE(piece->GetGameObject()->ActiveSelf());
}

TEST_F(FinishBehaviourTest, NewTransitionBurstsOneSecondAfterTheLevelChangeOnceTheButtonWasPressed) {
    BuildWithoutTower();
    vm->UseNewLevelTransition = true;
    FinishBehaviour* f = SpawnFinish(-90.0f);
    ASSERT_EQ(f->PartPositions.size(), f->Parts.size());
    for (const auto& piece : f->Parts) {
        EXPECT_EQ(piece->GetTransform()->Parent(), nullptr) << "pieces wait in place, unparented";
        EXPECT_TRUE(piece->IsKinematic());
        EXPECT_FALSE(piece->GetGameObject()->ActiveSelf()) << "hidden behind the main part";
    }

    // A level change before the button was pressed leaves the finish whole.
    NextLevel();
    StepFrames(90);
    EXPECT_TRUE(Intact(f));

    DropBallOn(f);
    ASSERT_TRUE(f->HasPressedTheButton);
    NextLevel();
    EXPECT_FALSE(f->FinishCollider->ActiveSelf()) << "the ball may fall at once";
    EXPECT_TRUE(f->MainPart->ActiveSelf());
    StepFrames(55);  // still within the second
    EXPECT_TRUE(f->MainPart->ActiveSelf());
    StepFrames(10);
    EXPECT_FALSE(f->MainPart->ActiveSelf());
    StepFrames(5);
    const Vector3 centre = f->GetTransform()->Position();
    for (const auto& piece : f->Parts) {
        EXPECT_TRUE(piece->GetGameObject()->ActiveSelf());
        EXPECT_FALSE(piece->IsKinematic());
        EXPECT_GT(Vec::Magnitude(piece->Velocity()), 1.0f) << "thrown by the burst";
        EXPECT_GT(piece->GetTransform()->Position().y, centre.y) << "upwards";
    }
}

TEST_F(FinishBehaviourTest, ABurstFinishComesBackFromThePoolWhole) {
    BuildWithoutTower();
    vm->UseNewLevelTransition = true;
    FinishBehaviour* f = SpawnFinish(-90.0f);
    const std::vector<Vector3> recorded = f->PartPositions;
    f->OnButtonPress();
    NextLevel();
    StepFrames(80);
    ASSERT_FALSE(f->MainPart->ActiveSelf());

    Despawn(f);
    EXPECT_FALSE(f->HasPressedTheButton);
    EXPECT_TRUE(f->MainPart->ActiveSelf());
    for (size_t i = 0; i < f->Parts.size(); ++i) {
        Rigidbody* piece = f->Parts[i].Get();
        EXPECT_FALSE(piece->GetGameObject()->ActiveSelf());
        EXPECT_TRUE(piece->IsKinematic());
        EXPECT_EQ(piece->GetTransform()->Parent(), f->MainPart->GetTransform()->Parent());
        EXPECT_LT(Vec::Distance(piece->GetTransform()->LocalPosition(), recorded[i]), 1e-4f);
    }

    // Taken out again: whole, unpressed, and a level change without a press keeps it so.
    FinishBehaviour* again = SpawnFinish(-180.0f);
    ASSERT_EQ(again, f);
    EXPECT_TRUE(Intact(again));
    NextLevel();
    StepFrames(90);
    EXPECT_TRUE(Intact(again));
}

TEST_F(FinishBehaviourTest, DespawnWithoutTheTransitionHidesOnlyTheDecals) {
    BuildWithoutTower();
    FinishBehaviour* f = SpawnFinish(-90.0f);
    GameObject* decal = Make("Decal", f->DecalsParent.Get());
    decal->Tag = "Decal";
    GameObject* other = Make("Other", f->DecalsParent.Get());
    f->HasPressedTheButton = true;
    Despawn(f);
    EXPECT_FALSE(decal->ActiveSelf());
    EXPECT_TRUE(other->ActiveSelf());
    EXPECT_FALSE(f->HasPressedTheButton);
}

TEST_F(FinishBehaviourTest, LevelStartsWithTheStartObjectAndEndsWithTheFinishAtItsHeight) {
    Build();
    StepFrames(3);
    // Follow the ball down so the whole level gets built.
    for (int i = 0; i < 20; ++i) {
        ball->SetPosition(ball->Position() + Vector3(0.0f, -5.0f, 0.0f));
        StepFrames(1);
    }
    const auto& placed = tower.generation->generationBlocks[0].GeneratedObjects;
    ASSERT_GE(placed.size(), 3u);
    // The oldest objects may have been cleared behind the ball; the finish is the last one.
    FinishBehaviour* finish = placed.back().transform->GetGameObject()->GetComponent<FinishBehaviour>();
    ASSERT_NE(finish, nullptr);
    EXPECT_NEAR(placed.back().end->Position().y, -90.0f, 1e-3f) << "the finish ends at the level's height";
    EXPECT_TRUE(finish->FinishCollider->ActiveSelf());

    // A fresh tower: the chain opens with the start object at the top.
    gm->RestartGame(0.0f);
    ASSERT_FALSE(tower.generation->generationBlocks[0].GeneratedObjects.empty());
    EXPECT_NE(tower.generation->generationBlocks[0]
                  .GeneratedObjects.front()
                  .transform->GetGameObject()
                  ->GetComponent<StartBehaviour>(),
              nullptr);
}

}  // namespace
}  // namespace vornak::towertest
