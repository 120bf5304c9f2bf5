// The level-passed screens of both layouts: what they show, banking the level's crystals once
// (twice with the doubling video), the doubling countdown, and going on to the next level once.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "experiments/AdsManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Language.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/GameSceneHarness.h"
#include "ui/DiamondsPanel.h"
#include "ui/LevelPassedInfoPanel.h"
#include "ui/LevelPassedPanel.h"
#include "ui/LevelPassedScorePanel.h"
#include "ui/LevelProgressPanel.h"
#include "ui/ScorePanel.h"
#include "ui/StartPanel.h"

namespace vornak {
namespace {

using namespace vornak::engine;

// Follows the end of a level from the opening of the level-passed panel to the start of the next
// level, in both layouts. PassLevel builds the scene, plays one frame, sets the score and the
// picked-up crystals, and opens the panel. Opening banks those crystals in the store, so they have
// to be set first. The classic panel is left by its own close button; in the newer layout it opens
// the info panel, which leads to the diamonds panel or, with no crystals, to the score panel.
// Balances are read back from the store and progress from the LevelManager.
class LevelPassedPanelTest : public test::GameSceneHarness {
protected:
    // The expected captions are English, so the language must not depend on the machine's locale.
    void SetUp() override {
        GameSceneHarness::SetUp();
        Language::SetOverride("English");
    }
    // The override outlives the scene, so it is cleared here to keep it from reaching other tests.
    void TearDown() override {
        GameSceneHarness::TearDown();
        Language::ClearOverride();
    }

    Text* MakeText(const char* name, Transform* parent) { return Make(name, parent)->AddComponent<Text>(); }

    void Build() {
        // Fields set inside this scope are in place before the components wake. The scope has to
        // end before the first frame is stepped, as it does when Build returns.
        Scene::BuildScope build(*scene);
        lm = LevelManager::Instance();
        lm->LevelProgressRequirements = {{1, 100.0f}};
        gm = GameManager::Instance();
        sm = ScoreManager::Instance();
        dm = DiamondsManager::Instance();
        ads = AdsManager::Instance();
        GameObject* canvas = Make("Canvas");
        canvas->AddComponent<Canvas>();
        Transform* ui = canvas->GetTransform();
        start = Make("Start Panel", ui)->AddComponent<StartPanel>();
        score = Make("Score Panel", ui)->AddComponent<ScorePanel>();
        score->OpenAtStart = true;
        progress = Make("Level Progress Panel", ui)->AddComponent<LevelProgressPanel>();
        progress->OpenAtStart = true;

        passed = Make("Level Passed Panel", ui)->AddComponent<LevelPassedPanel>();
        passed->TextFieldBest = "best";
        passed->TextFieldCompleted = "completed";
        passed->TextFieldLevel = "level";
        content = Make("Content", passed->GetTransform());
        passed->Content = content;
        Transform* c = content->GetTransform();
        passed->BestScoreText = MakeText("Best", c);
        passed->ScoreText = MakeText("Score", c);
        passed->LevelText = MakeText("Level", c);
        passed->DiamondsText = MakeText("Diamonds", c);
        // The crystal count and its image start transparent, so an alpha of 1 later proves a
        // fade-in, and an alpha still at 0 proves there was none.
        passed->DiamondsText->SetAlpha(0.0f);
        passed->DiamondsImage = Make("Diamond Image", c)->AddComponent<Image>();
        passed->DiamondsImage->SetAlpha(0.0f);
        x2 = Make("Diamond X2 Button", c);
        x2->SetActive(false);
        // One object fills both fields, so a check on x2 sees the button whichever of the two the
        // panel switches.
        passed->DiamondX2Button = x2;
        passed->DoubleDiamondsButton = x2;
        timer = Make("Timer", x2->GetTransform())->AddComponent<Image>();
        passed->TimerImage = timer;

        info = Make("Level Passed Info Panel", ui)->AddComponent<LevelPassedInfoPanel>();
        info->TextFieldCompleted = "completed";
        info->TextFieldLevel = "level";
        info->LevelText = MakeText("Level", info->GetTransform());
        info->CompletedText = MakeText("Completed", info->GetTransform());
        diamonds = Make("Diamonds Panel", ui)->AddComponent<DiamondsPanel>();
        diamonds->DiamondsAmountText = MakeText("Amount", diamonds->GetTransform());
        diamonds->RVButton = Make("RV Button", diamonds->GetTransform());
        // Hidden at first, so the doubling button is active later only if the diamonds panel has
        // turned it on.
        diamonds->RVButton->SetActive(false);
        scorePanel = Make("Level Passed Score Panel", ui)->AddComponent<LevelPassedScorePanel>();
        scorePanel->TextFieldBest = "best";
        scorePanel->ScoreText = MakeText("Score", scorePanel->GetTransform());
        scorePanel->BestScoreText = MakeText("Best", scorePanel->GetTransform());
        // The panels that follow the info panel are closed along with it, through this handler.
        // Without it they would have to be closed one by one when the level is left.
        info->OnPanelClose.Add([this] {
            diamonds->Close();
            scorePanel->Close();
        });

        vm = Make("Vornak Manager")->AddComponent<VornakManager>();
    }

