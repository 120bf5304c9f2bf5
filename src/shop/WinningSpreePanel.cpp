/*
 * The spree lives in two store values, the level and the time of its last win, and not in the
 * panel. The static functions can thus serve callers that have no panel open. HasLapsed decides
 * from plain arguments, LapseIfOver applies that to the store, and Upgrade calls it before
 * counting a win. UpdateLayout reads the level only, so it shows a spree as it was last stored.
 */
#include "shop/WinningSpreePanel.h"

#include <cinttypes>
#include <cstdio>

#include "experiments/AdsManager.h"
#include "platform/core/UnixClock.h"
#include "platform/store/Store.h"
#include "shop/UpgradeBehaviour.h"

namespace vornak {

void WinningSpreePanel::OnOpen() {
    UpdateLayout();
    if (AdsManager* ads = AdsManager::Instance()) ads->HideCrossPromo();
}

void WinningSpreePanel::OnClose() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowCrossPromo();
}

int WinningSpreePanel::StoredLevel() {
    return engine::Store::GetInt(UPGRADE_LEVEL, 0);
}

int64_t WinningSpreePanel::StoredTime() {
    return engine::Store::GetInt64(UPGRADE_TIME, 0);
}

void WinningSpreePanel::Upgrade() {
    const int64_t now = GetCurrentUnixSecondsTimestamp();
    // A win after the spree ran out starts a new one rather than carrying on the old.
    LapseIfOver(now);
    const int v = StoredLevel();
    engine::Store::SetInt64(UPGRADE_TIME, now);
    // At level 9 the count stays put, but the stamp above is still renewed, so a further win buys
    // another 30 hours.
    engine::Store::SetInt(UPGRADE_LEVEL, v < MAX_UPGRADE_LEVEL ? v + 1 : v);
}

void WinningSpreePanel::ResetUpgrade() {
    ResetStored();
}

void WinningSpreePanel::ResetStored() {
    engine::Store::SetInt64(UPGRADE_TIME, 0);
    engine::Store::SetInt(UPGRADE_LEVEL, 0);
}

void WinningSpreePanel::UpdateLayout() {
    const int reached = StoredLevel() / WINS_PER_TIER;
    // Every box, both ways: a box ticked before a reset shows its lock again.
    for (size_t i = 0; i < Upgrades.size(); ++i) {
        UpgradeBehaviour* box = Upgrades[i].Get();
        if (!box) continue;
        // Level 7 reaches 2 tiers, so boxes 0 and 1 are ticked and the next stays locked.
        if (static_cast<int>(i) < reached)
            box->EnableUpgrade();
        else
            box->DisableUpgrade();
    }
}

int64_t WinningSpreePanel::GetCurrentUnixSecondsTimestamp() {
    return engine::UnixClock::Now();
}

bool WinningSpreePanel::HasLapsed(int level, int64_t upgradeTime, int64_t now) {
    // Without a level or a stamp there is nothing to end, which also keeps an already reset spree
    // from being written again.
    if (level <= 0 || upgradeTime == 0) return false;
    const int64_t elapsed = now - upgradeTime;
    // The limit itself counts as over: 107999 seconds after the win the spree still stands, at
    // 108000 it has lapsed.
    return elapsed < 0 || elapsed >= UPGRADE_DURATION_SECONDS;
}

int64_t WinningSpreePanel::SecondsLeft(int level, int64_t upgradeTime, int64_t now) {
    // Levels 1 and 2 show no time, though HasLapsed still ends them after the same 30 hours.
    if (level < WINS_PER_TIER || upgradeTime == 0) return 0;
    if (HasLapsed(level, upgradeTime, now)) return 0;
    return UPGRADE_DURATION_SECONDS - (now - upgradeTime);
}

bool WinningSpreePanel::LapseIfOver(int64_t now) {
    if (!HasLapsed(StoredLevel(), StoredTime(), now)) return false;
    ResetStored();
    return true;
}

void WinningSpreePanel::FormatTimeLeft(int64_t seconds, char* out, size_t size) {
    if (seconds < 0) seconds = 0;
    // 3725 seconds become "01:02:05", and the full 108000 become "30:00:00", as hours are not
    // folded into days.
    std::snprintf(out, size, "%02" PRId64 ":%02d:%02d", seconds / 3600, static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
}

}  // namespace vornak
