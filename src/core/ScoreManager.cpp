#include "core/ScoreManager.h"

#include "core/GameManager.h"
#include "platform/store/Store.h"

namespace vornak {

void ScoreManager::OnEnable() {
    GameManager* gm = GameManager::Instance();
    session = gm;
    if (gm) gm->OnGameStart.Add<&ScoreManager::OnGameStart>(this);
}

void ScoreManager::OnDisable() {
    // The session manager may already be gone when the application shuts down.
    if (GameManager* gm = session.Get()) gm->OnGameStart.Remove<&ScoreManager::OnGameStart>(this);
    session.Reset();
}

void ScoreManager::SetScore(int value) {
    score = value;
    onScoreChange.Invoke(value);
}

void ScoreManager::SetBestScore(int value) {
    if (value <= bestScore) return;
    bestScore = value;
    engine::Store::SetInt(BEST_SCORE_KEY, value);
    onBestScoreChange.Invoke(value);
}

void ScoreManager::IncreaseScore(int amount) {
    SetScore(score + amount);
    SetBestScore(score);
}

void ScoreManager::OnGameStart() {
    // Only ever raises the best score, so after the first session this changes nothing.
    SetBestScore(engine::Store::GetInt(BEST_SCORE_KEY, 0));
}

}  // namespace vornak
