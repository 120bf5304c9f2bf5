// Ad pacing: immunity after configuration, the clock, the counters and their thresholds, the
// rewarded-video wrapper, and the cohort table.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "experiments/AdsManager.h"
#include "platform/core/Engine.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using namespace vornak::engine;

// Fixture around the ads manager alone. Tests set the pacing, let time pass with Seconds, report
// deaths or wins, and then count the interstitials that reached the SDK recorder.
class AdsManagerTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        ads = AdsManager::Instance();
    }
    void TearDown() override { SceneHarness::TearDown(); }
    // Frames are 1/60 s long. Adding 0.5 rounds to the nearest frame, where the cast alone would
    // cut off a frame whenever the product lands just below a whole number.
    void Seconds(float s) { StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
    size_t Interstitials() const { return SdkRecorder::Count("ShowInterstitial"); }

    AdsManager* ads = nullptr;
};

TEST_F(AdsManagerTest, FreshConfigurationIsImmuneUntilTheFirstDelayPasses) {
    // A last argument of -1 selects one shared count for deaths and wins. The threshold is the
    // given count plus one, here 3 + 1 = 4, and the separate death and win thresholds are switched
    // off with -1.
    ads->SetAdsConditions(30, 30, 3, -1);
    EXPECT_EQ(ads->numberOfGamesBeforeInterstitial, 4);
    EXPECT_EQ(ads->numberOfDeathsBeforeInterstitial, -1);
    EXPECT_EQ(ads->numberOfWinsBeforeInterstitial, -1);
    EXPECT_TRUE(ads->adImmunity);
    const nlohmann::json* cond = SdkRecorder::Last("SetInterstitialDisplayConditions");
    ASSERT_NE(cond, nullptr);
    EXPECT_EQ((*cond)["delayAfterRewarded"], -1);
    // Six deaths are more than the threshold of 4, yet during immunity they are neither counted
    // nor answered with an ad.
    for (int i = 0; i < 6; ++i) {
        ads->IncrementDeathCount();
        ads->ShowInterstitialAfterDeath();
    }
    EXPECT_EQ(ads->deathsCount, 0);
    EXPECT_EQ(ads->gamesCount, 0);
    EXPECT_EQ(Interstitials(), 0u);
    Seconds(30.1f);
    // The clock releases even while immune; the completed ad ends the immunity.
    ads->ShowInterstitialAfterDeath();
    EXPECT_EQ(Interstitials(), 1u);
    EXPECT_FALSE(ads->adImmunity);
    // No time has passed since the ad completed, so the full 30 s interval is still ahead.
    EXPECT_EQ(ads->GetTimeUntilNextAd(), 30);
}

TEST_F(AdsManagerTest, GamesThresholdReleasesEveryFourthGameAndKeepsCountingWhenNoAdIsThere) {
    ads->SetAdsConditions(30, 30, 3, -1);
    Seconds(31.0f);
    ads->ShowInterstitialAfterWin();  // clock: first ad, counters cleared, not immune
    ASSERT_EQ(Interstitials(), 1u);
    PublisherSdk::SetAdAvailability(AdAvailability::Never);
    std::vector<int> released;
    for (int game = 1; game <= 9; ++game) {
        // Deaths and wins alternate to show that both feed the same games count. No frame is
        // stepped in the loop, so the clock cannot release an ad and only the count can.
        if (game % 2) {
            ads->IncrementDeathCount();
            // Asked after counting but before showing, because a completed ad would clear the
            // counters.
            if (ads->CanShowInterstitialAfterDeath()) released.push_back(game);
            ads->ShowInterstitialAfterDeath();
        } else {
            ads->IncrenemtWinsCount();
            if (ads->CanShowInterstitialAfterWin()) released.push_back(game);
            ads->ShowInterstitialAfterWin();
        }
    }
    // With no ad to show, nothing resets the count after the release at game 4, so it runs on to
    // 9.
    EXPECT_EQ(released, (std::vector<int>{4, 9}));
    EXPECT_EQ(ads->gamesCount, 9);
    EXPECT_EQ(Interstitials(), 1u);
}

TEST_F(AdsManagerTest, DeathAndWinThresholds) {
    // With 0 as the last argument deaths and wins are counted apart: 3 + 1 = 4 deaths, 0 + 1 = 1
    // win, and the shared games count is off.
    ads->SetAdsConditions(30, 45, 3, 0);
    EXPECT_EQ(ads->numberOfDeathsBeforeInterstitial, 4);
    EXPECT_EQ(ads->numberOfWinsBeforeInterstitial, 1);
    EXPECT_EQ(ads->numberOfGamesBeforeInterstitial, -1);
    ads->OnInterstitialComplete();  // leave immunity
    ads->IncrementDeathCount();
    ads->IncrementDeathCount();
    ads->IncrementDeathCount();
    EXPECT_FALSE(ads->CanShowInterstitialAfterDeath());
    // The read-out is already 0 after three deaths although nothing is released yet: it says that
    // the very next death brings the ad.
    EXPECT_EQ(ads->GetDeathsUntilNextAd(), 0);
    ads->IncrementDeathCount();
    EXPECT_TRUE(ads->CanShowInterstitialAfterDeath());
    ads->IncrenemtWinsCount();
    EXPECT_TRUE(ads->CanShowInterstitialAfterWin());  // every win
    EXPECT_EQ(ads->GetGamesUntilNextAd(), -1);
}

