// The end-of-run screens as the assembled game builds them: every panel is there and wired, and
// their buttons, pressed as a player presses them, lead where they should.

#include <gtest/gtest.h>

#include <string_view>

#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Language.h"
#include "platform/input/Input.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "support/GameSceneHarness.h"
#include "ui/DiamondsPanel.h"
#include "ui/DiePanel.h"
#include "ui/LevelCompletePanel.h"
#include "ui/LevelPassedInfoPanel.h"
#include "ui/LevelPassedPanel.h"
#include "ui/LevelPassedScorePanel.h"
#include "ui/NearMissPanel.h"
#include "ui/NewLevelPassedPanel.h"
#include "ui/RevivePanel.h"
#include "ui/StartPanel.h"

namespace vornak {
namespace {

using namespace vornak::engine;

// Shared base for the end screen tests. Each test calls Build itself, then drives the run through
// the managers and presses buttons by name.
class EndScreensSceneTest : public test::GameSceneHarness {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        // Set before any test calls Build, because the panels take their captions from the
        // language table. Without it the expected texts would depend on the host's language.
        Language::SetOverride("English");
    }
    void TearDown() override {
        // The scene goes first, so the override stays in force for as long as panels exist.
        GameSceneHarness::TearDown();
        Language::ClearOverride();
    }

    // Leaves out the tower and the ball, so a run ends only when a test says so through Die or
    // CompleteLevel. The frames at the end run before the test looks at the panels.
    void Build() {
        scene::GameSceneOptions options;
        options.buildTower = false;
        options.buildBall = false;
        o = scene::BuildGameScene(*scene, options);
        StepFrames(2);
    }

    // The button named `name` under `root`, pressed as a click would.
    static void Press(const Component* root, std::string_view name) {
        Button* found = nullptr;
        std::vector<Button*> buttons;
        // Inactive buttons are included, so a hidden button is reported as inactive instead of
        // missing. If a name occurs twice, the last one found is pressed.
        root->GetGameObject()->GetComponentsInChildren<Button>(buttons, true);
        for (Button* b : buttons)
            if (b->GetGameObject()->Name == name) found = b;
        // A failed assertion here returns from Press only. The test carries on, and its later
        // checks will fail too, so the first message is the one to read.
        ASSERT_NE(found, nullptr) << name;
        ASSERT_TRUE(found->GetGameObject()->ActiveInHierarchy()) << name;
        found->Press();
    }

