#pragma once
// The score of the current run and the best score ever. The score carries over from level to
// level; only a lost run sets it back to 0. The best score is stored and follows the score as
// soon as a run goes past it.

#include "core/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace vornak {

class GameManager;

// Carries the new value.
using ScoreChangeEvent = engine::Event<int>;

class ScoreManager : public Singleton<ScoreManager> {
public:
    static constexpr const char* TypeName = "ScoreManager";
    static constexpr const char* BEST_SCORE_KEY = "BestScore";

    // On every score write, also when the value did not change.
    ScoreChangeEvent& OnScoreChange() { return onScoreChange; }
    // Only when the best score rises.
    ScoreChangeEvent& OnBestScoreChange() { return onBestScoreChange; }

    int Score() const { return score; }
    void SetScore(int value);
    int BestScore() const { return bestScore; }
    // Lower or equal values are ignored; a higher one is stored.
    void SetBestScore(int value);

    void IncreaseScore(int amount);

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGameStart();

    ScoreChangeEvent onScoreChange;
    ScoreChangeEvent onBestScoreChange;
    int score = 0;
    int bestScore = 0;
    engine::Ref<GameManager> session;
};

}  // namespace vornak