TEST_F(AdsManagerTest, RewardedVideoPostponesTheNextInterstitialEarnedOrNot) {
    ads->SetAdsConditions(0, 30, 3, -1);
    for (bool earned : {true, false}) {
        PublisherSdk::SetRewardedOutcome(earned);
        // Raised first, so the zero found after the video shows that it cleared the count.
        ads->deathsCount = ads->gamesCount = 3;
        std::vector<bool> got;
        ads->ShowRewardedVideo([&](bool r) { got.push_back(r); });
        // Comparing the whole list checks the answer and also that the callback ran exactly once.
        EXPECT_EQ(got, std::vector<bool>{earned});
        EXPECT_FALSE(ads->adImmunity);
        EXPECT_EQ(ads->gamesCount, 0);
        EXPECT_NEAR(ads->nextInterstitialTime, Time::time + 30.0f, 1e-4f);
    }
    // With ads disabled the reward is granted without a video, and nothing else is shown.
    ads->DisableAds();
    SdkRecorder::ClearMemory();
    std::vector<bool> got;
    ads->ShowRewardedVideo([&](bool r) { got.push_back(r); });
    // Long enough for the 30 s interval to expire, so only the disabled state can hold back the
    // interstitial.
    Seconds(31.0f);
    ads->ShowInterstitialAfterDeath();
    ads->ShowCrossPromo();
    EXPECT_EQ(got, std::vector<bool>{true});
    EXPECT_EQ(SdkRecorder::Count("ShowRewardedVideo"), 0u);
    EXPECT_EQ(Interstitials(), 0u);
    EXPECT_FALSE(PublisherSdk::IsCrossPromoShown());
}

TEST_F(AdsManagerTest, CohortTableSetsThePacing) {
    struct Case {
        const char* cohort;
        int first, between, games, deaths, wins;
    };
    const Case cases[] = {
        {"Control 2", 30, 30, 4, -1, -1},
        {"45/30/3", 45, 30, 4, -1, -1},
        {"60/45/3/0", 60, 45, -1, 4, 1},
        {"unknown cohort", 30, 30, 4, -1, -1},
    };
    for (const Case& c : cases) {
        PublisherSdk::SetPlayerCohort(c.cohort);
        // Left non-zero before each setup, so the check in the loop shows that a new configuration
        // clears the counters.
        ads->deathsCount = 2;
        ads->SetupABTests();
        EXPECT_EQ(ads->timeBetweenStartAndFirstInterstitial, c.first) << c.cohort;
        EXPECT_EQ(ads->timeBetweenInterstitials, c.between) << c.cohort;
        EXPECT_EQ(ads->numberOfGamesBeforeInterstitial, c.games) << c.cohort;
        EXPECT_EQ(ads->numberOfDeathsBeforeInterstitial, c.deaths) << c.cohort;
        EXPECT_EQ(ads->numberOfWinsBeforeInterstitial, c.wins) << c.cohort;
        EXPECT_EQ(ads->deathsCount, 0);
        EXPECT_TRUE(ads->adImmunity);
    }
}

TEST_F(AdsManagerTest, ReadOutsNeverGoNegativeAndMisconfiguredCountsDoNotDivideByZero) {
    ads->SetAdsConditions(5, 5, 3, -1);
    Seconds(10.0f);
    // The 5 s delay passed 5 s ago, and the read-out stops at 0 instead of showing -5.
    EXPECT_EQ(ads->GetTimeUntilNextAd(), 0);
    EXPECT_EQ(ads->GetWinsUntilNextAd(), -1);
    // A count of -1 gives a threshold of 0.
    ads->SetAdsConditions(100, 5, -1, -1);
    // Ends the immunity, so the results that follow come from the zero threshold and not from the
    // ad-free period.
    ads->OnInterstitialComplete();
    EXPECT_EQ(ads->numberOfGamesBeforeInterstitial, 0);
    EXPECT_EQ(ads->GetGamesUntilNextAd(), -1);
    ads->SetAdsConditions(100, 5, -1, 0);
    ads->OnInterstitialComplete();
    EXPECT_FALSE(ads->CanShowInterstitialAfterDeath());
    EXPECT_EQ(ads->GetDeathsUntilNextAd(), -1);
}

}  // namespace
}  // namespace vornak
