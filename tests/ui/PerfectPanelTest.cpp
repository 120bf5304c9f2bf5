// The play screen as the game builds it: the fever meter's filled image, the fever button and
// the running badge in its place, the caption that fades out for a fever and comes back after
// it, the sound switch's two images, score pop-ups under the score panel's Content, and the
// level bar's numbers.

#include "ui/PerfectPanel.h"

#include <gtest/gtest.h>

#include <string_view>

#include "ball/PerfectManager.h"
#include "core/GameManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "presentation/AudioManager.h"
#include "scene/GameScene.h"
#include "support/GameSceneHarness.h"
#include "ui/FillProgressSlider.h"
#include "ui/GamePanel.h"
#include "ui/LevelProgressPanel.h"
#include "ui/PerfectNotReadyPanel.h"
#include "ui/PerfectReadyPanel.h"
#include "ui/ScorePanel.h"
#include "ui/TextPopUp.h"
#include "ui/ToggleButtonBehaviour.h"
#include "ui/UIPanel.h"

namespace vornak::uitest {
namespace {

using namespace vornak::engine;

// Searches depth first, testing an object before its children and finishing one child's subtree
// before the next, so the first match in that order wins when names repeat. Gives null when
// nothing matches; t itself is dereferenced at once and must not be null.
GameObject* FindNamed(Transform* t, std::string_view name) {
    if (t->GetGameObject()->Name == name) return t->GetGameObject();
    for (int i = 0; i < t->ChildCount(); ++i)
        if (GameObject* g = FindNamed(t->GetChild(i), name)) return g;
    return nullptr;
}

class PlayScreenTest : public vornak::test::GameSceneHarness {
protected:
    // Each test calls this first, because o is filled here and not by a fixture set-up; using o or
    // ButtonNamed earlier would work on an unbuilt scene.
    void Build() {
        o = scene::BuildGameScene(*scene);
        StepFrames(2);
    }
    // Null has two causes: no object under the canvas has the name, or the first one found has no
    // Button. A later object of the same name is not tried, so button names must be unique in the
    // canvas.
    Button* ButtonNamed(std::string_view name) {
        GameObject* g = FindNamed(o.canvas->GetTransform(), name);
        return g ? g->GetComponent<Button>() : nullptr;
    }

