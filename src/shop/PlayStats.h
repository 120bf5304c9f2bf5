#pragma once
// Counts what two unlock conditions of the shop read: the games played ("PlayGames": one per
// game, counted when it is completed or when it ends otherwise, as a restart after a death) and
// the days played in a row ("PlayDays", from the local calendar day of each launch, with the
// last day played kept beside it). The clock can be replaced, so a test can move the days.

#include <cstdint>
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak {

class GameManager;
class VornakManager;

class PlayStats : public engine::Behaviour {
public:
    static constexpr const char* PLAY_GAMES_KEY = "PlayGames";
    static constexpr const char* PLAY_DAYS_KEY = "PlayDays";
    static constexpr const char* LAST_PLAY_DAY_KEY = "LastPlayDay";

    // Unix seconds now; the device clock unless replaced.
    static std::function<int64_t()> Clock;
    // The local calendar day of `unixSeconds`, as days since 1970-01-01.
    static int LocalDay(int64_t unixSeconds);
    // Counts today into the days in a row (once per day).
    static void RecordLaunchDay();
    static void CountGame();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnFinishReached();
    void OnGameEnd();
    void OnGameStart();

private:
    bool countedThisGame = false;
    engine::Ref<GameManager> subscribedGame;
    engine::Ref<VornakManager> subscribedRun;
};

}  // namespace vornak
