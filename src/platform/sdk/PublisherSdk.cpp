/*
 * Records each SDK call and plays the part of the ad, consent and cohort services behind it. The
 * settings sit in one SdkState reached through the current EngineContext, while ads being shown
 * sit in a static list of slots. A show call records itself, then Present takes a slot and either
 * hands a request to the host's presenter or completes it on the spot; both ways end in EndAd,
 * which frees the slot and calls the game back. Host handlers are copied before they run, because
 * a handler may replace itself through its setter. The consent choice and the cohort picked by
 * hand live in the Store, so they outlast Reset.
 */
#include "platform/sdk/PublisherSdk.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/EngineContext.h"
#include "platform/core/Random.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"

namespace vornak::engine {
namespace {

struct SdkState {
    AdAvailability availability = AdAvailability::Always;
    Rng rng{0x5eed};
    bool rewardedOutcome = true;
    bool consentApplies = false;
    bool bannerShown = false;
    bool crossPromoShown = false;
    std::string cohortOverride;
    // A separate flag rather than a test for an empty override, so that an override set to an
    // empty name still hides the stored choice.
    bool hasOverride = false;
    std::string cohort;  // the stored choice, once read
    bool storedRead = false;
    std::function<void(const AdRequest&)> presenter;
    std::function<void(ConsentScreen)> consentPresenter;
    std::function<void(std::function<void()>)> scheduler;
    std::function<void()> cohortMenu;
    uint64_t nextAdId = 0;
    // Raised in Present and lowered in EndAd.
    int pending = 0;
};

// Declared early because the helpers need it; its body follows detail::SdkState, which must be
// complete before it can be used as its base.
SdkState& S();

void Rec(const char* call, nlohmann::json fields) {
    SdkRecorder::Record(PublisherSdk::SDK_NAME, call, std::move(fields));
}
// The calls of every level: plain fields, nothing built on the heap.
void Rec(const char* call, std::initializer_list<SdkField> fields = {}) {
    SdkRecorder::Record(PublisherSdk::SDK_NAME, call, fields);
}

const char* AvailabilityName(AdAvailability a) {
    switch (a) {
        case AdAvailability::Always:
            return "always";
        case AdAvailability::Never:
            return "never";
        case AdAvailability::Random:
            return "random";
    }
    // Reached only by a value outside the enum; Available falls back to "always" in the same way.
    return "always";
}

bool Available() {
    SdkState& s = S();
    switch (s.availability) {
        case AdAvailability::Always:
            return true;
        case AdAvailability::Never:
            return false;
        case AdAvailability::Random:
            // Each question takes a new draw, so two calls in a row may differ, and an extra call
            // shifts the answers that follow for a given seed.
            return s.rng.Value() < 0.5f;
    }
    return true;
}

const char* KindName(AdKind k) {
    return k == AdKind::Interstitial ? "interstitial" : "rewarded";
}

// Ads being shown, in reused slots: a request's callbacks name their slot, so that nothing of
// the request is built on the heap when the game's own callback is small.
struct AdSlot {
    // Tells one use of the slot from the next, since slots are reused.
    uint64_t id = 0;
    AdKind kind = AdKind::Interstitial;
    bool open = false;
    std::function<void()> onShown;     // an interstitial's
    std::function<void(bool)> onDone;  // a rewarded video's
};

std::vector<AdSlot>& AdSlots() {
    // Made with the SDK (its reset), with room for more ads at once than the game ever shows.
    static std::vector<AdSlot> slots = [] {
        std::vector<AdSlot> v;
        v.reserve(8);
        return v;
    }();
    return slots;
}

// The one way out for an ad, by Complete or by Cancel. The slot must still be open and hold the
// same id. If ad 5 ended in slot 0 and ad 6 now uses it, a late call for ad 5 finds id 6 and does
// nothing.
void EndAd(size_t index, uint64_t id, bool completed, bool result) {
    std::vector<AdSlot>& slots = AdSlots();
    if (index >= slots.size() || !slots[index].open || slots[index].id != id) return;
    AdSlot& slot = slots[index];
    slot.open = false;
    // Lowered before the callbacks run, so a callback that asks PendingAds() no longer finds this
    // ad counted.
    --S().pending;
    const AdKind kind = slot.kind;
    // Out of the slot before they run: a callback may ask for the next ad.
    std::function<void()> shown = std::move(slot.onShown);
    std::function<void(bool)> done = std::move(slot.onDone);
    // A moved-from std::function is left in an unspecified state, so both are emptied explicitly.
    slot.onShown = nullptr;
    slot.onDone = nullptr;
    // A cancelled ad has given up its slot and its count by now; its callbacks are dropped with
    // the locals, without being run.
    if (!completed) {
        Rec("AdCancelled", {{"id", id}, {"ad", KindName(kind)}});
        return;
    }
    if (kind == AdKind::RewardedVideo)
        Rec("AdCompleted", {{"id", id}, {"ad", KindName(kind)}, {"rewarded", result}});
    else
        Rec("AdCompleted", {{"id", id}, {"ad", KindName(kind)}});
    // The completion is already recorded, so whatever the callback records comes after it. Present
    // fills one of the two by kind, and either may be empty if the game passed no callback. The
    // slot reference must not be used from here on: a callback that shows another ad can make the
    // list grow and move.
    if (shown) shown();
    if (done) done(result);
}

// Hands an ad to the presenter, or completes it at once. The callback given to the game runs at
// most once, whatever the presenter does.
void Present(AdKind kind, std::function<void()> onShown, std::function<void(bool)> onDone) {
    SdkState& s = S();
    // Ids start at 1, and Reset does not rewind them, so an old request cannot share its id with a
    // later ad of the same state.
    const uint64_t id = ++s.nextAdId;
    std::vector<AdSlot>& slots = AdSlots();
    size_t index = 0;
    while (index < slots.size() && slots[index].open) ++index;
    // The first closed slot is taken. With slots open, closed, open the index is 1; with all three
    // open it is 3 and a fourth slot is added.
    if (index == slots.size()) slots.emplace_back();
    AdSlot& slot = slots[index];
    slot.id = id;
    slot.kind = kind;
    slot.open = true;
    slot.onShown = std::move(onShown);
    slot.onDone = std::move(onDone);
    ++s.pending;
    AdRequest req;
    req.Kind = kind;
    req.Id = id;
    // The request holds the index and not a reference, because the list may move when it grows.
    // The id guards against the slot having been reused meanwhile.
    req.Complete = [index, id](bool result) { EndAd(index, id, true, result); };
    req.Cancel = [index, id] { EndAd(index, id, false, false); };
    if (s.presenter) {
        // Copy: the presenter may replace itself while it runs.
        auto presenter = s.presenter;
        presenter(req);
    } else {
        // Runs the game's callback before the show call returns. The value passed for an
        // interstitial goes unused, as its callback takes none.
        req.Complete(kind == AdKind::RewardedVideo ? s.rewardedOutcome : true);
    }
}

}  // namespace

namespace detail {
// A named type outside the unnamed namespace, which other files can declare without seeing the
// fields. Creation and deletion stay here, where the type is complete.
struct SdkState : engine::SdkState {};
SdkState* NewSdkState() {
    return new SdkState();
}
void Free(SdkState* s) {
    delete s;
}
}  // namespace detail

namespace {
SdkState& S() {
    return *EngineContext::Current().sdk;
}
}  // namespace

void PublisherSdk::GameStarted() {
    Rec("GameStarted");
}

void PublisherSdk::GameFinished(bool levelComplete, int score) {
    Rec("GameFinished", {{"levelComplete", levelComplete}, {"score", score}});
}

void PublisherSdk::TrackCustomEvent(std::string_view eventName, const nlohmann::json& properties,
                                    std::string_view eventType, const std::vector<std::string>* providers) {
    // Properties that are not an object, such as null or a list, are recorded as an empty object,
    // so the key is present in every such record.
    nlohmann::json f = {{"eventName", eventName},
                        {"properties", properties.is_object() ? properties : nlohmann::json::object()}};
    if (!eventType.empty()) f["eventType"] = eventType;
    // A null pointer leaves the key out, while an empty list is recorded as an empty list.
    if (providers) f["providers"] = *providers;
    Rec("CustomEvent", std::move(f));
}

// Goes to the recorder directly, as the short Rec helper has no way to pass a group; the
// properties end up nested under "properties", the same shape as in TrackCustomEvent.
void PublisherSdk::TrackCustomEventFields(std::string_view eventName,
                                          std::initializer_list<SdkField> properties,
                                          std::string_view eventType) {
    if (eventType.empty())
        SdkRecorder::Record(SDK_NAME, "CustomEvent", {{"eventName", eventName}}, "properties", properties);
    else
        SdkRecorder::Record(SDK_NAME, "CustomEvent", {{"eventName", eventName}, {"eventType", eventType}},
                            "properties", properties);
}

// The result refers to a string inside the state, so a later cohort change or Reset can alter it;
// copy it to keep the value.
const std::string& PublisherSdk::GetPlayerCohort() {
    SdkState& s = S();
    if (s.hasOverride) return s.cohortOverride;
    // The stored choice changes only through the debug menu (below), so it is read once; the
    // game asks for the cohort on every break and must not pay a store read each time.
    if (!s.storedRead) {
        s.cohort = Store::GetString(COHORT_KEY, "");
        s.storedRead = true;
    }
    return s.cohort;
}

void PublisherSdk::SetPlayerCohort(std::string_view cohort) {
    SdkState& s = S();
    s.cohortOverride.assign(cohort);
    s.hasOverride = true;
    Rec("SetPlayerCohort", {{"cohort", cohort}});
}

void PublisherSdk::ChooseCohortInDebugMenu(std::string_view cohort) {
    SdkState& s = S();
    // A choice made by hand replaces the one given at start.
    s.hasOverride = false;
    // The store and the cached copy are updated together. Marking it as read spares the next
    // GetPlayerCohort a store read.
    Store::SetString(COHORT_KEY, cohort);
    s.cohort.assign(cohort);
    s.storedRead = true;
    Rec("CohortChosen", {{"cohort", cohort}});
}

void PublisherSdk::ShowCohortDebugMenu() {
    Rec("ShowCohortDebugMenu");
    if (auto menu = S().cohortMenu) menu();
}

void PublisherSdk::SetCohortMenuHandler(std::function<void()> handler) {
    S().cohortMenu = std::move(handler);
}

// The values are only recorded: neither Available nor Present looks at them.
void PublisherSdk::SetInterstitialDisplayConditions(float delayBeforeFirst, float delayBetween,
                                                    int maxGamesBetween, float delayAfterRewarded) {
    Rec("SetInterstitialDisplayConditions", {{"delayBeforeFirst", delayBeforeFirst},
                                             {"delayBetween", delayBetween},
                                             {"maxGamesBetween", maxGamesBetween},
                                             {"delayAfterRewarded", delayAfterRewarded}});
}

bool PublisherSdk::IsInterstitialAvailable() {
    const bool a = Available();
    Rec("IsInterstitialAvailable", {{"result", a}});
    return a;
}

// Availability is not consulted here, so an ad is presented even under Never; a game that cares
// asks IsInterstitialAvailable first. ignoreConditions is only recorded.
void PublisherSdk::ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions,
                                    std::string_view interstitialType) {
    if (interstitialType.empty())
        Rec("ShowInterstitial", {{"ignoreConditions", ignoreConditions}});
    else
        Rec("ShowInterstitial",
            {{"ignoreConditions", ignoreConditions}, {"interstitialType", interstitialType}});
    Present(AdKind::Interstitial, std::move(onComplete), nullptr);
}

