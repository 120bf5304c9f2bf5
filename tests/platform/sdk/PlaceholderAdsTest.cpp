// The placeholder ads: countdowns on real time, completion exactly once, queued ads, removal
// with the scene or on request (the SDK then completes ads at once again), which presses the
// ads take and which they leave to the game, and the consent screens and their stored choice.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/InputPanel.h"
#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UITestSupport.h"

namespace vornak::engine {
namespace {

// Runs the placeholder ads inside a harness scene and checks them from both ends: what
// PublisherSdk is asked for, and what the player sees and presses. A test asks PublisherSdk for a
// view, steps frames so that the countdowns run, presses the buttons that PlaceholderAds hands
// out, then reads the callbacks, PendingAds, the SdkRecorder counts and the Store. The presenter
// lives in the scene while the SDK, recorder and store are static, so a test may replace the scene
// and go on with the same SDK state. After such a swap the presenter has to be installed again and
// its pointers fetched anew.
class PlaceholderAdsTest : public enginetest::UIHarness {
protected:
    // The base goes first because Install dereferences the scene.
    void SetUp() override {
        UIHarness::SetUp();
        ads = PlaceholderAds::Install(*scene);
        StepFrames(1);
    }
    void TearDown() override { UIHarness::TearDown(); }
    // What lies under a point of the 540 x 960 screen, in pixels from the bottom left.
    GameObject* Under(float x, float y) {
        // Layout runs before the raycast because a view may have been shown since the last frame.
        // The interstitial in the press test is probed straight after ShowInterstitial, with no
        // step between.
        Layout();
        return EventSystem::Of(*scene).RaycastTop({x, y});
    }
    // Turns seconds into whole frames at 60 a second. The added 0.5 rounds to the nearest frame,
    // so a float product just under a whole number does not lose one: 4.9 s gives 294.
    static int Seconds(float s) { return static_cast<int>(s * 60.0f + 0.5f); }