    // Plays level `level` to its end with `points` scored and `crystals` picked up, and opens
    // the level-passed panel as the run controller does after the flash.
    void PassLevel(int level, int crystals, int points = 0, bool newLayout = false) {
        Build();
        lm->GoToLevel(level);
        StepFrames(1);
        // The layout switch, the points and the crystals all come before Open, which picks the
        // layout and banks and shows the rest.
        vm->UseNewEndLevelUI = newLayout;
        sm->IncreaseScore(points);
        dm->DiamondsToAdd = crystals;
        passed->Open();
    }

    // Reads the stored value rather than a manager's count, so a test sees what was really banked.
    int Balance() const { return Store::GetInt(DiamondsManager::CRYSTALS_KEY); }

    LevelManager* lm = nullptr;
    GameManager* gm = nullptr;
    ScoreManager* sm = nullptr;
    DiamondsManager* dm = nullptr;
    AdsManager* ads = nullptr;
    VornakManager* vm = nullptr;
    StartPanel* start = nullptr;
    ScorePanel* score = nullptr;
    LevelProgressPanel* progress = nullptr;
    LevelPassedPanel* passed = nullptr;
    GameObject* content = nullptr;
    GameObject* x2 = nullptr;
    Image* timer = nullptr;
    LevelPassedInfoPanel* info = nullptr;
    DiamondsPanel* diamonds = nullptr;
    LevelPassedScorePanel* scorePanel = nullptr;
};

TEST_F(LevelPassedPanelTest, ShowsTheLevelScoresAndCrystalsAndBanksThemOnce) {
    PassLevel(7, 12, 30);
    EXPECT_EQ(passed->LevelText->GetText(), "Level 7 COMPLETED");
    EXPECT_EQ(passed->ScoreText->GetText(), "30");
    // The run's 30 points are also the new best, so both texts show the same number.
    EXPECT_EQ(passed->BestScoreText->GetText(), "Best: 30");
    EXPECT_EQ(passed->DiamondsText->GetText(), "12");
    // 12 and not 24: opening the panel banks the pending crystals a single time.
    EXPECT_EQ(Balance(), 12);
    EXPECT_TRUE(x2->ActiveSelf());
    EXPECT_TRUE(content->ActiveSelf());
    EXPECT_TRUE(score->IsClosed());
    EXPECT_TRUE(progress->IsClosed());
    // The crystals fade in.
    StepFrames(30);
    EXPECT_FLOAT_EQ(passed->DiamondsText->GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(passed->DiamondsImage->GetColor().a, 1.0f);
}

TEST_F(LevelPassedPanelTest, NoCrystalsShowsZeroFadesNothingBanksNothingOffersNoDoubling) {
    PassLevel(3, 0);
    EXPECT_EQ(passed->DiamondsText->GetText(), "0");
    // The same wait that completes a fade when there are crystals, so an alpha still at 0 means
    // that no fade was started.
    StepFrames(30);
    EXPECT_EQ(passed->DiamondsText->GetColor().a, 0.0f);
    EXPECT_EQ(passed->DiamondsImage->GetColor().a, 0.0f);
    EXPECT_FALSE(x2->ActiveSelf());
    EXPECT_EQ(Balance(), 0);
}

TEST_F(LevelPassedPanelTest, DoublingVideoBanksTwiceAndShowsTwiceTheAmount) {
    struct Case {
        bool watched;
        int balance;
        const char* shown;
    };
    for (const Case& c : {Case{true, 16, "16"}, Case{false, 8, "8"}}) {
        SCOPED_TRACE(c.watched);
        // The old scene goes first, then the engine's state, and a new scene is in place before
        // PassLevel builds into it.
        scene.reset();
        vornak::test::ResetEngine();
        scene = std::make_unique<Scene>();
        // Set after the engine reset, so that the reset cannot undo it, and before the click that
        // asks for the video.
        PublisherSdk::SetRewardedOutcome(c.watched);
        PassLevel(4, 8);
        // The 8 crystals are already banked when the panel opens. A watched video banks another 8
        // for 16, a skipped one leaves 8, and the button goes away in both cases.
        passed->OnClickDiamondX2Button();
        EXPECT_FALSE(x2->ActiveSelf());
        EXPECT_EQ(Balance(), c.balance);
        EXPECT_EQ(passed->DiamondsText->GetText(), c.shown);
    }
}

TEST_F(LevelPassedPanelTest, DoublingOfferRunsOutAfterFourSecondsOfGameTime) {
    PassLevel(30, 5);  // level 30 runs at full speed
    ASSERT_TRUE(x2->ActiveSelf());
    // 120 frames are two of the offer's four seconds, so half of the timer is left.
    StepFrames(120);
    EXPECT_NEAR(timer->FillAmount(), 0.5f, 0.01f);
    EXPECT_NEAR(passed->TimerFill(), 0.5f, 0.01f);
    // 245 frames in all are about 4.08 s, just past the end of the offer. Letting it run out costs
    // nothing: the 5 crystals stay banked.
    StepFrames(125);
    EXPECT_FALSE(x2->ActiveSelf());
    EXPECT_EQ(Balance(), 5);
}

TEST_F(LevelPassedPanelTest, CloseButtonPressedTwiceGoesToTheNextLevelOnce) {
    PassLevel(7, 3);
    // The ad settings can be changed only once Build has created the manager, and must be in place
    // before the close click, where one win is enough to release an interstitial.
    ads->adImmunity = false;
    ads->numberOfGamesBeforeInterstitial = -1;
    ads->numberOfWinsBeforeInterstitial = 1;
    passed->OnCloseClick();
    // Without a guard in the panel the second press would go on to level 9 and could show another
    // interstitial.
    passed->OnCloseClick();
    EXPECT_EQ(lm->Level(), 8);
    EXPECT_TRUE(passed->IsClosed());
    // The pending count has to be cleared, or the next opening would bank the same crystals again.
    EXPECT_EQ(dm->DiamondsToAdd, 0);
    EXPECT_EQ(Balance(), 3);
    EXPECT_FALSE(x2->ActiveSelf());
    EXPECT_EQ(SdkRecorder::Count("ShowInterstitial"), 1u);
    EXPECT_TRUE(start->IsOpened());
    EXPECT_TRUE(score->IsOpened());
    EXPECT_TRUE(progress->IsOpened());
    // The crystals fade out for the next showing.
    StepFrames(30);
    EXPECT_EQ(passed->DiamondsText->GetColor().a, 0.0f);
    // The next level's panel can be left again.
    dm->DiamondsToAdd = 1;
    // Opening the panel again lifts the guard against a second press, so this click moves from
    // level 8 to 9.
    passed->Open();
    passed->OnCloseClick();
    EXPECT_EQ(lm->Level(), 9);
}

TEST_F(LevelPassedPanelTest, SpinningWheelWithoutAWheelInTheSceneStillBanksTheCrystals) {
    // PassLevel is not used here because it opens the panel itself, and the wheel switch has to be
    // set before that.
    Build();
    StepFrames(1);
    passed->SpinningWheel = true;
    dm->DiamondsToAdd = 6;
    passed->Open();
    EXPECT_EQ(Balance(), 6);
    // Stops the test if nothing was logged, because the next line reads the last entry.
    ASSERT_FALSE(Log::Recent().empty());
    EXPECT_NE(Log::Recent().back().find("spinning wheel"), std::string::npos);
}

TEST_F(LevelPassedPanelTest, NewerLayoutWithCrystalsGoesThroughTheDiamondsPanelAndBanksOnce) {
    PassLevel(7, 10, 25, true);
    EXPECT_FALSE(content->ActiveSelf());
    EXPECT_TRUE(info->IsOpened());
    EXPECT_EQ(info->LevelText->GetText(), "Level: 7");
    EXPECT_EQ(info->CompletedText->GetText(), "COMPLETED!");
    EXPECT_TRUE(diamonds->IsOpened());
    EXPECT_TRUE(scorePanel->IsClosed());
    // The amount shown is the pending 10; the doubling video below raises both the text and the
    // balance to 20.
    EXPECT_EQ(diamonds->DiamondsAmountText->GetText(), "10");
    // Banked by the diamonds panel alone; the hidden classic content does not bank them again.
    EXPECT_EQ(Balance(), 10);
    ASSERT_TRUE(diamonds->RVButton->ActiveSelf());
    // Adds the level's 10 crystals a second time and withdraws the offer, so it cannot be taken
    // again.
    diamonds->OnRVClick();
    EXPECT_FALSE(diamonds->RVButton->ActiveSelf());
    EXPECT_EQ(Balance(), 20);
    EXPECT_EQ(diamonds->DiamondsAmountText->GetText(), "20");

    diamonds->OnNextClick();
    // A second press on a panel that has already moved on must change nothing: one press takes
    // level 7 to 8, two must not reach 9.
    diamonds->OnNextClick();
    EXPECT_EQ(lm->Level(), 8);
    // Leaving from the diamonds panel closes the whole chain, the hidden classic panel included,
    // and brings the run's own panels back.
    EXPECT_TRUE(info->IsClosed());
    EXPECT_TRUE(diamonds->IsClosed());
    EXPECT_TRUE(passed->IsClosed());
    EXPECT_EQ(dm->DiamondsToAdd, 0);
    EXPECT_TRUE(start->IsOpened());
    EXPECT_TRUE(score->IsOpened());
    EXPECT_TRUE(progress->IsOpened());
}

TEST_F(LevelPassedPanelTest, NewerLayoutWithoutCrystalsGoesStraightToTheScorePanel) {
    PassLevel(4, 0, 17, true);
    EXPECT_TRUE(info->IsOpened());
    // With nothing to bank or double, the diamonds panel is passed over altogether.
    EXPECT_TRUE(diamonds->IsClosed());
    EXPECT_TRUE(scorePanel->IsOpened());
    EXPECT_EQ(scorePanel->ScoreText->GetText(), "17");
    EXPECT_EQ(scorePanel->BestScoreText->GetText(), "Best: 17");
    EXPECT_EQ(Balance(), 0);
    scorePanel->OnNextClick();
    // The score panel needs the same guard: two presses still end at level 5.
    scorePanel->OnNextClick();
    EXPECT_EQ(lm->Level(), 5);
    EXPECT_TRUE(scorePanel->IsClosed());
    EXPECT_TRUE(passed->IsClosed());
}

TEST_F(LevelPassedPanelTest, ShopOfferComesBetweenTheFifthLevelsOnly) {
    // Levels divisible by five get no offer. The second list holds neighbours such as 4 and 6 or
    // 99, so being off by one would show.
    for (int level : {5, 10, 15, 100}) EXPECT_FALSE(LevelPassedScorePanel::OffersShopAt(level)) << level;
    for (int level : {1, 4, 6, 14, 99}) EXPECT_TRUE(LevelPassedScorePanel::OffersShopAt(level)) << level;
}

}  // namespace
}  // namespace vornak
