#pragma once
// The winning spree counts consecutive completed levels (up to 9) and stamps the time of the
// last one; a death that ends the run sets it back to 0. The run controller reads the level for
// its score bonus. The panel's boxes and countdown join with the interface toolkit.

#include <cstdint>

#include "ui/UIPanel.h"

namespace vornak {

class WinningSpreePanel : public UIPanel {
public:
    static constexpr const char* UPGRADE_LEVEL = "UpgradeLevel";
    static constexpr const char* UPGRADE_TIME = "UpgradeTime";
    static constexpr int MAX_UPGRADE_LEVEL = 9;

    // The cross-promotion stays out of the way while the spree is shown.
    void OnOpen() override;
    void OnClose() override;

    void Upgrade();
    void ResetUpgrade();
    // Whole seconds since 1970-01-01 UTC from the device clock, as a 32-bit int.
    static int32_t GetCurrentUnixSecondsTimestamp();
};

}  // namespace vornak