    // Belongs to the scene it was installed in, so it dangles once that scene is destroyed or the
    // presenter uninstalled.
    PlaceholderAds* ads = nullptr;
};

// Walks the three second countdown up to both sides of its end. 60 + 60 + 58 frames make 178,
// where a press must do nothing, and two more reach 180, where the label turns to Close and the
// button opens up.
TEST_F(PlaceholderAdsTest, InterstitialClosesOnlyAfterThreeRealSecondsAndAPress) {
    // The game may pause itself behind the ad: the countdown runs on real time all the same.
    Time::timeScale = 0.0f;
    int completed = 0;
    PublisherSdk::ShowInterstitial([&] { ++completed; });
    ASSERT_TRUE(ads->IsInterstitialShown());
    EXPECT_EQ(PublisherSdk::PendingAds(), 1);
    Button* close = ads->InterstitialCloseButton();
    EXPECT_EQ(ads->InterstitialCloseLabel()->GetText(), "3");

    StepFrames(Seconds(1.0f));
    EXPECT_EQ(ads->InterstitialCloseLabel()->GetText(), "2");
    StepFrames(Seconds(1.0f));
    EXPECT_EQ(ads->InterstitialCloseLabel()->GetText(), "1");
    StepFrames(Seconds(1.0f) - 2);
    // Press is called on a button that is not interactable yet, so the ad itself has to stay open
    // and the callback unused.
    close->Press();
    EXPECT_FALSE(close->IsInteractable());
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(ads->IsInterstitialShown());

    StepFrames(2);
    EXPECT_EQ(ads->InterstitialCloseLabel()->GetText(), "Close");
    EXPECT_TRUE(close->IsInteractable());
    // Waiting is not enough: the player closes it.
    StepFrames(Seconds(2.0f));
    EXPECT_EQ(completed, 0);
    close->Press();
    // The second press meets an ad that is already closed. It must neither call the game again nor
    // add another AdCompleted record.
    close->Press();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(ads->IsInterstitialShown());
    EXPECT_EQ(PublisherSdk::PendingAds(), 0);
    EXPECT_EQ(SdkRecorder::Count("AdCompleted"), 1u);
}

// Plays the video three times on one presenter, so each round also shows that the one before left
// nothing pending. Watched out, it pays at frame 300. Closed at frame 1 or at frame 294, six
// frames short of the end, it reports false.
TEST_F(PlaceholderAdsTest, RewardedVideoPaysWhenWatchedOutAndNothingWhenClosedEarly) {
    struct Case {
        int closeAtFrame;  // -1: never pressed
        bool expected;
    };
    for (const Case c : {Case{-1, true}, Case{1, false}, Case{Seconds(4.9f), false}}) {
        SCOPED_TRACE(c.closeAtFrame);
        std::vector<bool> outcomes;
        PublisherSdk::ShowRewardedVideo([&](bool r) { outcomes.push_back(r); });
        ASSERT_TRUE(ads->IsRewardedShown());
        EXPECT_EQ(ads->RewardedCountdownText()->GetText(), "Reward in 5");
        // Runs to frame 360, a full second past the end of the video, so that a second outcome
        // after the close or after the payout would show up in the list.
        for (int f = 1; f <= Seconds(6.0f); ++f) {
            StepFrames(1);
            // The round closed at frame 1 is left out because its countdown is gone by frame 60.
            // The round closed at frame 294 still shows it.
            if (f == Seconds(1.0f) && c.closeAtFrame != 1) {
                EXPECT_EQ(ads->RewardedCountdownText()->GetText(), "Reward in 4");
            }
            // Frame 299 of the round that is watched out, one before the reward is due.
            if (f == Seconds(5.0f) - 1 && c.closeAtFrame < 0) {
                // Not a frame early.
                EXPECT_TRUE(outcomes.empty());
            }
            if (f == c.closeAtFrame) ads->RewardedCloseButton()->Press();
        }
        EXPECT_EQ(outcomes, std::vector<bool>{c.expected});
        EXPECT_FALSE(ads->IsRewardedShown());
        EXPECT_EQ(PublisherSdk::PendingAds(), 0);
    }
}

// Checks that ads show one at a time in the order they were asked for, even when a callback asks
// for another. The numbers in the list name the ad and its outcome: 0 or 1 for the first video, 2
// for the interstitial, 3 or 30 for the second video.
TEST_F(PlaceholderAdsTest, AnAdAskedForWhileAnotherShowsWaitsItsTurn) {
    std::vector<int> order;
    PublisherSdk::ShowRewardedVideo([&](bool r) {
        order.push_back(r ? 1 : 0);
        // Asked from inside the callback: queued behind the interstitial already waiting.
        PublisherSdk::ShowRewardedVideo([&](bool r2) { order.push_back(r2 ? 3 : 30); });
    });
    PublisherSdk::ShowInterstitial([&] { order.push_back(2); });
    EXPECT_EQ(ads->QueuedAds(), 1);
    EXPECT_TRUE(ads->IsRewardedShown());
    EXPECT_FALSE(ads->IsInterstitialShown());

    // Closing early pushes 0 and runs the callback, which asks for the second video. The
    // interstitial was queued before that, so it comes up within this same press.
    ads->RewardedCloseButton()->Press();
    EXPECT_TRUE(ads->IsInterstitialShown());
    EXPECT_FALSE(ads->IsRewardedShown());
    StepFrames(Seconds(3.0f) + 1);
    ads->InterstitialCloseButton()->Press();
    EXPECT_TRUE(ads->IsRewardedShown());
    StepFrames(Seconds(5.0f) + 1);
    // 0 for the video closed early, 2 for the interstitial, 3 for the second video watched out. A
    // 1 or a 30 would mean a wrong outcome, another order a broken queue.
    EXPECT_EQ(order, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(PublisherSdk::PendingAds(), 0);
}

// Removing the presenter on request, unlike destroying the scene, settles everything still open:
// the showing ad, the queued one and the consent question all get their callbacks before Uninstall
// returns.
TEST_F(PlaceholderAdsTest, UninstallEndsWhatShowsAndAdsCompleteAtOnceAgain) {
    std::vector<bool> outcomes;
    bool answered = false;
    // The callback copies the answer into a flag that starts false, so the answer has to be true
    // for the test to see that it came.
    PublisherSdk::SetConsentApplies(true);
    PublisherSdk::ShowRewardedVideo([&](bool r) { outcomes.push_back(r); });
    PublisherSdk::ShowInterstitial([&] { outcomes.push_back(true); });
    PublisherSdk::RequestConsentApplicability([&](bool a) { answered = a; });
    EXPECT_FALSE(answered);

    PlaceholderAds::Uninstall(*scene);
    // Nobody waits for an ad that is gone: the video paid nothing, the interstitial ended.
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
    EXPECT_TRUE(answered);
    EXPECT_EQ(PublisherSdk::PendingAds(), 0);
    EXPECT_EQ(PlaceholderAds::Of(*scene), nullptr);

    StepFrames(1);
    PublisherSdk::ShowRewardedVideo([&](bool r) { outcomes.push_back(r); });
    EXPECT_EQ(outcomes.size(), 3u);
    // With no presenter the SDK completes the video inside the call and pays, which makes this the
    // third outcome.
    EXPECT_TRUE(outcomes.back());
    // Installed again, it presents again.
    PlaceholderAds* again = PlaceholderAds::Install(*scene);
    ASSERT_NE(again, nullptr);
    PublisherSdk::ShowInterstitial([&] { outcomes.push_back(true); });
    EXPECT_TRUE(again->IsInterstitialShown());
    // Still three: the new interstitial waits on the screen instead of completing at once.
    EXPECT_EQ(outcomes.size(), 3u);
    // A second Install on the same scene gives back the presenter already there, so callers need
    // not check first.
    EXPECT_EQ(PlaceholderAds::Install(*scene), again);
}

// Destroying the scene cancels the open ad and drops the consent question without running either
// callback, since the game objects those callbacks would touch may be going away too.
TEST_F(PlaceholderAdsTest, TheSceneTakesThePresenterWithItWithoutCallingTheGameBack) {
    int calls = 0;
    PublisherSdk::ShowRewardedVideo([&](bool) { ++calls; });
    PublisherSdk::RequestConsentApplicability([&](bool) { ++calls; });
    ASSERT_EQ(PublisherSdk::PendingAds(), 1);

    scene.reset();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(PublisherSdk::PendingAds(), 0);
    EXPECT_EQ(SdkRecorder::Count("AdCancelled"), 1u);

    // No dangling presenter: the SDK completes at once, and answers at once.
    PublisherSdk::ShowRewardedVideo([&](bool r) { calls += r ? 10 : 100; });
    PublisherSdk::RequestConsentApplicability([&](bool) { ++calls; });
    // The count also tells which answer came: 10 for a paid video plus 1 for the consent answer.
    // An unpaid video would have added 100.
    EXPECT_EQ(calls, 11);
    // Puts a scene back for the fixture to tear down. The ads pointer still refers to the old one
    // and must not be used here.
    scene = std::make_unique<Scene>();
}

// Probes screen points to see which view would take a press. The banner and the card cover their
// own areas and leave the middle to the game, while the interstitial covers the centre, two
// opposite corners and the banner itself.
TEST_F(PlaceholderAdsTest, FullScreenViewsTakeEveryPressTheBannerOnlyItsOwn) {
    const float cx = 270, cy = 480, bottom = 30;
    EXPECT_EQ(Under(cx, cy), nullptr);
    EXPECT_EQ(Under(cx, bottom), nullptr);

    PublisherSdk::ShowBanner();
    PublisherSdk::ShowCrossPromo();
    StepFrames(1);
    EXPECT_TRUE(ads->IsBannerShown());
    EXPECT_TRUE(ads->IsCrossPromoShown());
    GameObject* strip = Under(cx, bottom);
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->GetTransform()->IsChildOf(ads->BannerRect()->GetTransform()));
    EXPECT_EQ(Under(cx, cy), nullptr);
    // The card sits at the left edge, just over the banner.
    GameObject* card = Under(40, 180);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->GetTransform()->IsChildOf(ads->CrossPromoButton()->GetTransform()));

