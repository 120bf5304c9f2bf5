#pragma once
// The state of the current game session and the five session events that nearly every other
// component listens to. The run controller drives it; a listener may call back into it (a level
// change restarting the session) and that nested transition completes before the outer call
// carries on.

#include <cstdint>

#include "core/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace vornak {

enum class GameState : int32_t {
    NotPlaying = 0,  // no run in progress: at start and after EndGame
    Playing = 1,
    Paused = 2,  // the run is frozen: after death, while the level map is open
};

class GameManager : public Singleton<GameManager> {
public:
    static constexpr const char* TypeName = "GameManager";

    GameState State = GameState::NotPlaying;

    // Raised at the beginning of every StartGame, while State still holds the old state.
    engine::Event<> OnGameAwake;
    // Raised at the end of every StartGame, once State is Playing.
    engine::Event<> OnGameStart;
    engine::Event<> OnGamePause;
    engine::Event<> OnGameResume;
    engine::Event<> OnGameEnd;

    // Calls that are not allowed in the current state do nothing at all.
    void StartGame();   // from NotPlaying or Paused
    void PauseGame();   // from Playing
    void ResumeGame();  // from Paused
    void EndGame();     // from Playing or Paused
    // Ends the session and starts a new one after `delayInSeconds` of scaled game time; with no
    // delay both happen inside this call. Each call runs on its own, none cancels another.
    void RestartGame(float delayInSeconds);

    void Awake() override;

private:
    engine::Routine RestartAfter(float delayInSeconds);
};

}  // namespace vornak
