// The leaderboard entry points are quiet: every call and the end of a session do nothing and
// log nothing, also once the session manager is gone.

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "experiments/LeaderboardManager.h"
#include "platform/core/Engine.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using namespace vornak::engine;

class LeaderboardManagerTest : public test::SceneHarness {};

TEST_F(LeaderboardManagerTest, EveryCallIsHarmless) {
    GameManager* gm = Make("Game Manager")->AddComponent<GameManager>();
    LeaderboardManager* board = LeaderboardManager::Instance();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->leaderboardIDScore, "bestscore");
    EXPECT_EQ(board->leaderboardIDLevel, "level");
    EXPECT_FALSE(board->isAuthenticatedToGameCenter);
    board->AuthenticateToGameCenter();
    board->ShowLeaderboard();
    board->ReportScore(int64_t{1} << 40, board->leaderboardIDScore);
    board->ReportScore(-1, "");
    gm->StartGame();
    gm->EndGame();
    StepFrames(2);
    EXPECT_FALSE(board->isAuthenticatedToGameCenter);
    EXPECT_TRUE(Log::Recent().empty());

    // The session manager goes first, as it may when the scene closes.
    Scene::Destroy(gm->GetGameObject());
    StepFrames(1);
    board->GetGameObject()->SetActive(false);
    board->GetGameObject()->SetActive(true);
    EXPECT_TRUE(Log::Recent().empty());
}

}  // namespace
}  // namespace vornak
