// The level map in the assembled game: opened from the start screen, its ball falls down the
// column of numbered platforms, breaks the passed ones, celebrates the parts passed lately, and
// stops on the current level, where the way back shows.

#include <gtest/gtest.h>

#include <vector>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/render/WorldText.h"
#include "scene/GameScene.h"
#include "shop/MapBallBehaviour.h"
#include "shop/MapGeneratorBehaviour.h"
#include "shop/MapPartBehaviour.h"
#include "shop/MapPlatformBehaviour.h"
#include "support/GameSceneHarness.h"
#include "ui/StartPanel.h"

namespace vornak {
namespace {

using namespace vornak::engine;

// Runs the level map in a full game scene built without tower or ball, then reads what the falling
// ball leaves behind. SetUp builds the scene, switches the map on and keeps pointers to the map,
// its ball and its generator. OpenAt moves the game to a level, clicks the map open and steps
// frames until Standing holds for that level. Platforms are looked up by number on each use and
// not kept, since closing the map empties the generator.
class LevelMapTest : public test::GameSceneHarness {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        scene::GameSceneOptions opt;
        opt.buildTower = false;
        opt.buildBall = false;
        o = scene::BuildGameScene(*scene, opt);
        o.vornak->UseMap = true;
        StepFrames(2);
        map = o.startPanel->Map.Get();
        // A fatal failure in SetUp stops gtest from running the test body, so the tests can use
        // these pointers unchecked.
        ASSERT_NE(map, nullptr);
        ball = map->GetComponentInChildren<MapBallBehaviour>(true);
        generator = map->GetComponentInChildren<MapGeneratorBehaviour>(true);
        ASSERT_NE(ball, nullptr);
        ASSERT_NE(generator, nullptr);
    }
    // Opens the map at `level` and waits for the ball to stand on it.
    void OpenAt(int level) {
        o.levels->GoToLevel(level);
        StepFrames(1);
        o.startPanel->OnMapClick();
        // The limit of 3600 frames turns a ball that never lands into a failed assertion instead
        // of an endless loop.
        for (int f = 0; f < 60 * 60 && !Standing(level); ++f) StepFrames(1);
        ASSERT_TRUE(Standing(level)) << "the ball did not reach level " << level;
    }
    // Searches the platforms under the map anew on each call and gives null when none carries the
    // number; Standing and PartOf rely on that null while the column is still being built.
    MapPlatformBehaviour* Platform(int level) const {
        std::vector<MapPlatformBehaviour*> all;
        map->GetComponentsInChildren<MapPlatformBehaviour>(all);
        for (MapPlatformBehaviour* p : all)
            if (p->LevelNumber() == level) return p;
        return nullptr;
    }
    // Both halves are needed: passed platforms count as breaked too, and a ball that is not
    // falling may not have started yet.
    bool Standing(int level) const {
        MapPlatformBehaviour* p = Platform(level);
        return p && p->IsBreaked() && !ball->IsFalling();
    }
    MapPartBehaviour* PartOf(int level) const {
        MapPlatformBehaviour* p = Platform(level);
        return p ? p->MapPart.Get() : nullptr;
    }

    scene::GameSceneObjects o;
    GameObject* map = nullptr;
    MapBallBehaviour* ball = nullptr;
    MapGeneratorBehaviour* generator = nullptr;
};

TEST_F(LevelMapTest, AtLevelOneTheBallStopsOnTheFirstPlatformAndNothingBreaks) {
    OpenAt(1);
    EXPECT_EQ(o.game->State, GameState::Paused);
    EXPECT_TRUE(ball->CloseCanvas->ActiveInHierarchy());
    // The platform the ball stands on reports IsBreaked, as Standing requires, yet plays
    // "UpPlatform"; only passed ones play "Break".
    EXPECT_EQ(Platform(1)->BreakAnimation->GetCurrentAnimatorStateInfo(0).Name, "UpPlatform");
    EXPECT_TRUE(Platform(1)->CurrentGround->ActiveSelf());
    EXPECT_EQ(Platform(1)->Label()->GetText(), "1");
    for (int level = 2; level <= 4; ++level) EXPECT_FALSE(Platform(level)->IsBreaked()) << level;
}

TEST_F(LevelMapTest, PassedLevelsBreakLoseTheirCrystalsAndRecentPartsCelebrate) {
    OpenAt(10);
    for (int level = 1; level < 10; ++level) {
        SCOPED_TRACE(level);
        MapPlatformBehaviour* p = Platform(level);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->IsBreaked());
        EXPECT_EQ(p->BreakAnimation->GetCurrentAnimatorStateInfo(0).Name, "Break");
        EXPECT_FALSE(p->Diamond->ActiveSelf());
        EXPECT_TRUE(p->ShowLevelNumberText->GetGameObject()->ActiveSelf());
    }
    // Crystals on every third level still ahead.
    EXPECT_TRUE(Platform(12)->Diamond->ActiveSelf());
    // 12 is a multiple of three and 11 is not; among the passed levels 3, 6 and 9 fit the same
    // rule, and the loop above found their crystals gone.
    EXPECT_FALSE(Platform(11)->Diamond->ActiveSelf());
    // Levels 5 to 8 were passed lately; levels 1 to 4 were not.
    EXPECT_EQ(PartOf(5)->Celebrations(), 1);
    EXPECT_EQ(PartOf(1)->Celebrations(), 0);
    EXPECT_EQ(PartOf(5)->BigCylinder->GetCurrentAnimatorStateInfo(0).Name, "UP");
}

TEST_F(LevelMapTest, FarLevelsEaseToCruisingSpeedAndTheColumnNeverEnds) {
    o.levels->GoToLevel(40);
    StepFrames(1);
    o.startPanel->OnMapClick();
    bool slowedBefore26 = false, slowed = false;
    // Steps the frames itself instead of calling OpenAt, because the slowing has to be caught
    // during the fall.
    for (int f = 0; f < 60 * 60 && !Standing(40); ++f) {
        StepFrames(1);
        // `slowed` latches on the first slowing frame, so platform 25 is examined once, at that
        // moment; if it were still whole, the ball would have eased too early.
        if (ball->IsSlowingDown() && !slowed) {
            slowed = true;
            slowedBefore26 = Platform(25) && !Platform(25)->IsBreaked();
        }
    }
    ASSERT_TRUE(Standing(40));
    EXPECT_TRUE(slowed);
    EXPECT_FALSE(slowedBefore26) << "the ball eases only from level 26 on";
}

TEST_F(LevelMapTest, ClosingTakesTheColumnDownAndOpeningAgainStartsFromTheTop) {
    OpenAt(6);
    o.startPanel->OnMapCloseClick();
    StepFrames(1);
    EXPECT_EQ(o.game->State, GameState::Playing);
    EXPECT_FALSE(map->ActiveSelf());
    EXPECT_FALSE(ball->CloseCanvas->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(ball->GetTransform()->LocalPosition().y, MapBallBehaviour::HOME_Y);
    // No platform may stay behind, or the next opening would find old and new ones with the same
    // number.
    EXPECT_EQ(generator->GetTransform()->ChildCount(), 0);
    OpenAt(6);
    EXPECT_EQ(Platform(1)->Label()->GetText(), "1");
}

}  // namespace
}  // namespace vornak