bool PublisherSdk::IsRewardedVideoAvailable() {
    const bool a = Available();
    Rec("IsRewardedVideoAvailable", {{"result", a}});
    return a;
}

void PublisherSdk::ShowRewardedVideo(std::function<void(bool)> onComplete, std::string_view rewardedType) {
    if (rewardedType.empty())
        Rec("ShowRewardedVideo");
    else
        Rec("ShowRewardedVideo", {{"rewardedType", rewardedType}});
    Present(AdKind::RewardedVideo, nullptr, std::move(onComplete));
}

void PublisherSdk::ShowBanner() {
    S().bannerShown = true;
    Rec("ShowBanner");
}
void PublisherSdk::HideBanner() {
    S().bannerShown = false;
    Rec("HideBanner");
}
bool PublisherSdk::IsBannerShown() {
    return S().bannerShown;
}
void PublisherSdk::ShowCrossPromo() {
    S().crossPromoShown = true;
    Rec("ShowCrossPromo");
}
void PublisherSdk::HideCrossPromo() {
    S().crossPromoShown = false;
    Rec("HideCrossPromo");
}
bool PublisherSdk::IsCrossPromoShown() {
    return S().crossPromoShown;
}

void PublisherSdk::RequestConsentApplicability(std::function<void(bool)> onResult) {
    SdkState& s = S();
    // Taken once at the time of the request, so the answer delivered later equals the recorded one
    // even if SetConsentApplies is called in between.
    const bool applies = s.consentApplies;
    const bool late = static_cast<bool>(s.scheduler);
    Rec("RequestConsentApplicability", {{"result", applies}, {"deferred", late}});
    // The request is recorded even when nobody waits for the answer.
    if (!onResult) return;
    if (late) {
        auto scheduler = s.scheduler;
        scheduler([applies, cb = std::move(onResult)] { cb(applies); });
    } else {
        onResult(applies);
    }
}
void PublisherSdk::ShowConsentBanner() {
    // Once the player has chosen, the banner has nothing left to ask; the privacy settings are
    // where they change their mind.
    const bool show = !HasConsentChoice();
    Rec("ShowConsentBanner", {{"shown", show}});
    if (!show) return;
    if (auto presenter = S().consentPresenter) presenter(ConsentScreen::Banner);
}
void PublisherSdk::ShowPrivacySettings() {
    Rec("ShowPrivacySettings");
    if (auto presenter = S().consentPresenter) presenter(ConsentScreen::PrivacySettings);
}
bool PublisherSdk::HasConsentChoice() {
    return Store::HasKey(CONSENT_KEY);
}
bool PublisherSdk::PersonalisedAdsConsent() {
    // False both for a refusal (0) and for a player not asked yet (no key); HasConsentChoice tells
    // the two apart.
    return Store::GetInt(CONSENT_KEY, 0) == 1;
}
void PublisherSdk::SetPersonalisedAdsConsent(bool given) {
    Store::SetInt(CONSENT_KEY, given ? 1 : 0);
    Rec("ConsentChosen", {{"personalisedAds", given}});
}