    PublisherSdk::ShowInterstitial([] {});
    for (const Vector2 p : {Vector2{cx, cy}, Vector2{5, 955}, Vector2{535, 5}, Vector2{cx, bottom}}) {
        GameObject* hit = Under(p.x, p.y);
        ASSERT_NE(hit, nullptr);
        // The presenter is an ancestor of its views, so finding it among the parents proves the
        // hit belongs to an ad. The next check rules out that it is the banner underneath.
        EXPECT_EQ(hit->GetComponentInParent<PlaceholderAds>(), ads);
        EXPECT_FALSE(hit->GetTransform()->IsChildOf(ads->BannerRect()->GetTransform()));
    }
    StepFrames(Seconds(3.0f) + 1);
    ads->InterstitialCloseButton()->Press();

    PublisherSdk::HideBanner();
    PublisherSdk::HideCrossPromo();
    StepFrames(1);
    EXPECT_FALSE(ads->IsBannerShown());
    EXPECT_FALSE(ads->IsCrossPromoShown());
    EXPECT_EQ(Under(cx, bottom), nullptr);
    EXPECT_EQ(Under(40, 180), nullptr);
}

// Counts the touches that reach the game's own panel. It stands at 1 after the first tap and stays
// there for a tap on the banner, goes to 2 for the middle, holds at 2 through eight taps on four
// full screen views, and reaches 3 once they are gone.
TEST_F(PlaceholderAdsTest, TheGamesInputPanelGetsNoPressWhileAFullScreenViewShows) {
    auto* panel = Make("Input Panel")->AddComponent<InputPanel>();
    int starts = 0;
    panel->OnInputStart.Add([&](Vector2) { ++starts; });
    StepFrames(1);
    // Down and up each get a frame of their own, so the input system sees a whole tap and the next
    // one starts afresh.
    auto tap = [&](const Vector2& at) {
        const int f = Input::InjectTouchDown(at);
        StepFrames(1);
        Input::InjectTouchUp(f);
        StepFrames(1);
    };
    const Vector2 middle{270, 480}, bottom{270, 30};
    tap(middle);
    EXPECT_EQ(starts, 1);

    PublisherSdk::ShowBanner();
    StepFrames(1);
    tap(bottom);
    EXPECT_EQ(starts, 1);
    tap(middle);
    EXPECT_EQ(starts, 2);

    struct View {
        const char* name;
        std::function<void()> show, close;
    };
    // The order matters. Pressing the consent banner's settings button opens the privacy screen,
    // which the last entry then closes. Closing that screen stores a choice, after which the
    // consent banner would no longer appear.
    const View views[] = {
        {"interstitial", [] { PublisherSdk::ShowInterstitial({}); },
         [&] {
             StepFrames(Seconds(3.0f) + 1);
             ads->InterstitialCloseButton()->Press();
         }},
        {"rewarded", [] { PublisherSdk::ShowRewardedVideo({}); },
         [&] { ads->RewardedCloseButton()->Press(); }},
        {"consent", [] { PublisherSdk::ShowConsentBanner(); },
         [&] { ads->ConsentSettingsButton()->Press(); }},
        {"privacy", [] { PublisherSdk::ShowPrivacySettings(); }, [&] { ads->PrivacyCloseButton()->Press(); }},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        v.show();
        tap(middle);
        tap(bottom);
        EXPECT_EQ(starts, 2);
        v.close();
    }
    EXPECT_FALSE(ads->IsPrivacySettingsShown());
    tap(middle);
    EXPECT_EQ(starts, 3);
}

// Two frames let the views settle before counting starts, since opening them may allocate.
TEST_F(PlaceholderAdsTest, WarmFramesAllocateNothing) {
    PublisherSdk::ShowBanner();
    PublisherSdk::ShowCrossPromo();
    StepFrames(2);
    {
        AllocScope scope;
        StepFrames(30);
        EXPECT_EQ(scope.Allocations(), 0u);
    }
    // Between two figures of a countdown nothing changes on screen.
    PublisherSdk::ShowRewardedVideo({});
    StepFrames(2);
    AllocScope scope;
    // 2 + 40 frames is 0.7 s, short of frame 60 where the text changes from 5 to 4, so no new
    // string is due while the scope counts.
    StepFrames(40);
    EXPECT_EQ(scope.Allocations(), 0u);
}

TEST_F(PlaceholderAdsTest, ConsentApplicabilityArrivesOnTheNextFrame) {
    for (const bool applies : {true, false}) {
        PublisherSdk::SetConsentApplies(applies);
        int answers = 0;
        // Starts as the opposite of the expected answer, so the check fails unless the callback
        // really writes it.
        bool answer = !applies;
        PublisherSdk::RequestConsentApplicability([&](bool a) {
            ++answers;
            answer = a;
        });
        EXPECT_EQ(answers, 0);
        StepFrames(1);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answer, applies);
        StepFrames(2);
        EXPECT_EQ(answers, 1);
    }
}

