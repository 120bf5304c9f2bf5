/*
 * Exercises the queue that takes objects out of the game once their time has passed or they have
 * risen above the deletion point. A test queues objects with AddCondition, steps frames and
 * watches them get destroyed or, if so asked, go back to the pool. The manager goes through its
 * conditions only about once a second, so an object leaves at the first look after it is due, not
 * at the due time itself. A starting session empties the queue without waiting.
 */
#include "tower/DestroyManager.h"

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/pool/ObjectPool.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using namespace vornak::engine;

class DestroyManagerTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        deletionPoint = Make("Deletion Point");
        manager = DestroyManager::Instance();
        manager->DeletionPoint = deletionPoint->GetTransform();
        debris = Prefab{"Debris",
                        [](Scene& s, Transform* parent) { return s.CreateGameObject("Debris", parent); }};
    }

    GameObject* Pooled() { return ObjectPool::Of(*scene).Spawn(debris); }
    bool InPool(GameObject* go) const {
        return ObjectPool::Of(*scene).Owns(go) && !ObjectPool::Of(*scene).IsSpawned(go);
    }

    // Steps frames until the object is gone (destroyed or back in the pool); the game time then.
    float TimeGone(GameObject* go, float limit = 5.0f) {
        Ref<GameObject> ref(go);
        while (Time::time < limit) {
            StepFrames(1);
            // The Ref is tested first, so InPool is not asked about a destroyed object.
            if (!ref || InPool(ref.Get())) return Time::time;
        }
        // Infinity fails an upper bound but would pass a lower one, so the lower bound on `kept`
        // needs the InPool check that follows it.
        return INFINITY;
    }

    GameObject* deletionPoint = nullptr;
    DestroyManager* manager = nullptr;
    Prefab debris;
};

