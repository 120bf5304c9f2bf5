#pragma once
// The winning spree counts consecutive completed levels (up to 9) and stamps the time of the
// last one; a death that ends the run sets it back to 0. The run controller reads the level for
// its score bonus. The panel shows one box per tier of three wins.
//
// A spree lasts 30 hours from its last win. Once they are over (or once the clock reads a time
// before the last win, as when a player sets the phone's clock back) the spree lapses to 0.

#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace vornak {

class UpgradeBehaviour;

class WinningSpreePanel : public UIPanel {
public:
    static constexpr const char* UPGRADE_LEVEL = "UpgradeLevel";
    static constexpr const char* UPGRADE_TIME = "UpgradeTime";
    static constexpr int MAX_UPGRADE_LEVEL = 9;
    static constexpr int WINS_PER_TIER = 3;
    static constexpr int64_t UPGRADE_DURATION_SECONDS = 30 * 60 * 60;

    // One box per tier, in order.
    std::vector<engine::Ref<UpgradeBehaviour>> Upgrades;

    // The cross-promotion stays out of the way while the spree is shown.
    void OnOpen() override;
    void OnClose() override;

    void Upgrade();
    void ResetUpgrade();
    // Every box, reached or not, shows its state as the stored level has it.
    void UpdateLayout();
    // The shared clock, in whole seconds since 1970-01-01 UTC.
    static int64_t GetCurrentUnixSecondsTimestamp();

    // The stored spree, read from the store each time.
    static int StoredLevel();
    static int64_t StoredTime();
    // Seconds of the 30 hours left at `now`, from 0 to the full 30 hours: 0 below the first tier,
    // without a stamped win, once they are over, and when `now` lies before the last win.
    static int64_t SecondsLeft(int level, int64_t upgradeTime, int64_t now);
    // Whether a stamped spree is over at `now`: its 30 hours passed, or the clock went back
    // before its last win.
    static bool HasLapsed(int level, int64_t upgradeTime, int64_t now);
    // Sets a lapsed spree back to 0 (the store is only written when it did lapse). True when it
    // lapsed.
    static bool LapseIfOver(int64_t now);
    // "HH:MM:SS", hours as many digits as they take; into `out` (at least 24 bytes).
    static void FormatTimeLeft(int64_t seconds, char* out, size_t size);

private:
    static void ResetStored();
};

}  // namespace vornak
