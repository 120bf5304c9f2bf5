#include "ui/DiePanel.h"

#include "core/VornakManager.h"
#include "experiments/AdsManager.h"
#include "platform/core/Time.h"
#include "platform/sdk/PublisherSdk.h"
#include "ui/ScorePanel.h"

namespace vornak {

void DiePanel::OnOpen() {
    engine::PanelManager::Close<ScorePanel>();
    VornakManager* vm = VornakManager::Instance();
    const bool newUI = vm && vm->UseNewEndLevelUI;
    if (engine::GameObject* content = Content.Get()) content->SetActive(!newUI);
    shouldRestartGame = true;
    if (engine::PublisherSdk::IsRewardedVideoAvailable())
        if (engine::GameObject* button = ReviveButton.Get()) button->SetActive(true);
    timerFill = 1.0f;
}

void DiePanel::PanelUpdate() {
    engine::GameObject* button = ReviveButton.Get();
    if (!button || !button->ActiveSelf()) return;
    if (timerFill > 0.0f)
        timerFill -= 0.25f * engine::Time::deltaTime;
    else
        button->SetActive(false);
}

void DiePanel::OnReviceButtonClick() {
    engine::Ref<DiePanel> self(this);
    auto done = [self](bool complete) {
        if (DiePanel* p = self.Get()) p->OnRewardComplete(complete);
    };
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewardedVideo(done);
    else
        done(false);
}

void DiePanel::OnRewardComplete(bool complete) {
    if (complete) {
        if (VornakManager* vm = VornakManager::Instance()) vm->Revive();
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
    engine::PanelManager::Open<ScorePanel>();
}

}  // namespace vornak
