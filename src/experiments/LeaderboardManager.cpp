/*
 * Subscribes two empty handlers to the session's game-end event while enabled and removes them
 * when disabled; the public operations have empty bodies.
 */
#include "experiments/LeaderboardManager.h"

#include "core/GameManager.h"

namespace vornak {

void LeaderboardManager::ShowLeaderboard() {}

void LeaderboardManager::ReportScore(int64_t, std::string_view) {}

void LeaderboardManager::AuthenticateToGameCenter() {}

void LeaderboardManager::OnEnable() {
    GameManager* gm = GameManager::Instance();
    // The manager subscribed to is remembered, so that OnDisable removes the handlers from that
    // same object and not from whatever Instance returns by then.
    session = gm;
    if (!gm) return;
    gm->OnGameEnd.Add<&LeaderboardManager::OnGameEndReportScore>(this);
    gm->OnGameEnd.Add<&LeaderboardManager::OnGameEndReportLevel>(this);
}

void LeaderboardManager::OnDisable() {
    // The session manager may already be gone when the scene closes.
    if (GameManager* gm = session.Get()) {
        gm->OnGameEnd.Remove<&LeaderboardManager::OnGameEndReportScore>(this);
        gm->OnGameEnd.Remove<&LeaderboardManager::OnGameEndReportLevel>(this);
    }
    session.Reset();
}

void LeaderboardManager::OnGameEndReportScore() {}

void LeaderboardManager::OnGameEndReportLevel() {}

}  // namespace vornak
