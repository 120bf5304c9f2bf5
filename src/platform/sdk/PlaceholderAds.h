#pragma once
// Placeholder ads for the publisher SDK stand-in, drawn with the interface toolkit on a canvas of
// their own above the game's: a full-screen interstitial (a 3-second countdown, then "Close"), a
// full-screen rewarded video (watched to the end it pays; closed early it does not), a banner
// strip at the bottom, a cross-promotion card in a corner, the consent sheet and the privacy
// settings screen.
//
// One call installs it on a scene: it becomes the SDK's ad presenter, consent presenter and call
// scheduler. Countdowns run on real time, so a paused game still gets its ad closed. Everything
// hidden is inactive (it catches no presses); every full-screen view covers the screen with a
// raycast target, so while it shows no press reaches the game's input panel.
//
// Removal: Uninstall first ends what is showing as a player closing it would (an interstitial
// ends, a rewarded video pays nothing) and delivers the answers still waiting, so the game never
// waits for an ad that is gone. When the object goes any other way (above all with its whole
// scene), the game is not called back into a scene that may be half torn down: what is pending
// is cancelled in the SDK instead. Either way the SDK falls back to completing ads at once.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/sdk/PublisherSdk.h"

namespace vornak::engine {

class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
class Toggle;

class PlaceholderAds : public Behaviour {
public:
    // Above every canvas of the game.
    static constexpr int SORTING_ORDER = 30000;
    // Real seconds before an interstitial can be closed.
    static constexpr float INTERSTITIAL_SECONDS = 3.0f;
    // Real seconds a rewarded video runs before it pays.
    static constexpr float REWARDED_SECONDS = 5.0f;
    static constexpr const char* OBJECT_NAME = "PlaceholderAds";
    // Canvas units (of the 1080 x 1920 reference) the banner takes at the bottom of the screen,
    // and the cross-promotion card's box, from the bottom left corner.
    static constexpr float BANNER_HEIGHT = 150.0f;
    static constexpr float CROSS_PROMO_LEFT = 48.0f, CROSS_PROMO_BOTTOM = 220.0f;
    static constexpr float CROSS_PROMO_WIDTH = 230.0f, CROSS_PROMO_HEIGHT = 280.0f;

    // Makes the placeholder ads of a scene and hands them to the SDK; a second call returns the
    // ones already there.
    static PlaceholderAds* Install(Scene& scene);
    // Takes them off the scene again (nothing when none are installed there).
    static void Uninstall(Scene& scene);
    // The placeholder ads of a scene, or null.
    static PlaceholderAds* Of(const Scene& scene);

    // Where the placeholder screens get their words: called with a text key ("ads_close",
    // "consent_heading", ...), it answers the words of the player's language, or nothing to keep
    // the English ones. The words change at once; a null source brings the English back.
    // "ads_reward_in" holds "{0}" where the countdown's seconds go.
    using TextSource = std::function<std::string(std::string_view key)>;
    void SetTextSource(TextSource source);
    // The words of a key as the screens show them now.
    std::string Words(std::string_view key) const;

    // What shows now.
    bool IsInterstitialShown() const;
    bool IsRewardedShown() const;
    bool IsBannerShown() const;
    bool IsCrossPromoShown() const;
    bool IsConsentBannerShown() const;
    bool IsPrivacySettingsShown() const;
    // Ads waiting behind the one on screen.
    int QueuedAds() const { return static_cast<int>(queue.size()); }

    // The controls, for the developer tools, the bot and tests (made by Install).
    Button* InterstitialCloseButton() const;
    Text* InterstitialCloseLabel() const;
    Button* RewardedCloseButton() const;
    Text* RewardedCountdownText() const;
    Button* CrossPromoButton() const;
    Button* ConsentAcceptButton() const;
    Button* ConsentSettingsButton() const;
    Toggle* PersonalisedAdsToggle() const;
    Button* PrivacyCloseButton() const;
    RectTransform* BannerRect() const;
    Canvas* GetCanvas() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Showing {
        bool active = false;
        AdRequest request;
        float elapsed = 0.0f;  // real seconds on screen
        int shownNumber = -1;  // the countdown figure on screen, so text changes only when it does
    };
    struct Deferred {
        long frame = 0;
        std::function<void()> call;
    };

    void Build();
    void Present(const AdRequest& request);
    void ShowNext();
    void Finish(bool result);
    void OnInterstitialClose();
    void OnRewardedClose();
    void PresentConsent(ConsentScreen screen);
    void ShowSwitch(bool on);
    void OnConsentAccept();
    void OnConsentSettings();
    void OnPrivacyClose();
    void Schedule(std::function<void()> call);
    void RunDeferred(bool all);
    void ShowCountdown(Text* text, std::string_view key, int number);
    // Records a text of the screens as showing the words of `key`, and writes them.
    Text* Worded(Text* text, const char* key);
    void Reword();
    // Ends everything as a player would (`callBack`) or cancels it in the SDK.
    void Release(bool callBack);

    Ref<Canvas> canvas;
    Ref<GameObject> interstitialView, rewardedView, bannerView, crossPromoView, consentView, privacyView;
    Ref<Button> interstitialClose, rewardedClose, crossPromoCard, consentAccept, consentSettings,
        privacyClose;
    Ref<Text> interstitialCloseLabel, rewardedCountdown;
    Ref<Slider> rewardedProgress;
    Ref<Toggle> personalisedToggle;
    Ref<Image> offKnob, switchTrack;

    struct WordedText {
        Ref<Text> text;
        const char* key;
    };
    std::vector<WordedText> worded;
    TextSource textSource;

    Showing showing;
    std::deque<AdRequest> queue;
    std::vector<Deferred> deferred;
    std::vector<Deferred> running;  // reused while deferred calls run (they may schedule more)
    bool released = false;
};

}  // namespace vornak::engine
