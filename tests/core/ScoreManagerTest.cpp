/*
 * Checks that the running score, the best score and the diamond balance are changed, announced and
 * stored under the right conditions. The score manager reads its stored best when a session
 * starts, so those tests drive it through the game manager, while the others call it directly and
 * compare the recorded events. The diamond tests write a balance to the store, bank an amount and
 * read the result back.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/ScoreManager.h"

namespace vornak {
namespace {

using engine::Store;

class ScoreManagerTest : public coretest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        sm = ScoreManager::Instance();
        ASSERT_NE(sm, nullptr);
        sm->OnScoreChange().Add([this](int v) { events.push_back("score " + std::to_string(v)); });
        sm->OnBestScoreChange().Add([this](int v) { events.push_back("best " + std::to_string(v)); });
    }

    ScoreManager* sm = nullptr;
    std::vector<std::string> events;
};

TEST_F(ScoreManagerTest, IncreasingPastTheBestRaisesAndStoresTheBest) {
    sm->SetBestScore(50);
    sm->SetScore(40);
    events.clear();
    // 40 + 15 = 55 passes the best of 50. The score is announced before the best.
    sm->IncreaseScore(15);
    EXPECT_EQ(sm->Score(), 55);
    EXPECT_EQ(sm->BestScore(), 55);
    EXPECT_EQ(Store::GetInt("BestScore"), 55);
    EXPECT_EQ(events, (std::vector<std::string>{"score 55", "best 55"}));

    events.clear();
    sm->SetScore(0);  // a lost run
    // Setting an equal score still raises the score event, while the best score stays silent
    // unless it grows.
    sm->SetScore(0);
    EXPECT_EQ(sm->BestScore(), 55);
    EXPECT_EQ(events, (std::vector<std::string>{"score 0", "score 0"}));

    events.clear();
    sm->IncreaseScore(10);  // below the best: only the score moves
    EXPECT_EQ(events, (std::vector<std::string>{"score 10"}));
    EXPECT_EQ(Store::GetInt("BestScore"), 55);
}

TEST_F(ScoreManagerTest, LowerOrEqualBestScoresAreIgnored) {
    sm->SetBestScore(30);
    events.clear();
    // With the key removed, a write by either of the next calls would show up as the key coming
    // back.
    Store::DeleteKey("BestScore");
    sm->SetBestScore(30);
    sm->SetBestScore(10);
    EXPECT_EQ(sm->BestScore(), 30);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(Store::HasKey("BestScore"));
}

TEST_F(ScoreManagerTest, StoredBestIsAnnouncedAtTheFirstSessionStartOnly) {
    // The manager already exists here, so the value can reach it only through a later read, which
    // the session start brings.
    Store::SetInt("BestScore", 120);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(sm->BestScore(), 0);  // not read before a session starts
    gm->StartGame();
    EXPECT_EQ(sm->BestScore(), 120);
    EXPECT_EQ(events, (std::vector<std::string>{"best 120"}));
    // Later sessions find the best unchanged at 120 and do not announce it again.
    gm->RestartGame(0.0f);
    gm->RestartGame(0.0f);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ScoreManagerTest, ADisabledScoreManagerStopsListeningToSessions) {
    GameManager* gm = GameManager::Instance();
    // Disabling drops the session listener, so the start below passes unheard and the best stays
    // 0. Enabling adds it back, and the next session reads 70.
    sm->SetEnabled(false);
    Store::SetInt("BestScore", 70);
    gm->StartGame();
    EXPECT_EQ(sm->BestScore(), 0);
    sm->SetEnabled(true);
    gm->RestartGame(0.0f);
    EXPECT_EQ(sm->BestScore(), 70);
}

class DiamondsManagerTest : public coretest::CoreFixture {};

TEST_F(DiamondsManagerTest, BankingAddsToTheStoredBalanceEveryTime) {
    Store::SetInt("Crystals", 7);
    DiamondsManager* dm = DiamondsManager::Instance();
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->GetGameObject()->Name, "Diamonds Manager");
    dm->DiamondsToAdd = 5;
    dm->AddDiamonds();
    EXPECT_EQ(Store::GetInt("Crystals"), 12);
    dm->AddDiamonds();  // a doubled reward banks the same diamonds again
    EXPECT_EQ(Store::GetInt("Crystals"), 17);
    // Banking leaves the amount in place, which is why a second call adds 5 again: 7, 12, 17.
    EXPECT_EQ(dm->DiamondsToAdd, 5);
}

TEST_F(DiamondsManagerTest, AHugeBalanceSaturatesInsteadOfTurningNegative) {
    // One below the largest int plus 10 does not fit in an int, so the balance must stop at the
    // maximum.
    Store::SetInt("Crystals", std::numeric_limits<int>::max() - 1);
    DiamondsManager* dm = DiamondsManager::Instance();
    dm->DiamondsToAdd = 10;
    dm->AddDiamonds();
    EXPECT_EQ(Store::GetInt("Crystals"), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace vornak
