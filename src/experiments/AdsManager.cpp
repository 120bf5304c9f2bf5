/*
 * Releases interstitials by a clock and by counts of deaths, wins or games, and passes the other
 * ad calls on to the publisher SDK. A configuration call stores the thresholds, raises the
 * immunity and sets the release time. The death and win paths then ask CanShowAfter, and a yes
 * leads to ShowInterstitial. The SDK's completion callback ends in UpdateNextInterstitialTime,
 * which hands control from the first-ad delay to the counters. Asking for an ad counts nothing;
 * the increment calls do that separately.
 */
#include "experiments/AdsManager.h"

#include <cmath>
#include <string_view>

#include "platform/core/Time.h"
#include "platform/sdk/PublisherSdk.h"

namespace vornak {

using engine::PublisherSdk;

float AdsManager::Now() {
    return engine::Time::time;
}

// Called with (30, 45, 3, -1) it stores a games threshold of 4 and turns the other two off; with
// (30, 45, 3, 0) deaths get 4, wins get 1 and games are off. Counts already made are left alone,
// because the immunity raised here keeps them out of the decision until a completed ad clears
// them.
void AdsManager::SetAdsConditions(int timeBetweenStartAndFirstAd, int timeBetweenAds, int numberOfDeaths,
                                  int numberOfWins) {
    // The game does its own pacing; the SDK must add none.
    PublisherSdk::SetInterstitialDisplayConditions(0, 0, 0, -1);
    timeBetweenStartAndFirstInterstitial = timeBetweenStartAndFirstAd;
    timeBetweenInterstitials = timeBetweenAds;
    if (numberOfWins == -1) {
        numberOfGamesBeforeInterstitial = numberOfDeaths + 1;
        numberOfDeathsBeforeInterstitial = -1;
        numberOfWinsBeforeInterstitial = -1;
    } else {
        numberOfWinsBeforeInterstitial = numberOfWins + 1;
        numberOfDeathsBeforeInterstitial = numberOfDeaths + 1;
        numberOfGamesBeforeInterstitial = -1;
    }
    adImmunity = true;
    isInitialized = true;
    nextInterstitialTime = Now() + static_cast<float>(timeBetweenStartAndFirstAd);
}

namespace {

struct CohortPacing {
    const char* a;
    const char* b;
    int first, between, games, deaths, wins;
};
// The last three columns hold thresholds with the extra one already added: cohort 30/45/3 has 4
// for games, and 30/45/3/0 has 4 for deaths and 1 for wins. The first row doubles as the fallback
// in SetupABTests and must stay first.
constexpr CohortPacing COHORT_PACING[] = {
    {"Control 1", "Control 2", 30, 30, 4, -1, -1}, {"30/45/3", nullptr, 30, 45, 4, -1, -1},
    {"45/30/3", nullptr, 45, 30, 4, -1, -1},       {"45/45/3", nullptr, 45, 45, 4, -1, -1},
    {"60/30/3", nullptr, 60, 30, 4, -1, -1},       {"60/45/3", nullptr, 60, 45, 4, -1, -1},
    {"30/30/3/0", nullptr, 30, 30, -1, 4, 1},      {"30/45/3/0", nullptr, 30, 45, -1, 4, 1},
    {"45/30/3/0", nullptr, 45, 30, -1, 4, 1},      {"45/45/3/0", nullptr, 45, 45, -1, 4, 1},
    {"60/30/3/0", nullptr, 60, 30, -1, 4, 1},      {"60/45/3/0", nullptr, 60, 45, -1, 4, 1},
};

const CohortPacing* FindCohortPacing(std::string_view cohort) {
    // The second name may be null, so it is tested before the comparison, which would otherwise
    // read through a null pointer.
    for (const CohortPacing& r : COHORT_PACING)
        if (cohort == r.a || (r.b && cohort == r.b)) return &r;
    return nullptr;
}

}  // namespace

bool AdsManager::HasCohortPacing(std::string_view cohort) {
    return FindCohortPacing(cohort) != nullptr;
}

void AdsManager::SetupABTests() {
    deathsCount = winsCount = gamesCount = 0;
    const CohortPacing* row = FindCohortPacing(PublisherSdk::GetPlayerCohort());
    if (!row) row = &COHORT_PACING[0];
    PublisherSdk::SetInterstitialDisplayConditions(0, 0, 0, -1);
    timeBetweenStartAndFirstInterstitial = row->first;
    timeBetweenInterstitials = row->between;
    numberOfGamesBeforeInterstitial = row->games;
    numberOfDeathsBeforeInterstitial = row->deaths;
    numberOfWinsBeforeInterstitial = row->wins;
    adImmunity = true;
    nextInterstitialTime = Now() + static_cast<float>(row->first);
}

void AdsManager::SetGamesBetweenInterstitials(int timeBetweenStartAndFirstAd, int timeBetweenAds,
                                              int numberOfGames) {
    numberOfWinsBeforeInterstitial = -1;
    numberOfDeathsBeforeInterstitial = -1;
    numberOfGamesBeforeInterstitial = numberOfGames + 1;
    timeBetweenStartAndFirstInterstitial = timeBetweenStartAndFirstAd;
    timeBetweenInterstitials = timeBetweenAds;
    adImmunity = true;
    nextInterstitialTime = Now() + static_cast<float>(timeBetweenStartAndFirstAd);
}

// Unlike SetAdsConditions, this overload gives -1 wins no special meaning: the win threshold
// becomes 0, and CanShowAfter then releases nothing by win count.
void AdsManager::SetGamesBetweenInterstitials(int timeBetweenStartAndFirstAd, int timeBetweenAds,
                                              int numberOfDeaths, int numberOfWins) {
    adImmunity = true;
    numberOfWinsBeforeInterstitial = numberOfWins + 1;
    numberOfDeathsBeforeInterstitial = numberOfDeaths + 1;
    numberOfGamesBeforeInterstitial = -1;
    timeBetweenStartAndFirstInterstitial = timeBetweenStartAndFirstAd;
    timeBetweenInterstitials = timeBetweenAds;
    nextInterstitialTime = Now() + static_cast<float>(timeBetweenStartAndFirstAd);
}

void AdsManager::IncrementDeathCount() {
    if (adImmunity) return;
    ++deathsCount;
    ++gamesCount;
}

void AdsManager::IncrenemtWinsCount() {
    if (adImmunity) return;
    ++winsCount;
    ++gamesCount;
}

void AdsManager::ResetCounters() {
    deathsCount = winsCount = gamesCount = 0;
}

bool AdsManager::CanShowAfter(int count, int threshold) const {
    // The clock is tested first because it overrides both the immunity and the counters.
    if (Now() > nextInterstitialTime) return true;
    if (adImmunity) return false;
    if (numberOfGamesBeforeInterstitial == -1) {
        // A threshold of 0 only comes from a count of -1 passed to a configuration call; it
        // must not divide by zero, and releases nothing.
        if (threshold == 0) return false;
        return count % threshold == 0;
    }
    return CanShowInterstitialAfterGames();
}

bool AdsManager::CanShowInterstitialAfterDeath() const {
    return CanShowAfter(deathsCount, numberOfDeathsBeforeInterstitial);
}

bool AdsManager::CanShowInterstitialAfterWin() const {
    return CanShowAfter(winsCount, numberOfWinsBeforeInterstitial);
}

bool AdsManager::CanShowInterstitialAfterTime() const {
    return Now() > nextInterstitialTime;
}

bool AdsManager::CanShowInterstitialAfterGames() const {
    // A configured count of 3 is stored as 4 and gives 5 here, so the check passes when gamesCount
    // is 4. An unused counter of -1 gives 0, which has to be caught before the modulo.
    const int m = numberOfGamesBeforeInterstitial + 1;
    if (m == 0) return false;
    return (gamesCount + 1) % m == 0;
}

void AdsManager::ShowInterstitialAfterDeath() {
    if (CanShowInterstitialAfterDeath()) ShowInterstitial();
}

void AdsManager::ShowInterstitialAfterWin() {
    if (CanShowInterstitialAfterWin()) ShowInterstitial();
}

void AdsManager::ShowInterstitial() {
    // Returning here leaves the clock and counters as they are, so once the time is up later
    // checks keep asking until an ad is shown.
    if (!adsEnabled || !PublisherSdk::IsInterstitialAvailable()) return;
    engine::Ref<AdsManager> self(this);
    PublisherSdk::ShowInterstitial(
        [self] {
            if (AdsManager* m = self.Get()) m->OnInterstitialComplete();
        },
        false);
}

void AdsManager::OnInterstitialComplete() {
    UpdateNextInterstitialTime();
}

void AdsManager::UpdateNextInterstitialTime() {
    adImmunity = false;
    ResetCounters();
    // With 45 seconds between ads and a completion at 100, the clock releases again after 145;
    // before that only the counters can.
    nextInterstitialTime = Now() + static_cast<float>(timeBetweenInterstitials);
}

void AdsManager::ShowRewardedVideo(std::function<void(bool)> onComplete) {
    if (!adsEnabled) {
        if (onComplete) onComplete(true);
        return;
    }
    engine::Ref<AdsManager> self(this);
    PublisherSdk::ShowRewardedVideo([self, cb = std::move(onComplete)](bool rewarded) {
        // The pacing restarts whatever the reward result, false included. The caller's callback
        // sits outside the manager check, so it still runs when the manager has gone.
        if (AdsManager* m = self.Get()) m->UpdateNextInterstitialTime();
        if (cb) cb(rewarded);
    });
}

void AdsManager::Start() {
    SetupBanner();
}

void AdsManager::SetupBanner() {
    if (adsEnabled) PublisherSdk::ShowBanner();
}

void AdsManager::SetAdsEnabled(bool isEnabled) {
    if (isEnabled)
        EnableAds();
    else
        DisableAds();
}

void AdsManager::EnableAds() {
    adsEnabled = true;
    PublisherSdk::ShowBanner();
    PublisherSdk::ShowCrossPromo();
}

// From here on ShowInterstitial returns early and rewarded videos report success at once, but the
// CanShow checks do not look at adsEnabled and may still say yes.
void AdsManager::DisableAds() {
    adsEnabled = false;
    PublisherSdk::HideBanner();
    PublisherSdk::HideCrossPromo();
}

void AdsManager::ShowCrossPromo() {
    if (adsEnabled) PublisherSdk::ShowCrossPromo();
}

void AdsManager::HideCrossPromo() {
    PublisherSdk::HideCrossPromo();
}

int AdsManager::GetTimeUntilNextAd() const {
    // The cast drops the fraction, so 2.9 seconds reads as 2 and the last second before release
    // reads as 0.
    const int left = static_cast<int>(nextInterstitialTime - Now());
    return left > 0 ? left : 0;
}

static int UntilNext(int count, int threshold) {
    // 0 only comes from a misconfigured count; shown as not in use rather than dividing by it.
    if (threshold == -1 || threshold == 0) return -1;
    // A threshold of 4 gives 3 at a count of 0, and 0 at a count of 3, when the next event is the
    // one that releases.
    return threshold - (count % threshold) - 1;
}

int AdsManager::GetWinsUntilNextAd() const {
    return UntilNext(winsCount, numberOfWinsBeforeInterstitial);
}
int AdsManager::GetDeathsUntilNextAd() const {
    return UntilNext(deathsCount, numberOfDeathsBeforeInterstitial);
}
int AdsManager::GetGamesUntilNextAd() const {
    return UntilNext(gamesCount, numberOfGamesBeforeInterstitial);
}

std::string AdsManager::GetPlayerCohort() const {
    return PublisherSdk::GetPlayerCohort();
}

}  // namespace vornak
