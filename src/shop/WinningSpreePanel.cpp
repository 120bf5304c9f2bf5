#include "shop/WinningSpreePanel.h"

#include <chrono>

#include "experiments/AdsManager.h"
#include "platform/store/Store.h"

namespace vornak {

void WinningSpreePanel::OnOpen() {
    if (AdsManager* ads = AdsManager::Instance()) ads->HideCrossPromo();
}

void WinningSpreePanel::OnClose() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowCrossPromo();
}

void WinningSpreePanel::Upgrade() {
    const int v = engine::Store::GetInt(UPGRADE_LEVEL, 0);
    engine::Store::SetInt(UPGRADE_TIME, GetCurrentUnixSecondsTimestamp());
    engine::Store::SetInt(UPGRADE_LEVEL, v < MAX_UPGRADE_LEVEL ? v + 1 : v);
}

void WinningSpreePanel::ResetUpgrade() {
    engine::Store::SetInt(UPGRADE_TIME, 0);
    engine::Store::SetInt(UPGRADE_LEVEL, 0);
}

int32_t WinningSpreePanel::GetCurrentUnixSecondsTimestamp() {
    using namespace std::chrono;
    return static_cast<int32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace vornak