    scene::GameSceneObjects o;
};

TEST_F(PlayScreenTest, TheMeterFillsItsImageOnlyOnceTheRunHasBegun) {
    Build();
    PerfectPanel* panel = o.perfectPanel;
    ASSERT_NE(panel->FillImage.Get(), nullptr);
    ASSERT_NE(panel->HitCountText.Get(), nullptr);
    // The same half-full meter is set before and after StartFalling, so the run having begun is
    // what separates a closed panel from an open one.
    o.fever->SetPerfect(0.5f);
    StepFrames(1);
    EXPECT_TRUE(panel->IsClosed());

    o.vornak->StartFalling();
    o.fever->SetPerfect(0.5f);
    StepFrames(1);
    EXPECT_TRUE(panel->IsOpened());
    // A frame passes between setting the meter and reading the image, so anything from 0.48 to
    // 0.52 is accepted.
    EXPECT_NEAR(panel->FillImage->FillAmount(), 0.5f, 0.02f);
    EXPECT_EQ(panel->FillImage->GetType(), Image::Type::Filled);
    // The baseline's fever is the one the player starts: its meter shows, not the regular one.
    EXPECT_FALSE(panel->RegularPerfect->ActiveSelf());
    EXPECT_TRUE(panel->ActivateablePerfect->ActiveSelf());
}

TEST_F(PlayScreenTest, TheFeverButtonStartsAFeverAndTheBadgeTakesItsPlaceUntilTheFeverEnds) {
    Build();
    // With these two settings a full meter waits for the button: two frames later the ready panel
    // is open and no fever is running. They are set before the meter fills.
    o.fever->IsActivateable = true;
    o.vornak->UseAutoFever = false;
    o.vornak->StartFalling();
    o.fever->SetPerfect(1.0f);
    StepFrames(2);
    auto* ready = PanelManager::Get<PerfectReadyPanel>();
    auto* running = PanelManager::Get<PerfectNotReadyPanel>();
    ASSERT_TRUE(ready->IsOpened());
    EXPECT_TRUE(running->IsClosed());

    Button* button = ButtonNamed("Fever Button");
    ASSERT_NE(button, nullptr);
    button->Press();
    EXPECT_TRUE(o.fever->IsPreparingPerfect);
    // No frame has passed since the press, so the swap must begin inside Press itself; a panel
    // still in its opening transition counts.
    EXPECT_TRUE(running->IsOpenOrOpening());
    EXPECT_FALSE(ready->IsOpenOrOpening());
    // The caption fades on interface time, though the charge holds the world still.
    StepFrames(20);
    EXPECT_NEAR(o.perfectPanel->PerfectTextAlpha(), 0.0f, 1e-4f);

    // Charge, boost and tail: a little under 3 s.
    for (int i = 0; i < 300 && (o.fever->IsPerformingPerfect() || o.fever->IsPreparingPerfect); ++i)
        StepFrames(1);
    // The loop gives up after 300 frames, so a fever that is still performing fails here instead
    // of hanging the test.
    ASSERT_FALSE(o.fever->IsPerformingPerfect());
    EXPECT_FALSE(running->IsOpenOrOpening());
    StepFrames(20);
    EXPECT_NEAR(o.perfectPanel->PerfectTextAlpha(), 1.0f, 1e-4f);
}

TEST_F(PlayScreenTest, TheSoundSwitchShowsTheOffImageWhileSoundIsOff) {
    Build();
    ASSERT_NE(o.uiPanel, nullptr);
    ToggleButtonBehaviour* images = o.uiPanel->AudioButton.Get();
    ASSERT_NE(images, nullptr);
    // Each press flips the state, so the images expected below hold only when music starts
    // unmuted.
    ASSERT_FALSE(o.audio->MusicMuted());
    EXPECT_TRUE(images->SriteOn->Enabled());
    EXPECT_FALSE(images->SriteOff->Enabled());

    Button* sound = ButtonNamed("Sound Button");
    ASSERT_NE(sound, nullptr);
    sound->Press();
    EXPECT_TRUE(o.audio->MusicMuted());
    EXPECT_TRUE(o.audio->SFXMuted());
    EXPECT_FALSE(images->SriteOn->Enabled());
    EXPECT_TRUE(images->SriteOff->Enabled());
    sound->Press();
    EXPECT_FALSE(o.audio->MusicMuted());
    EXPECT_TRUE(images->SriteOn->Enabled());

    // Opening the panel again shows what the audio manager holds, however it got there.
    o.audio->ToggleMute(AudioManager::AudioType::Music);
    // Music was muted through the audio manager, not the button, so the images are checked only
    // after a close and reopen.
    o.uiPanel->Close();
    o.uiPanel->Open();
    EXPECT_TRUE(images->SriteOff->Enabled());
}

TEST_F(PlayScreenTest, ABreakThrowsAScorePopUpUnderContentAndTheBarShowsTheLevels) {
    Build();
    o.vornak->StartFalling();
    o.vornak->BreakSegment(o.ball);
    // Read after the break despite its name, so the new pop-up is already counted.
    const int popUpsBefore = o.scorePanel->PopUpCount();
    EXPECT_GE(popUpsBefore, 1);
    Transform* content = o.scorePanel->Content.Get();
    int showing = 0;
    for (int i = 0; i < content->ChildCount(); ++i) {
        GameObject* g = content->GetChild(i)->GetGameObject();
        TextPopUp* p = g->GetComponent<TextPopUp>();
        // Content may also hold inactive children or ones that are not pop-ups; only those on show
        // count towards the single one expected.
        if (g->ActiveSelf() && p && p->IsShowing()) {
            ++showing;
            EXPECT_EQ(p->textField->GetText().front(), '+');
        }
    }
    EXPECT_EQ(showing, 1);

    FillProgressSlider* bar = o.levelProgressPanel->fillProgressSlider.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->currentLevelIndicator->GetText(), "1");
    EXPECT_EQ(bar->nextLevelIndicator->GetText(), "2");
    o.levelProgressPanel->UpdateProgressBar(0.4f);
    // Read without stepping a frame, so the bar must take 0.4 within the call and not ease towards
    // it.
    EXPECT_FLOAT_EQ(bar->slider->Value(), 0.4f);
}

TEST_F(PlayScreenTest, TheGamePanelsButtonRestartsTheSessionAtOnce) {
    Build();
    ASSERT_NE(o.gamePanel, nullptr);
    int awakes = 0;
    // Subscribed after Build, so awakes raised while the scene was built are not counted and the
    // press alone must bring the count to 1.
    o.game->OnGameAwake.Add([&] { ++awakes; });
    o.gamePanel->Open();
    Button* restart = ButtonNamed("Restart Button");
    ASSERT_NE(restart, nullptr);
    restart->Press();
    EXPECT_EQ(awakes, 1);
    EXPECT_EQ(o.game->State, GameState::Playing);
}

}  // namespace
}  // namespace vornak::uitest
