#include "core/GameManager.h"

#include "platform/core/Time.h"

namespace vornak {

void GameManager::Awake() {
    // Pace the game ourselves instead of following the display.
    engine::Application::targetFrameRate = 60;
    engine::Application::vSyncCount = 0;
}

void GameManager::StartGame() {
    if (State == GameState::Playing) return;
    OnGameAwake.Invoke();
    State = GameState::Playing;
    OnGameStart.Invoke();
}

void GameManager::PauseGame() {
    if (State != GameState::Playing) return;
    State = GameState::Paused;
    OnGamePause.Invoke();
}

void GameManager::ResumeGame() {
    if (State != GameState::Paused) return;
    State = GameState::Playing;
    OnGameResume.Invoke();
}

void GameManager::EndGame() {
    if (State != GameState::Playing && State != GameState::Paused) return;
    State = GameState::NotPlaying;
    OnGameEnd.Invoke();
}

void GameManager::RestartGame(float delayInSeconds) {
    if (delayInSeconds <= 0.0f) {
        // Runs inside the call, so it works even while this object is inactive.
        EndGame();
        StartGame();
        return;
    }
    StartCoroutine(RestartAfter(delayInSeconds));
}

engine::Routine GameManager::RestartAfter(float delayInSeconds) {
    co_await engine::WaitSeconds(delayInSeconds);
    EndGame();
    StartGame();
}

}  // namespace vornak
