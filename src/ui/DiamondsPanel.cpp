/*
 * Pays out the level's crystals on opening and pays them a second time when a rewarded video
 * completes. The pending amount stays in the manager in between, because the doubled caption is
 * worked out from it, and is cleared on closing.
 */
#include "ui/DiamondsPanel.h"

#include <string>

#include "core/DiamondsManager.h"
#include "platform/ui/Text.h"
#include "ui/LevelEndTexts.h"
#include "ui/LevelPassedInfoPanel.h"

namespace vornak {

void DiamondsPanel::OnOpen() {
    levelend::Write(DiamondsAmountText, std::to_string(levelend::DiamondsToAdd()));
    if (DiamondsManager* dm = DiamondsManager::Instance()) dm->AddDiamonds();
    if (levelend::RewardedVideoAvailable())
        if (engine::GameObject* button = RVButton.Get()) button->SetActive(true);
}

void DiamondsPanel::OnRVClick() {
    // The video may report after the panel is gone, so the callback holds a Ref and checks it
    // instead of capturing `this`.
    engine::Ref<DiamondsPanel> self(this);
    levelend::ShowRewardedVideo([self](bool complete) {
        if (DiamondsPanel* p = self.Get()) p->OnRewardComplete(complete);
    });
}

void DiamondsPanel::OnRewardComplete(bool complete) {
    if (engine::GameObject* button = RVButton.Get()) button->SetActive(false);
    if (!complete) return;
    if (DiamondsManager* dm = DiamondsManager::Instance()) dm->AddDiamonds();
    // OnOpen already paid once, hence the doubled total: 15 pending crystals now read 30.
    levelend::Write(DiamondsAmountText, std::to_string(2 * levelend::DiamondsToAdd()));
}

void DiamondsPanel::OnNextClick() {
    if (LevelPassedInfoPanel* info = engine::PanelManager::Get<LevelPassedInfoPanel>())
        info->CloseShowInterstitialAndGoToNextLevel();
}

void DiamondsPanel::OnClose() {
    if (DiamondsManager* dm = DiamondsManager::Instance()) dm->DiamondsToAdd = 0;
}

}  // namespace vornak