void PublisherSdk::SetAdAvailability(AdAvailability mode) {
    S().availability = mode;
    Rec("SetAdAvailability", {{"mode", AvailabilityName(mode)}});
}
AdAvailability PublisherSdk::GetAdAvailability() {
    return S().availability;
}

// Matches the exact lower-case words that AvailabilityName produces, so "Always" is rejected.
bool PublisherSdk::ParseAdAvailability(std::string_view text, AdAvailability& out) {
    if (text == "always") {
        out = AdAvailability::Always;
    } else if (text == "never") {
        out = AdAvailability::Never;
    } else if (text == "random") {
        out = AdAvailability::Random;
    } else {
        return false;
    }
    return true;
}

void PublisherSdk::SeedAvailability(uint64_t seed) {
    S().rng.Seed(seed);
}
void PublisherSdk::SetRewardedOutcome(bool earned) {
    S().rewardedOutcome = earned;
}
bool PublisherSdk::RewardedOutcome() {
    return S().rewardedOutcome;
}
void PublisherSdk::SetConsentApplies(bool applies) {
    S().consentApplies = applies;
}
void PublisherSdk::SetAdPresenter(std::function<void(const AdRequest&)> presenter) {
    S().presenter = std::move(presenter);
}
int PublisherSdk::PendingAds() {
    return S().pending;
}
void PublisherSdk::SetConsentPresenter(std::function<void(ConsentScreen)> presenter) {
    S().consentPresenter = std::move(presenter);
}
void PublisherSdk::SetCallScheduler(std::function<void(std::function<void()>)> scheduler) {
    S().scheduler = std::move(scheduler);
}

// The stored cohort is not erased: with storedRead cleared, the next GetPlayerCohort reads it from
// the store again.
void PublisherSdk::Reset() {
    SdkState& s = S();
    AdSlots();
    s.availability = AdAvailability::Always;
    // The same seed as in a new SdkState, so the random draws start over from the same point.
    s.rng.Seed(0x5eed);
    s.rewardedOutcome = true;
    s.consentApplies = false;
    s.bannerShown = false;
    s.crossPromoShown = false;
    s.cohortOverride.clear();
    s.hasOverride = false;
    s.cohort.clear();
    s.storedRead = false;
    s.presenter = nullptr;
    s.consentPresenter = nullptr;
    s.scheduler = nullptr;
    s.cohortMenu = nullptr;
    s.pending = 0;
}

}  // namespace vornak::engine
