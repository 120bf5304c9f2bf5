#include "ui/LevelPassedPanel.h"

#include "core/DiamondsManager.h"
#include "core/VornakManager.h"
#include "experiments/AdsManager.h"
#include "platform/core/Time.h"
#include "platform/sdk/PublisherSdk.h"
#include "ui/ScorePanel.h"
#include "ui/StartPanel.h"

namespace vornak {

int LevelPassedPanel::DiamondsToAdd() const {
    DiamondsManager* dm = DiamondsManager::Instance();
    return dm ? dm->DiamondsToAdd : 0;
}

void LevelPassedPanel::OnOpen() {
    startedClosing = false;
    VornakManager* vm = VornakManager::Instance();
    const bool newUI = vm && vm->UseNewEndLevelUI;
    if (engine::GameObject* content = Content.Get()) content->SetActive(!newUI);
    engine::PanelManager::Close<ScorePanel>();
    timerFill = 1.0f;
    diamondsShown = DiamondsToAdd();
    AddDiamonds();
}

void LevelPassedPanel::AddDiamonds() {
    if (DiamondsToAdd() <= 0) return;
    if (DiamondsManager* dm = DiamondsManager::Instance()) dm->AddDiamonds();
    if (engine::PublisherSdk::IsRewardedVideoAvailable())
        if (engine::GameObject* button = DiamondX2Button.Get()) button->SetActive(true);
}

void LevelPassedPanel::OnClickDiamondX2Button() {
    engine::Ref<LevelPassedPanel> self(this);
    auto done = [self](bool complete) {
        if (LevelPassedPanel* p = self.Get()) p->OnRewardComplete(complete);
    };
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewardedVideo(done);
    else
        done(false);
}

void LevelPassedPanel::OnRewardComplete(bool complete) {
    if (engine::GameObject* button = DiamondX2Button.Get()) button->SetActive(false);
    if (!complete) return;
    if (DiamondsManager* dm = DiamondsManager::Instance()) dm->AddDiamonds();
    diamondsShown = 2 * DiamondsToAdd();
}

void LevelPassedPanel::PanelUpdate() {
    engine::GameObject* button = DoubleDiamondsButton.Get();
    if (!button || !button->ActiveSelf()) return;
    if (timerFill > 0.0f)
        timerFill -= 0.25f * engine::Time::deltaTime;
    else
        button->SetActive(false);
}

void LevelPassedPanel::OnCloseClick() {
    if (startedClosing) return;
    Close();
    if (DiamondsManager* dm = DiamondsManager::Instance()) dm->DiamondsToAdd = 0;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialAfterWin();
    if (VornakManager* vm = VornakManager::Instance()) vm->GoToNextLevel();
    engine::PanelManager::Open<StartPanel>();
    startedClosing = true;
}

void LevelPassedPanel::OnClose() {
    if (engine::GameObject* button = DiamondX2Button.Get()) button->SetActive(false);
    engine::PanelManager::Open<ScorePanel>();
}

}  // namespace vornak
