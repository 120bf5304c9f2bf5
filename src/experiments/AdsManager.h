#pragma once
// Paces interstitial ads with its own clock and counters, and wraps the other ad formats of the
// publisher SDK (rewarded videos, banner, cross-promotion). A fresh configuration is immune:
// the counters do not count and only the first-ad delay can release an ad. Any completed
// interstitial or rewarded video ends the immunity, clears the counters and restarts the clock.

#include <functional>
#include <string>
#include <string_view>

#include "core/Singleton.h"

namespace vornak {

class AdsManager : public Singleton<AdsManager> {
public:
    static constexpr const char* TypeName = "AdsManager";

    // Thresholds are the configured count + 1, or -1 when that counter is not used.
    int numberOfWinsBeforeInterstitial = 1;
    int numberOfDeathsBeforeInterstitial = 1;
    int numberOfGamesBeforeInterstitial = 1;
    // Seconds of game time.
    int timeBetweenStartAndFirstInterstitial = 0;
    int timeBetweenInterstitials = 0;
    int deathsCount = 0;
    int winsCount = 0;
    // Deaths plus wins.
    int gamesCount = 0;
    float nextInterstitialTime = 0.0f;
    bool adImmunity = false;
    bool adsEnabled = true;
    bool isInitialized = false;

    // Configuration. With wins = -1 the third argument counts games, not deaths.
    void SetAdsConditions(int timeBetweenStartAndFirstAd, int timeBetweenAds, int numberOfDeaths,
                          int numberOfWins);
    void SetupABTests();
    // The cohort has a row of its own in SetupABTests' table (any other cohort takes the first).
    static bool HasCohortPacing(std::string_view cohort);
    void SetGamesBetweenInterstitials(int timeBetweenStartAndFirstAd, int timeBetweenAds, int numberOfGames);
    void SetGamesBetweenInterstitials(int timeBetweenStartAndFirstAd, int timeBetweenAds, int numberOfDeaths,
                                      int numberOfWins);

    // Counting (ignored while immune).
    void IncrementDeathCount();
    void IncrenemtWinsCount();
    void ResetCounters();

    // Interstitials.
    void ShowInterstitialAfterDeath();
    void ShowInterstitialAfterWin();
    bool CanShowInterstitialAfterDeath() const;
    bool CanShowInterstitialAfterWin() const;
    bool CanShowInterstitialAfterTime() const;
    bool CanShowInterstitialAfterGames() const;
    void ShowInterstitial();
    void OnInterstitialComplete();
    void UpdateNextInterstitialTime();

    // Calls onComplete(true) at once when ads are disabled.
    void ShowRewardedVideo(std::function<void(bool)> onComplete);

    void SetupBanner();
    void SetAdsEnabled(bool isEnabled);
    void EnableAds();
    void DisableAds();
    void ShowCrossPromo();
    void HideCrossPromo();

    // Read-outs for the debug panel.
    bool GetAdImmunity() const { return adImmunity; }
    int GetTimeUntilNextAd() const;
    int GetWinsUntilNextAd() const;
    int GetDeathsUntilNextAd() const;
    int GetGamesUntilNextAd() const;
    std::string GetPlayerCohort() const;

    void Start() override;

private:
    bool CanShowAfter(int count, int threshold) const;
    static float Now();
};

}  // namespace vornak
