// The start screen in the assembled game: the layout that the switches choose (and the score
// counters and progress bar it hands to the in-play panels), the level caption's skin roles,
// the cross-promotion and the level map, and the buttons of the screen and of the settings.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "presentation/AudioManager.h"
#include "presentation/HapticManager.h"
#include "scene/GameScene.h"
#include "shop/WinningSpreePanel.h"
#include "skins/SkinColorSetterBehaviour.h"
#include "skins/SkinsManager.h"
#include "support/GameSceneHarness.h"
#include "ui/FillProgressSlider.h"
#include "ui/GamePanel.h"
#include "ui/LevelProgressPanel.h"
#include "ui/MenuPanel.h"
#include "ui/ScorePanel.h"
#include "ui/SettingsPanel.h"
#include "ui/SettingsToggleBehaviour.h"
#include "ui/StartPanel.h"
#include "ui/ToggleButtonBehaviour.h"

namespace vornak {
namespace {

using namespace vornak::engine;

class StartPanelTest : public test::GameSceneHarness {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        // The privacy buttons show only where consent rules apply.
        PublisherSdk::SetConsentApplies(true);
        scene::GameSceneOptions opt;
        opt.buildTower = false;
        opt.buildBall = false;
        // The classic layout's cohort: most buttons under test are the classic screen's.
        opt.cohort = "OldUI";
        o = scene::BuildGameScene(*scene, opt);
        start = o.startPanel;
        StepFrames(1);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // three panels without checking them again.
        ASSERT_NE(start, nullptr);
        ASSERT_NE(o.levelProgressPanel, nullptr);
        ASSERT_NE(o.scorePanel, nullptr);
    }
    // Reads the object's own flag and not its parents', so a button counts as shown by its own
    // switch even inside a hidden layout. An empty reference counts as not shown.
    static bool Shown(const Ref<GameObject>& go) { return go && go->ActiveSelf(); }
    template <typename C>
    static bool Shown(const Ref<C>& c) {
        return c && c->GetGameObject()->ActiveSelf();
    }
    // The button of that name below `root`.
    static Button* ButtonAt(Transform* root, std::string_view path) {
        // The path is a chain of names such as "Content/Map Button". The result is null when it
        // leads nowhere or the object there has no Button.
        Transform* t = root->Find(path);
        return t ? t->GetGameObject()->GetComponent<Button>() : nullptr;
    }