    // Filled by Build. Its pointers must not be used before that.
    scene::GameSceneObjects o;
};

TEST_F(EndScreensSceneTest, EveryEndScreenIsBuiltWithItsTextsAndLocalisedCaptions) {
    Build();
    ASSERT_NE(o.diePanel, nullptr);
    ASSERT_NE(o.revivePanel, nullptr);
    ASSERT_NE(o.levelCompletePanel, nullptr);
    ASSERT_NE(o.levelPassedPanel, nullptr);
    ASSERT_NE(o.levelPassedInfoPanel, nullptr);
    ASSERT_NE(o.levelPassedScorePanel, nullptr);
    ASSERT_NE(o.diamondsPanel, nullptr);
    ASSERT_NE(o.nearMissPanel, nullptr);
    ASSERT_NE(o.newLevelPassedPanel, nullptr);
    // The casts give the braced list a single element type, which a range loop needs to deduce it.
    for (const Panel* p :
         {static_cast<const Panel*>(o.diePanel), static_cast<const Panel*>(o.revivePanel),
          static_cast<const Panel*>(o.levelPassedPanel), static_cast<const Panel*>(o.levelCompletePanel),
          static_cast<const Panel*>(o.nearMissPanel)})
        EXPECT_TRUE(p->IsClosed()) << p->GetGameObject()->Name;
    DiePanel& die = *o.diePanel;
    EXPECT_TRUE(die.BestScoreText && die.ScoreText && die.CompleteAmountText && die.LevelText &&
                die.TimerImage);
    // The button starts hidden and is shown by a death, as the next test checks.
    EXPECT_FALSE(die.ReviveButton->ActiveSelf());
    RevivePanel& revive = *o.revivePanel;
    EXPECT_TRUE(revive.BestScoreText && revive.ScoreText && revive.CompletedText && revive.LevelText &&
                revive.TimerImage && revive.Shine && revive.GreyOutImage && revive.ReviveButton);
    LevelPassedPanel& passed = *o.levelPassedPanel;
    EXPECT_TRUE(passed.BestScoreText && passed.ScoreText && passed.LevelText && passed.DiamondsText &&
                passed.DiamondsImage && passed.DiamondX2Button && passed.DoubleDiamondsButton &&
                passed.TimerImage);
    // The English table gave the captions.
    EXPECT_EQ(die.bestText, "Best");
    EXPECT_EQ(die.completedText, "COMPLETED");
    EXPECT_EQ(passed.levelText, "Level");
}

TEST_F(EndScreensSceneTest, NoThanksAfterADeathRestartsTheLevelInBothLayouts) {
    Build();
    for (bool newLayout : {false, true}) {
        SCOPED_TRACE(newLayout);
        // The layout is chosen before Die, which decides by this flag which panels to open.
        o.vornak->UseNewEndLevelUI = newLayout;
        o.vornak->StartFalling();
        // Points are added so that the zero expected after the restart shows a real reset.
        o.score->IncreaseScore(5);
        o.vornak->Die({0, 0, 0});
        ASSERT_TRUE(o.diePanel->IsOpened());
        // The older panel opens in both layouts, while the revive panel joins it only in the newer
        // one. It may still be on its way open in this frame, so the looser query is used.
        EXPECT_EQ(o.revivePanel->IsOpenOrOpening(), newLayout);
        EXPECT_TRUE(o.diePanel->ReviveButton->ActiveSelf());
        Press(newLayout ? static_cast<Component*>(o.revivePanel) : o.diePanel, "No Thanks Button");
        EXPECT_TRUE(o.diePanel->IsClosed());
        EXPECT_FALSE(o.revivePanel->IsOpenOrOpening());
        EXPECT_FALSE(o.vornak->IsDead);
        EXPECT_EQ(o.score->Score(), 0);
        EXPECT_EQ(o.game->State, GameState::Playing);
        // Gives closing panels time to settle before the second layout uses the same scene.
        StepFrames(30);
    }
}

TEST_F(EndScreensSceneTest, TheWayOutReadsTryAgainOnceTheOfferHasGone) {
    Build();
    auto label = [&](Component* panel) {
        std::vector<Text*> texts;
        panel->GetGameObject()->GetComponentsInChildren<Text>(texts, true);
        // The caption is a child of the button, so the text is recognised by its parent's name. If
        // there is no such button, the question mark makes the comparison fail readably.
        for (Text* t : texts)
            if (t->GetTransform()->Parent()->GetGameObject()->Name == "No Thanks Button") return t->GetText();
        return std::string("?");
    };
    // The classic end first (the baseline's is the newer one).
    o.vornak->UseNewEndLevelUI = false;
    o.vornak->StartFalling();
    o.vornak->Die({0, 0, 0});
    StepFrames(1);
    EXPECT_EQ(label(o.diePanel), "No, thanks");
    StepFrames(60 * 6);  // the offer runs out (the first level runs slower than real time)
    EXPECT_EQ(label(o.diePanel), "Try again");
    // The first panel is closed and given some frames, so the second death starts from a closed
    // screen.
    o.diePanel->Close();
    StepFrames(10);

    // With no ad available there is no revival to offer, so the caption must be right from the
    // first frame instead of after a timeout.
    PublisherSdk::SetAdAvailability(AdAvailability::Never);
    o.vornak->UseNewEndLevelUI = true;
    o.vornak->StartFalling();
    o.vornak->Die({0, 0, 0});
    StepFrames(1);
    EXPECT_EQ(label(o.revivePanel), "Try again");
}

TEST_F(EndScreensSceneTest, RevivalButtonsOfBothLayoutsReviveTheRun) {
    Build();
    for (bool newLayout : {false, true}) {
        SCOPED_TRACE(newLayout);
        o.vornak->UseNewEndLevelUI = newLayout;
        int revivals = 0;
        // The handler refers to a counter local to this pass. It is removed before the pass ends,
        // or the second revival would write to a counter that no longer exists.
        auto token = o.vornak->OnRevive.Add([&] { ++revivals; });
        o.vornak->StartFalling();
        o.score->IncreaseScore(5);
        // Read back instead of assumed to be 5, so the test does not depend on how points are
        // scaled.
        const int kept = o.score->Score();
        o.vornak->Die({0, 0, 0});
        StepFrames(20);
        // The two layouts name their buttons differently, so panel and name have to be picked
        // together.
        Press(newLayout ? static_cast<Component*>(o.revivePanel) : o.diePanel,
              newLayout ? "Revive Button" : "Revive");
        EXPECT_EQ(revivals, 1);
        // Keeping the score is what separates a revival from the restart behind the No Thanks
        // button, which resets it to zero.
        EXPECT_EQ(o.score->Score(), kept);
        EXPECT_TRUE(o.diePanel->IsClosed());
        EXPECT_FALSE(o.revivePanel->IsOpenOrOpening());
        o.vornak->OnRevive.Remove(token);
        StepFrames(30);
    }
}

TEST_F(EndScreensSceneTest, FinishFlashesThenTheClassicScreenDoublesAndMovesOn) {
    Build();
    o.vornak->UseNewEndLevelUI = false;
    o.diamonds->DiamondsToAdd = 4;
    o.vornak->CompleteLevel();
    EXPECT_TRUE(o.levelCompletePanel->IsVisible());
    StepFrames(90);
    EXPECT_FALSE(o.levelCompletePanel->IsVisible());
    ASSERT_TRUE(o.levelPassedPanel->IsOpened());
    EXPECT_EQ(o.levelPassedPanel->LevelText->GetText(), "Level 1 COMPLETED");
    // The 4 crystals are stored by the time the screen is open, before any button is pressed.
    // Claiming double then adds another 4, for 8 in total.
    EXPECT_EQ(Store::GetInt(DiamondsManager::CRYSTALS_KEY), 4);
    Press(o.levelPassedPanel, "Claim X2");
    EXPECT_EQ(Store::GetInt(DiamondsManager::CRYSTALS_KEY), 8);
    EXPECT_EQ(o.levelPassedPanel->DiamondsText->GetText(), "8");
    Press(o.levelPassedPanel, "Next Button");
    // The level advances only on Next, which is why the caption above still names level 1.
    EXPECT_EQ(o.levels->Level(), 2);
    EXPECT_TRUE(o.startPanel->IsOpenOrOpening());
}

TEST_F(EndScreensSceneTest, NewerFinishLayoutLeavesThroughItsCompanionPanels) {
    Build();
    o.vornak->UseNewEndLevelUI = true;
    // The crystal count picks the companion: 3 leads to the diamonds panel, 0 to the score panel.
    for (int crystals : {3, 0}) {
        SCOPED_TRACE(crystals);
        // Read on each pass, since the first pass has already moved the game one level on.
        const int level = o.levels->Level();
        o.diamonds->DiamondsToAdd = crystals;
        o.vornak->CompleteLevel();
        StepFrames(90);
        ASSERT_TRUE(o.levelPassedInfoPanel->IsOpened());
        // The older panel takes part in this layout too, but with its content hidden, so the two
        // designs do not show at once.
        EXPECT_FALSE(o.levelPassedPanel->Content->ActiveSelf());
        Panel* companion = crystals > 0 ? static_cast<Panel*>(o.diamondsPanel) : o.levelPassedScorePanel;
        ASSERT_TRUE(companion->IsOpened());
        Press(companion, "Next Button");
        EXPECT_EQ(o.levels->Level(), level + 1);
        StepFrames(30);
        EXPECT_TRUE(companion->IsClosed());
        EXPECT_TRUE(o.levelPassedInfoPanel->IsClosed());
        EXPECT_TRUE(o.levelPassedPanel->IsClosed());
    }
    // The first pass adds 3 and the second 0, so anything above 3 would mean a reward was granted
    // twice.
    EXPECT_EQ(Store::GetInt(DiamondsManager::CRYSTALS_KEY), 3);
}

TEST_F(EndScreensSceneTest, NearMissFlashGoesAwayByItself) {
    Build();
    o.nearMissPanel->Open();
    StepFrames(20);
    EXPECT_TRUE(o.nearMissPanel->IsOpened());
    // Open at 20 frames and closed by 80, without any call to Close.
    StepFrames(60);
    EXPECT_TRUE(o.nearMissPanel->IsClosed());
    // A second close call shows it again for as long.
    o.nearMissPanel->Open();
    // A timer left over from the first showing could close the panel too soon, so it is checked at
    // the same age as before.
    StepFrames(20);
    EXPECT_TRUE(o.nearMissPanel->IsOpened());
}

}  // namespace
}  // namespace vornak
