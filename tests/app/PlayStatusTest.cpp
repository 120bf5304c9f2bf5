// The status the browser page reads of a played game follows the game: the start screen, then
// play with every broken ring counted and the score, and it is withdrawn with the game.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Bot.h"
#include "app/PlayStatus.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/host/Browser.h"
#include "platform/host/Screen.h"
#include "scene/GameScene.h"
#include "support/GameSceneHarness.h"

namespace vornak::app {
namespace {

using namespace vornak::engine;

class PlayStatusTest : public test::GameSceneHarness {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        Screen::width = 540;
        Screen::height = 960;
    }
    nlohmann::json Read() const { return nlohmann::json::parse(Browser::Status()); }
};

TEST_F(PlayStatusTest, FollowsThePlayedGameAndIsWithdrawnWithIt) {
    scene::GameSceneObjects o = scene::BuildGameScene(*scene);
    long brokeSeen = 0;
    o.vornak->OnSegmentBroke.Add([&](Vector3) { ++brokeSeen; });
    {
        PlayStatus status(o);
        StepFrames(30);
        nlohmann::json s = Read();
        EXPECT_EQ(s["screen"], "start");
        EXPECT_EQ(s["score"], 0);
        EXPECT_EQ(s["broken"], 0);
        EXPECT_EQ(s["level"], o.levels->Level());

        {
            Scene::BuildScope build(*scene);
            Bot* bot = scene->CreateGameObject("Bot")->AddComponent<Bot>();
            bot->Ball = o.ball->GetTransform();
        }
        for (int i = 0; i < 60 * 30 && brokeSeen < 10; ++i) StepFrames(1);
        s = Read();
        ASSERT_GE(brokeSeen, 10);
        EXPECT_EQ(s["broken"], brokeSeen);
        EXPECT_EQ(s["score"], o.score->Score());
        EXPECT_GT(s["score"].get<int>(), 0);
        EXPECT_EQ(s["best"], o.score->BestScore());
        EXPECT_NE(s["screen"], "start");
    }
    EXPECT_EQ(Browser::Status(), "{}");
}

}  // namespace
}  // namespace vornak::app
