#pragma once
// Stand-in for the publisher SDK: the player's cohort and its debug menu, interstitial, rewarded
// video, banner and cross-promotion advertising, consent, and the game-started / game-finished
// notifications and custom analytics events. Every call is recorded (SdkRecorder).
//
// Ads "show" by handing a request to the host's presenter, which completes it when the ad has
// ended. Without a presenter (headless runs, tests) an ad completes at once, inside the show
// call: an interstitial ends, a rewarded video reports RewardedOutcome(). Availability follows
// the setting always | never | random.
//
// Consent: the host shows the consent banner and the privacy settings screen (SetConsentPresenter);
// the player's choice is kept in the store under CONSENT_KEY. A host that runs frames can take
// the SDK's late answers (SetCallScheduler): consent applicability then arrives on a later
// frame, as on a device; without one it is answered inside the call.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/SdkRecorder.h"

namespace vornak::engine {

enum class AdAvailability { Always, Never, Random };
enum class AdKind { Interstitial, RewardedVideo };

// What a presenter gets: show the ad, then call Complete exactly once (later calls are ignored).
struct AdRequest {
    AdKind Kind = AdKind::Interstitial;
    uint64_t Id = 0;
    // For an interstitial the flag is ignored; for a rewarded video it says whether the reward
    // was earned (watched to the end).
    std::function<void(bool)> Complete;
    // Ends the ad without calling the game back (the host went away with it); nothing once the
    // ad has completed or was cancelled.
    std::function<void()> Cancel;
};

enum class ConsentScreen { Banner, PrivacySettings };

class PublisherSdk {
public:
    static constexpr const char* SDK_NAME = "publisher";
    // Where a cohort picked in the debug menu is kept between launches.
    static constexpr const char* COHORT_KEY = "PublisherSdk.Cohort";
    // The player's consent to personalised ads: 1 given, 0 refused, missing while not asked.
    static constexpr const char* CONSENT_KEY = "PublisherSdk.Consent";

    // Notifications and events.
    static void GameStarted();
    static void GameFinished(bool levelComplete, int score);
    // Properties: a JSON object of name to value. An empty eventType and no providers mean none.
    static void TrackCustomEvent(std::string_view eventName, const nlohmann::json& properties,
                                 std::string_view eventType = {},
                                 const std::vector<std::string>* providers = nullptr);
    // The same from plain values (the events of every level: nothing built on the heap).
    static void TrackCustomEventFields(std::string_view eventName, std::initializer_list<SdkField> properties,
                                       std::string_view eventType = {});

    // Cohort. The name set by the program (--cohort) wins over the one remembered from the
    // debug menu; with neither the cohort is empty.
    static const std::string& GetPlayerCohort();
    static void SetPlayerCohort(std::string_view cohort);
    // The debug menu's choice: remembered in the store.
    static void ChooseCohortInDebugMenu(std::string_view cohort);
    // Opens the SDK's own cohort menu through the host (a recorded no-op headless).
    static void ShowCohortDebugMenu();
    static void SetCohortMenuHandler(std::function<void()> handler);

    // Advertising.
    static void SetInterstitialDisplayConditions(float delayBeforeFirst, float delayBetween,
                                                 int maxGamesBetween, float delayAfterRewarded);
    static bool IsInterstitialAvailable();
    static void ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions = false,
                                 std::string_view interstitialType = {});
    static bool IsRewardedVideoAvailable();
    static void ShowRewardedVideo(std::function<void(bool)> onComplete, std::string_view rewardedType = {});
    static void ShowBanner();
    static void HideBanner();
    static bool IsBannerShown();
    static void ShowCrossPromo();
    static void HideCrossPromo();
    static bool IsCrossPromoShown();

    // Consent.
    static void RequestConsentApplicability(std::function<void(bool)> onResult);
    // Asks the host to show the banner, unless the player has already chosen (then nothing shows).
    static void ShowConsentBanner();
    // Asks the host to show the privacy settings (always: the player may change their mind).
    static void ShowPrivacySettings();
    // The player's choice (the host's consent screens call the setter).
    static bool HasConsentChoice();
    static bool PersonalisedAdsConsent();
    static void SetPersonalisedAdsConsent(bool given);

    // Settings of the stand-in.
    static void SetAdAvailability(AdAvailability mode);
    static AdAvailability GetAdAvailability();
    // "always", "never" or "random"; false (and nothing changed) for anything else.
    static bool ParseAdAvailability(std::string_view text, AdAvailability& out);
    // Seeds the draws of the "random" availability, so a seed gives the same ads.
    static void SeedAvailability(uint64_t seed);
    // What an ad that completes at once reports for a rewarded video.
    static void SetRewardedOutcome(bool earned);
    static bool RewardedOutcome();
    static void SetConsentApplies(bool applies);
    // The host shows ads; pass an empty function to complete them at once again.
    static void SetAdPresenter(std::function<void(const AdRequest&)> presenter);
    // Ads handed to the presenter and not completed yet.
    static int PendingAds();
    // The host shows the consent screens; an empty function: they are only recorded.
    static void SetConsentPresenter(std::function<void(ConsentScreen)> presenter);
    // The host runs the SDK's late answers on a later frame; an empty function: answered at once.
    static void SetCallScheduler(std::function<void(std::function<void()>)> scheduler);

    // Back to the defaults (always available, rewarded earned, no cohort, no presenters or
    // scheduler, consent not applicable, banner and cross-promotion hidden). Records and the
    // stored consent choice are kept.
    static void Reset();
};

}  // namespace vornak::engine
