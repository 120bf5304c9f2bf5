// The placeholder ads in the assembled game: a revival video shown at death keeps the finger off
// the tower while it plays, revives when watched out and restarts the level when closed early.

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Language.h"
#include "platform/input/Input.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "support/GameSceneHarness.h"
#include "ui/DiePanel.h"
#include "ui/LocalizationManager.h"

namespace vornak {
namespace {

using namespace vornak::engine;

class PlaceholderAdsGameTest : public test::GameSceneHarness {
protected:
};

TEST_F(PlaceholderAdsGameTest, ARevivalVideoWatchedOutRevivesAndOneClosedEarlyRestarts) {
    scene::GameSceneObjects o = scene::BuildGameScene(*scene);
    PlaceholderAds* ads = PlaceholderAds::Install(*scene);
    StepFrames(10);
    auto die = [&] {
        o.vornak->StartFalling();
        o.vornak->BreakSegment(o.ball);
        o.vornak->Die(o.ball->GetTransform()->Position());
        ASSERT_TRUE(o.diePanel->IsOpened());
    };

    die();
    const int score = o.score->Score();
    EXPECT_GT(score, 0);
    o.diePanel->OnReviceButtonClick();
    ASSERT_TRUE(ads->IsRewardedShown());
    // A finger on the video does not reach the tower.
    const int finger = Input::InjectTouchDown({270, 480});
    StepFrames(1);
    EXPECT_FALSE(o.vornak->HasInputStarted());
    Input::InjectTouchUp(finger);
    StepFrames(static_cast<int>(PlaceholderAds::REWARDED_SECONDS * 60.0f));
    EXPECT_FALSE(ads->IsRewardedShown());
    EXPECT_FALSE(o.vornak->IsDead);
    EXPECT_EQ(o.game->State, GameState::Playing);
    EXPECT_EQ(o.score->Score(), score);
    EXPECT_FALSE(o.diePanel->IsOpened());

    StepFrames(10);
    die();
    o.diePanel->OnReviceButtonClick();
    ASSERT_TRUE(ads->IsRewardedShown());
    StepFrames(30);
    ads->RewardedCloseButton()->Press();
    EXPECT_FALSE(ads->IsRewardedShown());
    EXPECT_EQ(o.game->State, GameState::Playing);
    EXPECT_EQ(o.score->Score(), 0);
    EXPECT_EQ(PublisherSdk::PendingAds(), 0);
}

}  // namespace
}  // namespace vornak

namespace vornak {
namespace {

using namespace vornak::engine;

// The game hands its language table to the placeholder screens: the countdown puts its seconds
// where the language puts them, every key the screens use is in the table, and a screen whose
// game is gone speaks English again.
TEST_F(PlaceholderAdsGameTest, ThePlaceholderScreensSpeakThePlayersLanguage) {
    struct Case {
        const char* language;
        const char* close;
        const char* countdown;
    };
    for (const Case c :
         {Case{"Japanese", "閉じる", "あと5秒で報酬"}, Case{"Russian", "Закрыть", "Награда через 5"},
          Case{"English", "Close", "Reward in 5"}}) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(Language::SetOverride(c.language));
        {
            Scene game;
            scene::GameSceneObjects o = scene::BuildGameScene(game);
            PlaceholderAds* ads = PlaceholderAds::Install(game);
            game.StepFrames(3, FRAME);
            ASSERT_TRUE(o.localization->LanguageIsLoad);
            EXPECT_EQ(ads->Words("ads_close"), c.close);
            for (const char* key :
                 {"ads_advertisement", "ads_open", "ads_more_games", "ads_reward_in", "consent_heading",
                  "consent_body", "consent_settings", "consent_accept", "consent_privacy_heading",
                  "consent_privacy_body", "consent_personalised_ads"})
                EXPECT_EQ(ads->Words(key), o.localization->GetText(key)) << key;
            PublisherSdk::ShowRewardedVideo([](bool) {});
            ASSERT_TRUE(ads->IsRewardedShown());
            EXPECT_EQ(ads->RewardedCountdownText()->GetText(), c.countdown);
            ads->SetTextSource(nullptr);
            EXPECT_EQ(ads->RewardedCountdownText()->GetText(), "Reward in 5");
            ads->RewardedCloseButton()->Press();
        }
        Language::ClearOverride();
        vornak::test::ResetEngine();
    }
}

}  // namespace
}  // namespace vornak