    scene::GameSceneObjects o;
    StartPanel* start = nullptr;
};

TEST_F(StartPanelTest, ButtonsAndLayoutFollowTheSwitches) {
    EXPECT_TRUE(start->IsOpened());
    struct Case {
        bool spree, map, newShop, newUI;
    };
    // The first two rows turn all four switches off and on together; the last two set spree and
    // interface against map and shop. One panel goes through them all, so what a row shows the
    // next must be able to hide.
    const Case cases[] = {
        {false, false, false, false},
        {true, true, true, true},
        {true, false, false, true},
        {false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spree << c.map << c.newShop << c.newUI);
        o.vornak->UseWinningSpree = c.spree;
        o.vornak->UseMap = c.map;
        o.vornak->UseNewShopButton = c.newShop;
        o.vornak->UseNewUI = c.newUI;
        start->OnCohortChange();
        // Both spree buttons follow the same switch whatever the layout; which one the player sees
        // depends on the layout around them.
        EXPECT_EQ(Shown(start->OldWinningSpreeBtn), c.spree);
        EXPECT_EQ(Shown(start->NewWinningSpreeBtn), c.spree);
        EXPECT_EQ(Shown(start->MapBtn), c.map);
        EXPECT_EQ(Shown(start->OldShopButton), !c.newShop);
        EXPECT_EQ(Shown(start->NewShopButton), c.newShop);
        EXPECT_EQ(Shown(start->NewUI), c.newUI);
        EXPECT_EQ(Shown(start->NewScoreText), c.newUI);
        EXPECT_EQ(Shown(start->NewBestScoreText), c.newUI);
        EXPECT_EQ(Shown(start->NewProgressBar), c.newUI);
        EXPECT_EQ(Shown(start->OldUI), !c.newUI);
        EXPECT_EQ(Shown(start->ScoreText), !c.newUI);
        EXPECT_EQ(Shown(start->BestScoreText), !c.newUI);
        EXPECT_EQ(Shown(start->OldProgressBar), !c.newUI);
        EXPECT_EQ(Shown(start->LevelText), !c.newUI);
        // The in-play panels must point at the visible set, or fill and score would be drawn on
        // widgets that are hidden.
        EXPECT_EQ(o.levelProgressPanel->fillProgressSlider.Get(),
                  (c.newUI ? start->NewProgressBar : start->OldProgressBar).Get());
        EXPECT_EQ(o.scorePanel->ScoreText.Get(), (c.newUI ? start->NewScoreText : start->ScoreText).Get());
        EXPECT_EQ(o.scorePanel->BestScoreText.Get(),
                  (c.newUI ? start->NewBestScoreText : start->BestScoreText).Get());
    }
    // The panel lays itself out again each time it has opened.
    o.vornak->UseMap = false;
    // The last row left the map button shown, and OnCohortChange is not called here: closing and
    // opening must be enough to pick up the switch.
    start->Close();
    start->Open();
    EXPECT_FALSE(Shown(start->MapBtn));
}

TEST_F(StartPanelTest, NewInterfaceSwitchedWhileShownTakesTheNextScoreAndTheFill) {
    Text* oldScore = start->ScoreText.Get();
    ASSERT_NE(oldScore, nullptr);
    // Text and fill of the old widgets are copied before the change, to prove later that nothing
    // writes to them any more.
    const std::string oldShown = oldScore->GetText();
    const float oldFill = start->OldProgressBar->Fill();
    o.vornak->UseNewUI = true;
    start->OnCohortChange();

    o.score->SetScore(25);
    // A count takes 0.3 s of game time; half a second of frames leaves room for a slowed level.
    StepFrames(30);
    EXPECT_EQ(start->NewScoreText->GetText(), "25");
    EXPECT_EQ(oldScore->GetText(), oldShown);

    // Adding half of what the level requires makes the expected fill 0.5 whatever the level's
    // height is.
    const float height = o.levels->CurrentLevelProgressRequirement().RequiredProgress;
    o.levels->AddProgress(height * 0.5f);
    // The fill is asked for directly, so the check does not wait for the panel to notice the new
    // progress.
    o.levelProgressPanel->FillFromLevelManager();
    EXPECT_NEAR(start->NewProgressBar->Fill(), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(start->OldProgressBar->Fill(), oldFill);
}

TEST_F(StartPanelTest, LevelCaptionTakesTheCompletedColourAtTheFinishAndPunches) {
    SkinColorSetterBehaviour* setter = start->LevelTextSkinSetter.Get();
    ASSERT_NE(setter, nullptr);
    Text* caption = setter->GetGameObject()->GetComponent<Text>();
    ASSERT_NE(caption, nullptr);
    const SkinPtr& skin = o.skins->ActiveSkin();
    ASSERT_NE(skin, nullptr);
    // Compares both the role kept by the setter and the colour on the text, since a role could
    // change without being painted.
    auto expectRole = [&](SkinColorType role) {
        EXPECT_EQ(setter->GraphicCT, role);
        const Color want = skin->GetColor(role);
        EXPECT_NEAR(caption->GetColor().r, want.r, 1e-4f);
        EXPECT_NEAR(caption->GetColor().g, want.g, 1e-4f);
        EXPECT_NEAR(caption->GetColor().b, want.b, 1e-4f);
    };
    expectRole(SkinColorType::NotCompleted);
    EXPECT_NE(caption->GetText().find('1'), std::string::npos);

    o.vornak->OnFinishReached.Invoke();
    expectRole(SkinColorType::Completed);
    StepFrames(6);
    // Six frames into the punch the scale must have left 1; the abs accepts a swing to either
    // side.
    EXPECT_GT(std::abs(setter->GetTransform()->LocalScale().x - 1.0f), 1e-3f);
    // A second finish mid-punch starts again from the caption's own scale.
    o.vornak->OnFinishReached.Invoke();
    // 0.6 s of game time, which the level's time scale stretches.
    StepFrames(90);
    // Had the second punch taken the scale of the moment as its base, the caption would settle
    // away from 1.
    EXPECT_NEAR(setter->GetTransform()->LocalScale().x, 1.0f, 1e-4f);

    // The next session's awake gives the caption back its colour of a level not completed.
    o.game->RestartGame(0.0f);
    // Checked without stepping a frame, so the colour has to be back by the time RestartGame
    // returns.
    expectRole(SkinColorType::NotCompleted);
}

TEST_F(StartPanelTest, CrossPromotionAndTheLevelMap) {
    EXPECT_TRUE(PublisherSdk::IsCrossPromoShown());
    start->Close();
    EXPECT_FALSE(PublisherSdk::IsCrossPromoShown());
    start->Open();
    EXPECT_TRUE(PublisherSdk::IsCrossPromoShown());

    o.vornak->UseMap = true;
    start->OnCohortChange();
    ASSERT_TRUE(Shown(start->MapBtn));
    // One press has to pause the game, hide the promotion, show the map and close both in-play
    // panels, all before the next frame.
    ButtonAt(start->GetTransform(), "Content/Map Button")->Press();
    EXPECT_EQ(o.game->State, GameState::Paused);
    EXPECT_FALSE(PublisherSdk::IsCrossPromoShown());
    EXPECT_TRUE(Shown(start->Map));
    EXPECT_EQ(start->PanelCanvas->Alpha, 0.0f);
    // The start panel is only made transparent here; if it still blocked raycasts, its unseen area
    // could catch touches meant for the map.
    EXPECT_FALSE(start->PanelCanvas->BlocksRaycasts);
    EXPECT_TRUE(o.levelProgressPanel->IsClosed());
    EXPECT_TRUE(o.scorePanel->IsClosed());

    // The way back shows once the map's ball has reached the current level.
    StepFrames(180);
    // The map screen hangs below the canvas and not below the start panel, so the search starts
    // there.
    Button* closeMap = ButtonAt(o.canvas->GetTransform(), "Screens/Map Screen/Close Canvas/Close Button");
    ASSERT_NE(closeMap, nullptr);
    // This check includes the parents, so a button inside a close canvas that is still hidden
    // stops the test before the press.
    ASSERT_TRUE(closeMap->GetGameObject()->ActiveInHierarchy());
    closeMap->Press();
    // Leaving the map must undo each effect of the press that opened it.
    EXPECT_EQ(o.game->State, GameState::Playing);
    EXPECT_TRUE(PublisherSdk::IsCrossPromoShown());
    EXPECT_FALSE(Shown(start->Map));
    EXPECT_EQ(start->PanelCanvas->Alpha, 1.0f);
    EXPECT_TRUE(o.levelProgressPanel->IsOpened());
    EXPECT_TRUE(o.scorePanel->IsOpened());
}

TEST_F(StartPanelTest, ScreenAndSettingsButtons) {
    Transform* content = start->GetTransform()->Find("Content");
    ASSERT_NE(content, nullptr);
    // Leaderboard: nothing happens, nothing is logged.
    Log::ClearRecent();
    ButtonAt(content, "Leaderboard Button")->Press();
    EXPECT_TRUE(Log::Recent().empty());

    o.vornak->UseWinningSpree = true;
    start->OnCohortChange();
    // Pressed while the classic layout is still on, since this button belongs to it.
    ButtonAt(content, "Old UI/Old Winning Spree Button")->Press();
    // This panel gets half a second to open, whereas the settings below are expected to be open
    // right after their press.
    StepFrames(30);
    EXPECT_TRUE(o.winningSpreePanel->IsOpened());
    o.winningSpreePanel->Close();

    // The next button lies in the new interface, so the layout is switched before it is pressed.
    o.vornak->UseNewUI = true;
    start->OnCohortChange();
    ButtonAt(content, "New UI/Settings Button")->Press();
    SettingsPanel* settings = o.settingsPanel;
    ASSERT_TRUE(settings->IsOpened());

    // Sound: both channels muted together, the off image shown.
    Transform* card = settings->GetTransform()->Find("Card");
    ButtonAt(card, "Sound Button")->Press();
    EXPECT_TRUE(o.audio->MusicMuted());
    EXPECT_TRUE(o.audio->SFXMuted());
    EXPECT_TRUE(settings->AudioButton->SriteOff->Enabled());
    EXPECT_FALSE(settings->AudioButton->SriteOn->Enabled());
    // The second press must bring both the sound and the on image back.
    ButtonAt(card, "Sound Button")->Press();
    EXPECT_FALSE(o.audio->MusicMuted());
    EXPECT_TRUE(settings->AudioButton->SriteOn->Enabled());

    // Emptied first, so that the count below covers only the presses that follow.
    SdkRecorder::ClearMemory();
    ButtonAt(card, "Game Service Button")->Press();
    ButtonAt(card, "Privacy Button")->Press();
    // Exactly one call: the game service button pressed just before must not open the privacy
    // settings as well.
    EXPECT_EQ(SdkRecorder::Count("ShowPrivacySettings"), 1u);
    ButtonAt(card, "Close Button")->Press();
    EXPECT_TRUE(settings->IsClosed());
}

TEST_F(StartPanelTest, SettingsShowTheStoredChoicesAndTheGearKeepsInStep) {
    // Muted elsewhere (the in-play panel, say): the settings show it when they open.
    o.audio->ToggleMute(AudioManager::AudioType::Music);
    // Each channel has its own mute, so silencing everything from code takes two calls, where the
    // sound button needs one press.
    o.audio->ToggleMute(AudioManager::AudioType::SFX);
    o.settingsPanel->Open();
    EXPECT_TRUE(o.settingsPanel->AudioButton->SriteOff->Enabled());
    o.settingsPanel->Close();

    // The gear's vibration switch and the settings' one are the same setting.
    Transform* gear = start->GetTransform()->Find("Content/Old UI/Settings Gear");
    ASSERT_NE(gear, nullptr);
    // The sub-button is a Toggle and not a Button, so ButtonAt would return null for it.
    Toggle* gearVibration = gear->Find("Vibration Sub Button")->GetGameObject()->GetComponent<Toggle>();
    ASSERT_NE(gearVibration, nullptr);
    EXPECT_TRUE(gearVibration->IsOn());
    // Flipping the gear's switch must reach both the haptics and the settings' switch at once,
    // with no frame between; the other direction is tried right after.
    gearVibration->SetIsOn(false);
    EXPECT_TRUE(o.haptics->Muted);
    EXPECT_FALSE(o.settingsPanel->VibrationToggle->Toggle->IsOn());
    o.settingsPanel->VibrationToggle->Toggle->SetIsOn(true);
    EXPECT_FALSE(o.haptics->Muted);
    EXPECT_TRUE(gearVibration->IsOn());

    // The gear's sound button mutes both channels and shows it on both sound buttons.
    ButtonAt(gear, "Sound Sub Button")->Press();
    // Both channels are still muted from the start of the test, so this press turns them on again.
    EXPECT_FALSE(o.audio->MusicMuted());
    EXPECT_FALSE(o.audio->SFXMuted());
    EXPECT_TRUE(o.settingsPanel->AudioButton->SriteOn->Enabled());
}

TEST_F(StartPanelTest, MenuEndsTheSessionAndPlayStartsANewOne) {
    ASSERT_NE(o.menuPanel, nullptr);
    EXPECT_EQ(o.menuPanel->gameManager.Get(), o.game);
    // Opening the menu is itself what ends the session; no button is pressed for it.
    o.menuPanel->Open();
    EXPECT_EQ(o.game->State, GameState::NotPlaying);
    // Play does three things at once: it closes the menu, starts the session and brings up the
    // in-play panel, which is fetched by its type below.
    ButtonAt(o.menuPanel->GetTransform(), "Card/Play Button")->Press();
    EXPECT_TRUE(o.menuPanel->IsClosed());
    EXPECT_EQ(o.game->State, GameState::Playing);
    GamePanel* game = PanelManager::Get<GamePanel>();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsOpened());
}

}  // namespace
}  // namespace vornak
