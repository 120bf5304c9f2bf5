// The SDK stand-ins: calls recorded in memory (bounded) and as JSON lines on disk, ads
// completed through the host's presenter exactly once, availability modes, and the cohort.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "support/SceneHarness.h"

namespace vornak::engine {
namespace {

class SdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        vornak::test::ResetEngine();
        SdkRecorder::SetFilePath("");
    }
    void TearDown() override {
        SdkRecorder::SetFilePath("");
        vornak::test::ResetEngine();
    }
};

TEST_F(SdkTest, CallsAreWrittenAsOneJsonObjectPerLine) {
    // The process id in the name keeps test programs running side by side out of each other's
    // file.
    const auto dir = std::filesystem::temp_directory_path() / ("vornak_sdk_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = (dir / SdkRecorder::FILE_NAME).string();
    // The count of three lines below needs a file that starts out empty.
    std::filesystem::remove(path);
    SdkRecorder::SetFilePath(path);
    PublisherSdk::GameStarted();
    AnalyticsSdk::NewProgressionEvent(ProgressionStatus::Complete, "0.1.0", "00012", 340);
    PublisherSdk::TrackCustomEvent("Level Fail", {{"Level", 12}, {"Score", 3}});
    EXPECT_EQ(SdkRecorder::CurrentFilePath(), path);
    // Closed before reading, so that no line is still held in a buffer.
    SdkRecorder::CloseFile();

    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    // parse throws on a broken line, so an object split over two lines fails the test here.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["sdk"], "publisher");
    EXPECT_EQ(lines[0]["call"], "GameStarted");
    EXPECT_EQ(lines[1]["sdk"], "analytics");
    EXPECT_EQ(lines[1]["status"], "Complete");
    EXPECT_EQ(lines[1]["progression02"], "00012");
    EXPECT_EQ(lines[1]["score"], 340);
    EXPECT_EQ(lines[2]["properties"]["Level"], 12);
    // Sequence numbers rise in call order, which lets a reader of the file restore it.
    EXPECT_LT(lines[0]["seq"].get<int>(), lines[2]["seq"].get<int>());
    // The memory copy matches the file.
    ASSERT_EQ(SdkRecorder::Records().size(), 3u);
    EXPECT_EQ(SdkRecorder::Records()[1], lines[1]);
    std::filesystem::remove_all(dir);
}

// Ten calls more than the list holds, with scores from 0 to MAX_RECORDS + 9. The ten oldest drop
// out, which leaves score 10 at the front and MAX_RECORDS + 9 at the back.
TEST_F(SdkTest, NoFileWithoutAPersistentStoreAndTheMemoryListIsBounded) {
    ASSERT_FALSE(Store::IsOpen());
    for (size_t i = 0; i < SdkRecorder::MAX_RECORDS + 10; ++i) PublisherSdk::GameFinished(i % 2 == 0, int(i));
    EXPECT_EQ(SdkRecorder::CurrentFilePath(), "");
    EXPECT_EQ(SdkRecorder::Records().size(), SdkRecorder::MAX_RECORDS);
    // The oldest went first.
    EXPECT_EQ(SdkRecorder::Records().front()["score"], 10);
    EXPECT_EQ((*SdkRecorder::Last("GameFinished"))["score"], int(SdkRecorder::MAX_RECORDS + 9));
}

// Without a presenter the callback runs before the Show call returns, so the results can be read
// straight away. SetRewardedOutcome decides what the next video pays.
TEST_F(SdkTest, AdsCompleteAtOnceWithoutAPresenter) {
    int interstitials = 0;
    std::vector<bool> rewards;
    PublisherSdk::ShowInterstitial([&] { ++interstitials; });
    PublisherSdk::ShowRewardedVideo([&](bool r) { rewards.push_back(r); });
    PublisherSdk::SetRewardedOutcome(false);
    PublisherSdk::ShowRewardedVideo([&](bool r) { rewards.push_back(r); });
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(rewards, (std::vector<bool>{true, false}));
    EXPECT_EQ(PublisherSdk::PendingAds(), 0);
    // The unpaid video counts as completed too: the record tells that the ad ended, not that it
    // paid.
    EXPECT_EQ(SdkRecorder::Count("AdCompleted"), 3u);
}

// The presenter copies its requests into a list and returns, which leaves the ads open until the
// test answers them. A request takes one answer, either Complete or Cancel, and ignores those that
// follow.
TEST_F(SdkTest, APresenterCompletesLaterAndOnlyOnce) {
    std::vector<AdRequest> shown;
    PublisherSdk::SetAdPresenter([&](const AdRequest& r) { shown.push_back(r); });
    int calls = 0;
    bool last = false;
    PublisherSdk::ShowRewardedVideo([&](bool r) {
        ++calls;
        last = r;
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, AdKind::RewardedVideo);
    EXPECT_EQ(calls, 0);
    // An ad counts as pending from the request until its answer, not just while the presenter
    // function runs.
    EXPECT_EQ(PublisherSdk::PendingAds(), 1);
    shown[0].Complete(true);
    shown[0].Complete(false);  // a second answer is ignored
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(last);
    EXPECT_EQ(PublisherSdk::PendingAds(), 0);

    // A cancelled ad never calls the game, and a late answer after it is ignored too.
    PublisherSdk::ShowInterstitial([&] { ++calls; });
    ASSERT_EQ(shown.size(), 2u);
    shown[1].Cancel();
    shown[1].Complete(true);
    shown[1].Cancel();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(PublisherSdk::PendingAds(), 0);
    // Two Cancel calls and a late Complete leave a single record, since the first Cancel had
    // already settled the ad.
    EXPECT_EQ(SdkRecorder::Count("AdCancelled"), 1u);
}

// Follows four requests of which three could reach the presenter. The first banner does, the
// second is held back because a refusal is a choice as well, and the privacy settings open
// regardless of the choice.
TEST_F(SdkTest, ConsentScreensGoToTheHostAndTheBannerOnlyUntilThePlayerChose) {
    std::vector<ConsentScreen> screens;
    PublisherSdk::SetConsentPresenter([&](ConsentScreen s) { screens.push_back(s); });
    PublisherSdk::ShowConsentBanner();
    PublisherSdk::SetPersonalisedAdsConsent(false);
    PublisherSdk::ShowConsentBanner();
    PublisherSdk::ShowPrivacySettings();
    EXPECT_EQ(screens, (std::vector<ConsentScreen>{ConsentScreen::Banner, ConsentScreen::PrivacySettings}));
    // Both banner requests are recorded, though one was presented.
    EXPECT_EQ(SdkRecorder::Count("ShowConsentBanner"), 2u);
    // The choice outlives a reset of the stand-in, as it outlives a restart.
    PublisherSdk::Reset();
    EXPECT_TRUE(PublisherSdk::HasConsentChoice());
    EXPECT_FALSE(PublisherSdk::PersonalisedAdsConsent());
    PublisherSdk::ShowPrivacySettings();
    // Reset dropped the presenter along with the other settings in memory, so this request adds no
    // third screen. The choice survived because it lives in the store.
    EXPECT_EQ(screens.size(), 2u);
}

// Covers the setting's text form and its three modes. An unknown word makes the parser return
// false, so callers must check the result before using the mode.
TEST_F(SdkTest, AvailabilityFollowsTheSetting) {
    AdAvailability mode;
    ASSERT_TRUE(PublisherSdk::ParseAdAvailability("never", mode));
    EXPECT_FALSE(PublisherSdk::ParseAdAvailability("sometimes", mode));
    PublisherSdk::SetAdAvailability(AdAvailability::Never);
    EXPECT_FALSE(PublisherSdk::IsInterstitialAvailable());
    EXPECT_FALSE(PublisherSdk::IsRewardedVideoAvailable());
    PublisherSdk::SetAdAvailability(AdAvailability::Always);
    EXPECT_TRUE(PublisherSdk::IsRewardedVideoAvailable());
    // Random: both answers occur, and a seed repeats the same answers.
    PublisherSdk::SetAdAvailability(AdAvailability::Random);
    // Asks 64 times in a row, enough for both answers to turn up in one seeded run.
    auto draw = [] {
        std::vector<bool> v;
        for (int i = 0; i < 64; ++i) v.push_back(PublisherSdk::IsInterstitialAvailable());
        return v;
    };
    PublisherSdk::SeedAvailability(42);
    const auto first = draw();
    PublisherSdk::SeedAvailability(42);
    // Seeding again with the same number restarts the sequence, so the second run has to match the
    // first in all 64 places.
    EXPECT_EQ(draw(), first);
    EXPECT_NE(std::count(first.begin(), first.end(), true), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), false), 0);
    // The latest record comes from the second run. It can be compared with the end of the first
    // because the two runs are equal.
    EXPECT_EQ((*SdkRecorder::Last("IsInterstitialAvailable"))["result"], first.back());
}