TEST_F(DestroyManagerTest, ConditionRules) {
    GameObject* go = Make("Piece");
    struct Case {
        const char* what;
        bool useTime, usePoint;
        float now, objectY, offset;
        bool pointSet, expected;
    };
    // The deletion point stays at height 0 and the due time is 2.0. Both rules are strict: exactly
    // 2.0, or exactly at the point, does not count. The offset raises the limit, so with 1.5 a
    // height of 1.0 stays and 1.6 goes.
    const Case cases[] = {
        {"time not yet", true, false, 1.0f, 0, 0, true, false},
        {"time exactly reached", true, false, 2.0f, 0, 0, true, false},
        {"time past", true, false, 2.01f, 0, 0, true, true},
        {"time past but not used", false, false, 9.0f, 0, 0, true, false},
        {"above the point", false, true, 0.0f, 0.1f, 0, true, true},
        {"at the point", false, true, 0.0f, 0.0f, 0, true, false},
        {"above, within the offset", false, true, 0.0f, 1.0f, 1.5f, true, false},
        {"above the offset", false, true, 0.0f, 1.6f, 1.5f, true, true},
        {"above but rule off", false, false, 0.0f, 5.0f, 0, true, false},
        {"no deletion point", false, true, 0.0f, 5.0f, 0, false, false},
        {"either rule", true, true, 3.0f, -5.0f, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Time::time = c.now;
        go->GetTransform()->SetPosition(Vector3(0, c.objectY, 0));
        DestroyCondition d;
        d.TimeToDestroy = 2.0f;
        d.ShouldUseTime = c.useTime;
        d.ShouldUseDeletionPoint = c.usePoint;
        d.DeletionPointOffset = c.offset;
        d.ObjectToDestroy = go;
        d.ObjectToDestroyTransform = go->GetTransform();
        if (c.pointSet) d.DeletionPoint = deletionPoint->GetTransform();
        EXPECT_EQ(d.ShouldBeDestroyed(), c.expected);
        EXPECT_EQ(d.ShouldBeDestroyedBasedOnTheTime(), c.useTime && c.now > 2.0f);
    }
}

TEST_F(DestroyManagerTest, RulesAreLookedAtOncePerSecond) {
    // Far above both objects, so the point rule, though on for `piece`, cannot fire and time alone
    // decides.
    deletionPoint->GetTransform()->SetPosition(Vector3(0, 100, 0));
    GameObject* piece = Make("Piece");
    GameObject* early = Make("Early");
    manager->AddCondition(piece, 1.5f, true, 0.0f, false);
    manager->AddCondition(early, 0.5f, false, 0.0f, false);
    ASSERT_EQ(manager->DestroyConditions.size(), 2u);
    const DestroyCondition& c = manager->DestroyConditions[0];
    // The stored time is the game time plus the delay; no frame has run yet, so it equals the
    // delay.
    EXPECT_FLOAT_EQ(c.TimeToDestroy, 1.5f);
    EXPECT_TRUE(c.ShouldUseTime);
    EXPECT_TRUE(c.ShouldUseDeletionPoint);
    EXPECT_FALSE(c.ShouldDespawnInstead);
    EXPECT_EQ(c.DeletionPoint.Get(), deletionPoint->GetTransform());

    // Due at 0.5 s, seen at the first look after more than a second.
    const float early_gone = TimeGone(early);
    EXPECT_GT(early_gone, 1.0f);
    EXPECT_LT(early_gone, 1.05f);
    // Due at 1.5 s, seen at the next look, about a second later.
    const float gone = TimeGone(piece);
    EXPECT_GT(gone, 2.0f);
    EXPECT_LT(gone, 2.1f);
    EXPECT_TRUE(manager->DestroyConditions.empty());
}

TEST_F(DestroyManagerTest, DebrisAboveTheDeletionPointGoesBackToThePoolEarly) {
    deletionPoint->GetTransform()->SetPosition(Vector3(0, -5, 0));
    GameObject* risen = Pooled();
    GameObject* kept = Pooled();
    risen->GetTransform()->SetPosition(Vector3(0, -10, 0));
    kept->GetTransform()->SetPosition(Vector3(0, -10, 0));
    manager->AddCondition(risen, 1.5f, true, 0.0f, true);
    manager->AddCondition(kept, 1.5f, true, 8.0f, true);
    StepFrames(12);
    // Thrown up past the point (the ball has gone on down).
    risen->GetTransform()->SetPosition(Vector3(0, -4.9f, 0));
    kept->GetTransform()->SetPosition(Vector3(0, -4.9f, 0));  // but not past its margin
    // The first look comes just after 1 s, before the 1.5 s are up, so only the point rule can
    // remove `risen`: -4.9 is above -5. For `kept` the limit is -5 + 8 = 3, so it waits for the
    // look after 2 s.
    EXPECT_LT(TimeGone(risen), 1.05f);
    EXPECT_TRUE(InPool(risen));
    EXPECT_FALSE(InPool(kept));
    EXPECT_EQ(manager->DestroyConditions.size(), 1u);
    EXPECT_GT(TimeGone(kept), 2.0f);
    EXPECT_TRUE(InPool(kept));
}

TEST_F(DestroyManagerTest, ANewSessionClearsEverythingAtOnce) {
    GameManager* gm = GameManager::Instance();
    GameObject* pooled = Pooled();
    Ref<GameObject> owned = Make("Owned");
    manager->AddCondition(pooled, 1.5f, true, 0.0f, true);
    manager->AddCondition(owned, 1.5f, false, 0.0f, false);
    GameObject* vanished = Make("Vanished");
    manager->AddCondition(vanished, 1.5f, false, 0.0f, false);
    Scene::DestroyImmediate(vanished);  // gone some other way: simply dropped
    // Only 0.05 s pass, too little for a look or a due time, so the clearing below is the
    // session's doing.
    StepFrames(3);

    gm->StartGame();
    EXPECT_TRUE(manager->DestroyConditions.empty());
    EXPECT_TRUE(InPool(pooled));
    // The pooled object is back within StartGame itself; the destroyed one is expected gone only
    // after a frame.
    StepFrames(1);
    EXPECT_FALSE(owned);

    // Disabled, it stops listening.
    gm->EndGame();
    GameObject* later = Make("Later");
    manager->AddCondition(later, 1.5f, false, 0.0f, false);
    manager->SetEnabled(false);
    gm->StartGame();
    // The condition outlives this start and is cleared by the next one, once the manager listens
    // again.
    EXPECT_EQ(manager->DestroyConditions.size(), 1u);
    manager->SetEnabled(true);
    gm->EndGame();
    gm->StartGame();
    EXPECT_TRUE(manager->DestroyConditions.empty());
}

}  // namespace
}  // namespace vornak
