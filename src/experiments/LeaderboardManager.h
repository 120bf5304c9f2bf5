#pragma once
// The entry point of a platform leaderboard. This phone build has no leaderboard service, so
// every operation is a quiet no-op; the buttons that call them (the in-play panel, the start
// screen, the settings panel) keep working and a service can be joined here later under the
// two identifiers below.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Singleton.h"
#include "platform/core/Object.h"

namespace vornak {

class GameManager;

class LeaderboardManager : public Singleton<LeaderboardManager> {
public:
    static constexpr const char* TypeName = "LeaderboardManager";

    std::string leaderboardIDScore = "bestscore";
    std::string leaderboardIDLevel = "level";
    // Set by a service's authentication once there is one.
    bool isAuthenticatedToGameCenter = false;

    void ShowLeaderboard();
    void ReportScore(int64_t score, std::string_view leaderboardID);
    void AuthenticateToGameCenter();

    void OnEnable() override;
    void OnDisable() override;

private:
    // Where a service would report the best score and the level at the end of a session.
    void OnGameEndReportScore();
    void OnGameEndReportLevel();

    engine::Ref<GameManager> session;
};

}  // namespace vornak
