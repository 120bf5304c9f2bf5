/*
 * Runs the time between a death and the next run. OnOpen swaps the in-play panels for this one and
 * fills in the texts, PanelUpdate counts the revival offer down, and the video's result arrives in
 * OnRewardComplete. The restart is decided in OnClose from shouldRestartGame, so each way of
 * closing the panel goes through the same check.
 */
#include "ui/DiePanel.h"

#include "core/VornakManager.h"
#include "experiments/AdsManager.h"
#include "platform/core/Time.h"
#include "ui/LevelEndTexts.h"
#include "ui/LevelProgressPanel.h"
#include "ui/LocalizationManager.h"
#include "ui/RevivePanel.h"
#include "ui/ScorePanel.h"

namespace vornak {

void DiePanel::Awake() {
    if (LocalizationManager* loc = LocalizationManager::Instance()) {
        loc->OnLoadLanguage.Add<&DiePanel::LoadText>(this);
        // Kept so that OnDestroy unsubscribes from the same manager it subscribed to.
        localization = loc;
    }
}

void DiePanel::OnDestroy() {
    if (LocalizationManager* loc = localization.Get()) loc->OnLoadLanguage.Remove<&DiePanel::LoadText>(this);
}

// Refreshes the stored captions and the fonts; the visible texts take the new captions at the next
// OnOpen.
void DiePanel::LoadText() {
    LocalizationManager* loc = localization.Get();
    if (!loc) return;
    bestText = loc->GetText(TextFieldBest);
    completedText = loc->GetText(TextFieldCompleted);
    levelText = loc->GetText(TextFieldLevel);
    for (const engine::Ref<engine::Text>* t : {&BestScoreText, &CompleteAmountText, &LevelText})
        levelend::UseLocalisedFont(*t);
}

void DiePanel::OnOpen() {
    engine::PanelManager::Close<LevelProgressPanel>();
    engine::PanelManager::Close<ScorePanel>();
    VornakManager* vm = VornakManager::Instance();
    const bool newUI = vm && vm->UseNewEndLevelUI;
    if (newUI) engine::PanelManager::Open<RevivePanel>(this);
    if (engine::GameObject* content = Content.Get()) content->SetActive(!newUI);
    // Restarting is the default; a completed video is what clears it.
    shouldRestartGame = true;
    if (levelend::RewardedVideoAvailable())
        if (engine::GameObject* button = ReviveButton.Get()) button->SetActive(true);
    timerFill = 1.0f;
    levelend::SetFill(TimerImage, timerFill);
    levelend::Write(BestScoreText, levelend::BestScoreText(bestText));
    levelend::Write(ScoreText, levelend::ScoreText());
    levelend::Write(CompleteAmountText, levelend::CompletedText(completedText));
    levelend::Write(LevelText, levelend::LevelText(levelText));
}

void DiePanel::PanelUpdate() {
    engine::GameObject* button = ReviveButton.Get();
    // An inactive button halts the countdown, so the fill stays where it was.
    if (!button || !button->ActiveSelf()) return;
    if (timerFill > 0.0f) {
        // A quarter per second: after one second the fill is 0.75. The update that takes it to
        // zero or below still draws it, and the button is hidden on the following one.
        timerFill -= 0.25f * engine::Time::deltaTime;
        levelend::SetFill(TimerImage, timerFill);
    } else {
        button->SetActive(false);
    }
}

void DiePanel::OnReviceButtonClick() {
    engine::Ref<DiePanel> self(this);
    levelend::ShowRewardedVideo([self](bool complete) {
        if (DiePanel* p = self.Get()) p->OnRewardComplete(complete);
    });
}

void DiePanel::OnRewardComplete(bool complete) {
    // A video that reports back after the panel was left (the level has restarted by then)
    // must not revive the new run.
    if (!IsOpenOrOpening()) return;
    if (complete) {
        if (VornakManager* vm = VornakManager::Instance()) vm->Revive();
        // Must be cleared before Close(), since OnClose reads it and would otherwise restart the
        // run just revived. A video that was not completed leaves it set, so closing restarts the
        // level.
        shouldRestartGame = false;
    }
    Close();
}

void DiePanel::OnClose() {
    if (shouldRestartGame) {
        AdsManager* ads = AdsManager::Instance();
        if (ads && ads->CanShowInterstitialAfterDeath()) ads->ShowInterstitial();
        if (VornakManager* vm = VornakManager::Instance()) vm->RestartGame();
    }
    // Both panels closed in OnOpen come back, whether the run was revived or restarted.
    engine::PanelManager::Open<LevelProgressPanel>();
    engine::PanelManager::Open<ScorePanel>();
}

}  // namespace vornak