// Accepting stores 1 under CONSENT_KEY, and that stored choice stops later requests for the
// banner. The point probed at height 700 lies above the sheet, where the shade must still hold
// presses off the game.
TEST_F(PlaceholderAdsTest, AcceptingTheConsentBannerIsRememberedAndItIsNotAskedAgain) {
    EXPECT_FALSE(PublisherSdk::HasConsentChoice());
    PublisherSdk::ShowConsentBanner();
    ASSERT_TRUE(ads->IsConsentBannerShown());
    GameObject* hit = Under(270, 700);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetComponentInParent<PlaceholderAds>(), ads);

    ads->ConsentAcceptButton()->Press();
    EXPECT_FALSE(ads->IsConsentBannerShown());
    EXPECT_EQ(Store::GetInt(PublisherSdk::CONSENT_KEY, -1), 1);
    EXPECT_TRUE(PublisherSdk::PersonalisedAdsConsent());
    EXPECT_EQ(Under(270, 700), nullptr);

    PublisherSdk::ShowConsentBanner();
    EXPECT_FALSE(ads->IsConsentBannerShown());
    // The refused request is still recorded, with shown set to false.
    EXPECT_EQ(SdkRecorder::Last("ShowConsentBanner")->at("shown"), false);
}

TEST_F(PlaceholderAdsTest, PrivacySettingsSwitchIsStoredAndShownOnTheNextVisit) {
    PublisherSdk::ShowConsentBanner();
    ads->ConsentSettingsButton()->Press();
    EXPECT_FALSE(ads->IsConsentBannerShown());
    ASSERT_TRUE(ads->IsPrivacySettingsShown());
    Toggle* personalised = ads->PersonalisedAdsToggle();
    // Nothing is assumed before the player says so.
    EXPECT_FALSE(personalised->IsOn());
    ads->PrivacyCloseButton()->Press();
    EXPECT_FALSE(ads->IsPrivacySettingsShown());
    // Closing without touching the switch counts as a choice and stores 0. The default of -1 tells
    // that apart from nothing stored.
    EXPECT_EQ(Store::GetInt(PublisherSdk::CONSENT_KEY, -1), 0);

    // A later visit (here in a new scene, as after a restart) shows the stored choice.
    scene = std::make_unique<Scene>();
    // The old scene took its presenter and toggle along, so both pointers are fetched again.
    ads = PlaceholderAds::Install(*scene);
    PublisherSdk::ShowPrivacySettings();
    ASSERT_TRUE(ads->IsPrivacySettingsShown());
    personalised = ads->PersonalisedAdsToggle();
    EXPECT_FALSE(personalised->IsOn());
    personalised->SetIsOn(true);
    EXPECT_EQ(Store::GetInt(PublisherSdk::CONSENT_KEY, -1), 1);
    ads->PrivacyCloseButton()->Press();
    PublisherSdk::ShowPrivacySettings();
    EXPECT_TRUE(ads->PersonalisedAdsToggle()->IsOn());
    // One record for the first close, which stored 0, and one for switching on. Opening the screen
    // with the stored value and closing it after the switch add none.
    EXPECT_EQ(SdkRecorder::Count("ConsentChosen"), 2u);
}

}  // namespace
}  // namespace vornak::engine
