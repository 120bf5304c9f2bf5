/*
 * Keeps two counters in the store. Awake updates the run of play days, while the game events raise
 * the games count. A finish and the end that follows it belong to one game, so countedThisGame
 * lets the first of them count and OnGameStart clears it for the next.
 */
#include "shop/PlayStats.h"

#include <ctime>

#include "core/GameManager.h"
#include "core/VornakManager.h"
#include "platform/store/Store.h"

namespace vornak {

using engine::Store;

std::function<int64_t()> PlayStats::Clock = [] { return static_cast<int64_t>(std::time(nullptr)); };

int PlayStats::LocalDay(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    // Days from the civil date (proleptic Gregorian), so time-zone shifts move the day boundary
    // but never the count.
    int y = local.tm_year + 1900;
    const int m = local.tm_mon + 1, d = local.tm_mday;
    // Years run from March here, so January and February belong to the year before and a leap day
    // comes last. For 1970-01-01 this gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and
    // 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void PlayStats::RecordLaunchDay() {
    const int today = LocalDay(Clock ? Clock() : 0);
    const bool known = Store::HasKey(LAST_PLAY_DAY_KEY);
    const int last = Store::GetInt(LAST_PLAY_DAY_KEY, 0);
    const int days = Store::GetInt(PLAY_DAYS_KEY, 0);
    // A second launch on the same day keeps the count, but a stored count of 0 falls through and
    // becomes 1. With 3 days stored at day 100, day 101 gives 4 and day 102 gives 1.
    if (known && today == last && days > 0) return;
    Store::Transaction write;
    // The day after the last one continues the row; a gap (or a clock set back) starts anew.
    Store::SetInt(PLAY_DAYS_KEY, known && today == last + 1 ? days + 1 : 1);
    Store::SetInt(LAST_PLAY_DAY_KEY, today);
}

void PlayStats::CountGame() {
    Store::SetInt(PLAY_GAMES_KEY, Store::GetInt(PLAY_GAMES_KEY, 0) + 1);
}

void PlayStats::Awake() {
    RecordLaunchDay();
}

void PlayStats::OnEnable() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->OnGameEnd.Add<&PlayStats::OnGameEnd>(this);
        gm->OnGameStart.Add<&PlayStats::OnGameStart>(this);
        // Remembered so that OnDisable unsubscribes from this same instance, whatever Instance()
        // returns by then.
        subscribedGame = gm;
    }
    if (VornakManager* vm = VornakManager::Instance()) {
        vm->OnFinishReached.Add<&PlayStats::OnFinishReached>(this);
        subscribedRun = vm;
    }
}

void PlayStats::OnDisable() {
    if (GameManager* gm = subscribedGame.Get()) {
        gm->OnGameEnd.Remove<&PlayStats::OnGameEnd>(this);
        gm->OnGameStart.Remove<&PlayStats::OnGameStart>(this);
    }
    if (VornakManager* vm = subscribedRun.Get())
        vm->OnFinishReached.Remove<&PlayStats::OnFinishReached>(this);
    subscribedGame.Reset();
    subscribedRun.Reset();
}

void PlayStats::OnGameStart() {
    countedThisGame = false;
}

void PlayStats::OnFinishReached() {
    if (countedThisGame) return;
    countedThisGame = true;
    CountGame();
}

void PlayStats::OnGameEnd() {
    if (!countedThisGame) CountGame();
    countedThisGame = true;
}

}  // namespace vornak
