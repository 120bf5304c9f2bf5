/*
 * Opening refills the timer, writes the captions and makes the button interactable only if a
 * rewarded video is available. PanelUpdate then drains the timer while the button stays
 * interactable, and the button's state selects between the shine and the grey cover. Words fetched
 * by LoadText reach the captions at the next OnOpen.
 */
#include "ui/RevivePanel.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "ui/DiePanel.h"
#include "ui/LevelEndTexts.h"
#include "ui/LocalizationManager.h"

namespace vornak {

void RevivePanel::Awake() {
    if (LocalizationManager* loc = LocalizationManager::Instance()) {
        loc->OnLoadLanguage.Add<&RevivePanel::LoadText>(this);
        // Kept so that OnDestroy unsubscribes from the same manager that was subscribed to.
        localization = loc;
    }
}

void RevivePanel::OnDestroy() {
    if (LocalizationManager* loc = localization.Get())
        loc->OnLoadLanguage.Remove<&RevivePanel::LoadText>(this);
}

void RevivePanel::LoadText() {
    LocalizationManager* loc = localization.Get();
    if (!loc) return;
    bestText = loc->GetText(BEST_KEY);
    completedText = loc->GetText(COMPLETED_KEY);
    levelText = loc->GetText(LEVEL_KEY);
    for (const engine::Ref<engine::Text>* t : {&BestScoreText, &CompletedText, &LevelText})
        levelend::UseLocalisedFont(*t);
}

void RevivePanel::OnOpen() {
    const bool available = levelend::RewardedVideoAvailable();
    engine::Log::Debugf("Revive panel: rewarded video available: {}", available ? "True" : "False");
    if (engine::Button* button = ReviveButton.Get()) button->SetInteractable(available);
    timerFill = 1.0f;
    levelend::SetFill(TimerImage, timerFill);
    levelend::Write(BestScoreText, levelend::BestScoreText(bestText));
    levelend::Write(ScoreText, levelend::ScoreText());
    levelend::Write(CompletedText, levelend::CompletedText(completedText));
    levelend::Write(LevelText, levelend::LevelText(levelText));
}

void RevivePanel::PanelUpdate() {
    engine::Button* button = ReviveButton.Get();
    if (!button) return;
    if (button->Interactable()) {
        if (timerFill > 0.0f) {
            // A quarter of the fill goes per second: at a deltaTime of 0.02 each frame removes
            // 0.005, so a full timer lasts about 200 frames.
            timerFill -= 0.25f * engine::Time::deltaTime;
            levelend::SetFill(TimerImage, timerFill);
            if (engine::GameObject* grey = GreyOutImage.Get()) grey->SetActive(false);
            if (engine::GameObject* shine = Shine.Get()) shine->SetActive(true);
        } else {
            // The grey cover appears on the next PanelUpdate, which finds the button disabled and
            // takes the other branch.
            button->SetInteractable(false);
        }
    } else {
        if (engine::GameObject* shine = Shine.Get()) shine->SetActive(false);
        if (engine::GameObject* grey = GreyOutImage.Get()) grey->SetActive(true);
    }
}

void RevivePanel::OnReviveButtonClick() {
    DiePanel* die = engine::PanelManager::Get<DiePanel>();
    if (!die) return;
    // The callback captures a reference and looks the death panel up again when the video reports,
    // so a panel gone by then is skipped.
    engine::Ref<DiePanel> target(die);
    levelend::ShowRewardedVideo([target](bool complete) {
        if (DiePanel* p = target.Get()) p->OnRewardComplete(complete);
    });
}

}  // namespace vornak