// Two sources feed the cohort. The debug menu's choice goes to the store, and the program's choice
// is held in memory and takes precedence while it is set. Reset clears the one in memory, which
// brings the stored one back: 45/30/3, then NoDecals, then 45/30/3 again.
TEST_F(SdkTest, CohortFromTheProgramOrTheDebugMenu) {
    EXPECT_EQ(PublisherSdk::GetPlayerCohort(), "");
    PublisherSdk::ChooseCohortInDebugMenu("45/30/3");
    EXPECT_EQ(PublisherSdk::GetPlayerCohort(), "45/30/3");
    EXPECT_EQ(Store::GetString(PublisherSdk::COHORT_KEY), "45/30/3");
    PublisherSdk::SetPlayerCohort("NoDecals");  // the program's choice wins
    EXPECT_EQ(PublisherSdk::GetPlayerCohort(), "NoDecals");
    // After a restart (Reset) the remembered choice is read back from the store.
    PublisherSdk::Reset();
    EXPECT_EQ(PublisherSdk::GetPlayerCohort(), "45/30/3");
    int menus = 0;
    PublisherSdk::SetCohortMenuHandler([&] { ++menus; });
    PublisherSdk::ShowCohortDebugMenu();
    EXPECT_EQ(menus, 1);
}

TEST_F(SdkTest, ConsentAndBannerState) {
    // Starts true so that the default answer, false, is seen to arrive. With no presenter it comes
    // within the call, not on a later frame.
    bool applies = true;
    PublisherSdk::RequestConsentApplicability([&](bool a) { applies = a; });
    EXPECT_FALSE(applies);
    PublisherSdk::SetConsentApplies(true);
    PublisherSdk::RequestConsentApplicability([&](bool a) { applies = a; });
    EXPECT_TRUE(applies);
    PublisherSdk::ShowBanner();
    // The banner's state is kept by the SDK itself, so it can be asked for even when nothing draws
    // a banner.
    EXPECT_TRUE(PublisherSdk::IsBannerShown());
    PublisherSdk::HideBanner();
    EXPECT_FALSE(PublisherSdk::IsBannerShown());
}

}  // namespace
}  // namespace vornak::engine
