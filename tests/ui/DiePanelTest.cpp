// The death panel and the newer layout's revive panel: what they show, the revival countdown,
// and where each way out leads (revival, a skipped video, giving up).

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
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/GameSceneHarness.h"
#include "ui/DiePanel.h"
#include "ui/LevelProgressPanel.h"
#include "ui/LocalizationManager.h"
#include "ui/RevivePanel.h"
#include "ui/ScorePanel.h"
#include "ui/StartPanel.h"

namespace vornak {
namespace {

using namespace vornak::engine;

// Puts a run at a chosen level, progress and score, kills it, and checks the texts, open panels
// and run state that follow. Build wires the managers, both layouts' death screens and the run
// controller into the harness's scene; StartAt calls it and plays the first frame; DieNow then
// opens the death flow through the VornakManager. Ad outcomes and the layout switch have to be set
// before the death or click that consults them. The raw pointers below belong to the current
// scene, so after a scene reset they are stale until Build runs again.
class DiePanelTest : public test::GameSceneHarness {
protected:
    // Captions are compared word for word, so the language is pinned to English instead of
    // following the locale of the machine that runs the tests.
    void SetUp() override {
        GameSceneHarness::SetUp();
        Language::SetOverride("English");
    }
    // The override is process-wide, so it has to be cleared or later tests would run in English
    // too. It stays in force until the scene is gone.
    void TearDown() override {
        GameSceneHarness::TearDown();
        Language::ClearOverride();
    }

    Text* MakeText(const char* name, Transform* parent) { return Make(name, parent)->AddComponent<Text>(); }

    // Managers, the panels the death panel reaches, and both layouts' death screens.
    void Build() {
        // Components made inside this scope can have their fields filled in before they wake. It
        // closes when Build returns, so frames may be stepped only after that.
        Scene::BuildScope build(*scene);
        lm = LevelManager::Instance();
        // A single requirement of 100 units is the whole table, although tests start at levels up
        // to 30. StartAt multiplies by whatever requirement the manager reports, so the expected
        // percentages do not hang on this number.
        lm->LevelProgressRequirements = {{1, 100.0f}};
        gm = GameManager::Instance();
        sm = ScoreManager::Instance();
        DiamondsManager::Instance();
        ads = AdsManager::Instance();
        loc = LocalizationManager::Instance();
        GameObject* canvas = Make("Canvas");
        canvas->AddComponent<Canvas>();
        Transform* ui = canvas->GetTransform();
        start = Make("Start Panel", ui)->AddComponent<StartPanel>();
        score = Make("Score Panel", ui)->AddComponent<ScorePanel>();
        // The score and progress panels have to be open once the first frame has run; otherwise a
        // death would have nothing to hide and a restart nothing to bring back.
        score->OpenAtStart = true;
        progress = Make("Level Progress Panel", ui)->AddComponent<LevelProgressPanel>();
        progress->OpenAtStart = true;

        die = Make("Die Panel", ui)->AddComponent<DiePanel>();
        // These are keys into the language table and not the captions themselves: with "best"
        // mapped to "Record" the panel shows "Record: 0".
        die->TextFieldBest = "best";
        die->TextFieldCompleted = "completed";
        die->TextFieldLevel = "level";
        content = Make("Content", die->GetTransform());
        die->Content = content;
        die->BestScoreText = MakeText("Best", content->GetTransform());
        die->ScoreText = MakeText("Score", content->GetTransform());
        die->CompleteAmountText = MakeText("Completed", content->GetTransform());
        die->LevelText = MakeText("Level", content->GetTransform());
        timer = Make("Timer", content->GetTransform())->AddComponent<Image>();
        die->TimerImage = timer;
        die->ReviveButton = Make("Revive Button", content->GetTransform());
        // The button starts hidden, so finding it active after a death shows that the panel made
        // the offer.
        die->ReviveButton->SetActive(false);

        revive = Make("Revive Panel", ui)->AddComponent<RevivePanel>();
        revive->BestScoreText = MakeText("Best", revive->GetTransform());
        revive->ScoreText = MakeText("Score", revive->GetTransform());
        revive->CompletedText = MakeText("Completed", revive->GetTransform());
        revive->LevelText = MakeText("Level", revive->GetTransform());
        reviveButton = Make("Revive Button", revive->GetTransform())->AddComponent<Button>();
        revive->ReviveButton = reviveButton;
        revive->TimerImage = Make("Timer", revive->GetTransform())->AddComponent<Image>();
        revive->Shine = Make("Shine", revive->GetTransform());
        revive->GreyOutImage = Make("Grey Out", revive->GetTransform());
        // This handler is what ties the two death screens together: a revival, a skipped video or
        // giving up closes the death panel, and the revive panel follows.
        die->OnPanelClose.Add([this] { revive->Close(); });

        vm = Make("Vornak Manager")->AddComponent<VornakManager>();
    }

    // Builds, runs the first session, and plays into level `level` with `share` of it done.
    void StartAt(int level, float share, int points = 0) {
        // The level is chosen before the first frame, and progress and points are added after it.
        // That frame also gives the localization manager its first update, when it loads its
        // table.
        Build();
        lm->GoToLevel(level);
        StepFrames(1);
        // The share becomes units of the current level: 0.63 of a 100-unit level adds 63, which
        // the panel turns back into 63%.
        lm->AddProgress(share * lm->CurrentLevelProgressRequirement().RequiredProgress);
        sm->IncreaseScore(points);
    }

    // Dies at the origin; no test here looks at the position.
    void DieNow() { vm->Die({0, 0, 0}); }

    LevelManager* lm = nullptr;
    GameManager* gm = nullptr;
    ScoreManager* sm = nullptr;
    AdsManager* ads = nullptr;
    LocalizationManager* loc = nullptr;
    VornakManager* vm = nullptr;
    StartPanel* start = nullptr;
    ScorePanel* score = nullptr;
    LevelProgressPanel* progress = nullptr;
    DiePanel* die = nullptr;
    GameObject* content = nullptr;
    Image* timer = nullptr;
    RevivePanel* revive = nullptr;
    Button* reviveButton = nullptr;
};

TEST_F(DiePanelTest, ShowsLevelShareScoreAndBestInTheirFormats) {
    struct Case {
        int level;
        float share;
        const char* completed;
    };
    // Truncated, never 100 at the last moment of a level, 0 with no progress.
    for (const Case& c : {Case{7, 0.63f, "63% COMPLETED"}, Case{3, 0.997f, "99% COMPLETED"},
                          Case{2, 0.0f, "0% COMPLETED"}, Case{4, 0.259f, "25% COMPLETED"}}) {
        SCOPED_TRACE(c.level);
        // Each case needs a world of its own. The old scene is destroyed before the engine's state
        // is reset, and a new one must exist before StartAt, because Build opens its scope on it.
        scene.reset();
        vornak::test::ResetEngine();
        scene = std::make_unique<Scene>();
        StartAt(c.level, c.share, 12);
        // 42 is above the run's 12 points, so the death does not raise it and the two texts cannot
        // be mistaken for each other.
        sm->SetBestScore(42);
        DieNow();
        // A share of 0.259 is 25.9 percent and shows as 25, where rounding would give 26; in the
        // same way 0.997 shows 99.
        EXPECT_EQ(die->CompleteAmountText->GetText(), c.completed);
        EXPECT_EQ(die->LevelText->GetText(), "Level " + std::to_string(c.level));
        EXPECT_EQ(die->ScoreText->GetText(), "12");
        EXPECT_EQ(die->BestScoreText->GetText(), "Best: 42");
    }
}

TEST_F(DiePanelTest, CaptionsComeFromTheLanguageTable) {
    StartAt(5, 0.5f);
    loc->Localization = {{"best", "Record"}, {"completed", "FAIT"}, {"level", "Niveau"}};
    // Assigning a table tells nobody, so the event is raised by hand, as a real load would raise
    // it.
    loc->OnLoadLanguage.Invoke();
    // With the newer layout on, one death fills both panels, so their captions can be compared
    // side by side.
    vm->UseNewEndLevelUI = true;
    DieNow();
    EXPECT_EQ(die->BestScoreText->GetText(), "Record: 0");
    EXPECT_EQ(die->CompleteAmountText->GetText(), "50% FAIT");
    EXPECT_EQ(die->LevelText->GetText(), "Niveau 5");
    // The revive panel's keys are fixed.
    EXPECT_EQ(revive->BestScoreText->GetText(), "Record: 0");
    EXPECT_EQ(revive->CompletedText->GetText(), "50% FAIT");
    EXPECT_EQ(revive->LevelText->GetText(), "Niveau 5");
    // A table without the keys leaves the captions empty.
    loc->Localization = nlohmann::json::object();
    loc->OnLoadLanguage.Invoke();
    // Closing without a revival restarts the run, which lets the next DieNow open the panel again
    // and read the emptied table.
    die->Close();
    DieNow();
    // The colon and the number belong to the format, so an empty caption still leaves them
    // standing.
    EXPECT_EQ(die->BestScoreText->GetText(), ": 0");
}

TEST_F(DiePanelTest, OpeningHidesTheRunPanelsAndClosingBringsThemBack) {
    StartAt(1, 0.2f);
    // Both panels must be open beforehand, or the closed checks after the death would prove
    // nothing.
    ASSERT_TRUE(score->IsOpened());
    ASSERT_TRUE(progress->IsOpened());
    DieNow();
    EXPECT_TRUE(die->IsOpened());
    EXPECT_TRUE(score->IsClosed());
    EXPECT_TRUE(progress->IsClosed());
    die->Close();
    EXPECT_TRUE(score->IsOpened());
    EXPECT_TRUE(progress->IsOpened());
}

TEST_F(DiePanelTest, CountdownDrainsTheTimerOverFourSecondsOfGameTimeThenHidesTheOffer) {
    StartAt(30, 0.1f);  // level 30 runs at full speed
    // Half speed tells game time from real time: a countdown on real time would already be empty
    // at the first check below.
    Time::timeScale = 0.5f;
    DieNow();
    ASSERT_TRUE(die->ReviveButton->ActiveSelf());
    EXPECT_EQ(timer->FillAmount(), 1.0f);
    StepFrames(240);  // 4 s of real time, 2 s of game time
    EXPECT_NEAR(timer->FillAmount(), 0.5f, 0.01f);
    EXPECT_TRUE(die->ReviveButton->ActiveSelf());
    // 490 frames in all are about 8.2 s of real time and 4.1 s of game time, just past the
    // four-second offer.
    StepFrames(250);
    EXPECT_FALSE(die->ReviveButton->ActiveSelf());
    // The run waits for the player: the panel stays until it is closed.
    EXPECT_TRUE(die->IsOpened());
    EXPECT_EQ(gm->State, GameState::Paused);
}

TEST_F(DiePanelTest, WithoutAVideoTheOfferStaysHiddenAndClosingRestartsWithTheInterstitialCheck) {
    StartAt(3, 0.4f, 9);
    // Availability is set before the death, because that is when the panel decides whether to
    // offer the revival.
    PublisherSdk::SetAdAvailability(AdAvailability::Never);
    DieNow();
    EXPECT_FALSE(die->ReviveButton->ActiveSelf());
    StepFrames(300);
    EXPECT_EQ(die->TimerFill(), 1.0f);  // no countdown without the offer
    EXPECT_EQ(timer->FillAmount(), 1.0f);
    // Giving up drops the score and the level's progress but keeps the level number, and the start
    // panel comes back.
    die->Close();
    EXPECT_EQ(gm->State, GameState::Playing);
    EXPECT_EQ(sm->Score(), 0);
    EXPECT_EQ(lm->Level(), 3);
    EXPECT_EQ(lm->GetCurrentProgress(), 0.0f);
    EXPECT_TRUE(start->IsOpened());
    EXPECT_EQ(SdkRecorder::Count("GameFinished"), 1u);
}

TEST_F(DiePanelTest, SkippedRevivalVideoRestartsAfterTheInterstitialCheck) {
    StartAt(3, 0.4f, 9);
    PublisherSdk::SetRewardedOutcome(false);
    // With these values the pass with threshold 0 shows no interstitial, so the one shown in the
    // other pass can be put down to the death count.
    ads->adImmunity = false;
    ads->numberOfGamesBeforeInterstitial = -1;
    ads->timeBetweenInterstitials = 1000;
    // Every death releases an interstitial (a threshold of 1), or none does (no threshold).
    for (int threshold : {1, 0}) {
        SCOPED_TRACE(threshold);
        ads->numberOfDeathsBeforeInterstitial = threshold;
        // Set again in each pass, so both start from the same time whatever an interstitial in the
        // first pass did to it.
        ads->nextInterstitialTime = 1000.0f;
        sm->IncreaseScore(4);
        DieNow();
        // Counted after the death and before the click, so the difference holds just what the
        // skipped video leads to.
        const size_t before = SdkRecorder::Count("ShowInterstitial");
        die->OnReviceButtonClick();
        EXPECT_TRUE(die->IsClosed());
        EXPECT_EQ(SdkRecorder::Count("ShowInterstitial") - before, threshold == 1 ? 1u : 0u);
        EXPECT_FALSE(vm->IsDead);
        EXPECT_EQ(sm->Score(), 0);
        EXPECT_EQ(gm->State, GameState::Playing);
        EXPECT_TRUE(start->IsOpened());
        // Closed again so that the next pass has to reopen it for its own check to hold.
        start->Close();
    }
}

TEST_F(DiePanelTest, WatchedVideoRevivesAndALateAnswerCannotReviveTheNextRun) {
    StartAt(3, 0.4f, 9);
    int revivals = 0;
    vm->OnRevive.Add([&] { ++revivals; });
    DieNow();
    // The answer is delivered by hand instead of through the button, so the test decides when it
    // arrives: first while the player is dead, later after a restart.
    die->OnRewardComplete(true);
    EXPECT_EQ(revivals, 1);
    EXPECT_FALSE(die->ShouldRestartGame());
    EXPECT_TRUE(die->IsClosed());
    EXPECT_EQ(sm->Score(), 9);
    EXPECT_EQ(gm->State, GameState::Playing);
    EXPECT_TRUE(score->IsOpened());
    // A second death that the player gives up on; a video answering afterwards changes nothing.
    DieNow();
    die->Close();
    // This is the state that matters for the late answer: the run has restarted, so a watched
    // video must neither revive nor touch the new run's score.
    ASSERT_FALSE(vm->IsDead);
    die->OnRewardComplete(true);
    EXPECT_EQ(revivals, 1);
    EXPECT_EQ(sm->Score(), 0);
}

TEST_F(DiePanelTest, NewerLayoutHidesTheClassicContentAndShowsTheRevivePanel) {
    StartAt(6, 0.3f);
    vm->UseNewEndLevelUI = true;
    DieNow();
    EXPECT_FALSE(content->ActiveSelf());
    EXPECT_TRUE(revive->IsOpened());
    EXPECT_TRUE(reviveButton->Interactable());
    EXPECT_EQ(revive->LevelText->GetText(), "Level 6");
    EXPECT_EQ(revive->CompletedText->GetText(), "30% COMPLETED");
    // The shine and the grey-out are switched in the panel's update, so they can be read only
    // after a frame.
    StepFrames(1);
    EXPECT_TRUE(revive->Shine->ActiveSelf());
    EXPECT_FALSE(revive->GreyOutImage->ActiveSelf());
    // The revive panel's video is the death panel's to answer.
    int revivals = 0;
    vm->OnRevive.Add([&] { ++revivals; });
    revive->OnReviveButtonClick();
    EXPECT_EQ(revivals, 1);
    EXPECT_TRUE(die->IsClosed());
    EXPECT_TRUE(revive->IsClosed());
    // Back to the classic layout: the content shows again and the revive panel stays away.
    vm->UseNewEndLevelUI = false;
    DieNow();
    EXPECT_TRUE(content->ActiveSelf());
    EXPECT_TRUE(revive->IsClosed());
}

TEST_F(DiePanelTest, RevivePanelGreysOutWhenTheOfferRunsOutOrThereIsNoVideo) {
    StartAt(30, 0.3f);
    vm->UseNewEndLevelUI = true;
    DieNow();
    // 245 frames: four seconds at 60 a second, and five more to be past the end.
    StepFrames(60 * 4 + 5);
    EXPECT_FALSE(reviveButton->Interactable());
    // One more frame lets the shine and the grey-out follow the button, which has just been
    // disabled.
    StepFrames(1);
    EXPECT_FALSE(revive->Shine->ActiveSelf());
    EXPECT_TRUE(revive->GreyOutImage->ActiveSelf());
    // Restarts the run and, through the handler wired in Build, closes the revive panel, so the
    // second half begins with a fresh death.
    die->Close();

    PublisherSdk::SetAdAvailability(AdAvailability::Never);
    Log::ClearRecent();
    DieNow();
    EXPECT_FALSE(reviveButton->Interactable());
    // Half a second would take a running countdown down to about 0.875, so a fill of exactly 1
    // shows that none was started.
    StepFrames(30);
    EXPECT_EQ(revive->TimerFill(), 1.0f);
    EXPECT_TRUE(revive->GreyOutImage->ActiveSelf());
}

}  // namespace
}  // namespace vornak
