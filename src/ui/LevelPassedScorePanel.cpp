#include "ui/LevelPassedScorePanel.h"

#include "platform/ui/Text.h"
#include "ui/LevelEndTexts.h"
#include "ui/LevelPassedInfoPanel.h"
#include "ui/LocalizationManager.h"

#if __has_include("shop/ForceShopPanel.h")
#include "shop/ForceShopPanel.h"
#define VORNAK_HAS_FORCE_SHOP 1
#endif

namespace vornak {

void LevelPassedScorePanel::Awake() {
    if (LocalizationManager* loc = LocalizationManager::Instance()) {
        loc->OnLoadLanguage.Add<&LevelPassedScorePanel::LoadText>(this);
        localization = loc;
    }
}

void LevelPassedScorePanel::OnDestroy() {
    if (LocalizationManager* loc = localization.Get())
        loc->OnLoadLanguage.Remove<&LevelPassedScorePanel::LoadText>(this);
}

void LevelPassedScorePanel::LoadText() {
    LocalizationManager* loc = localization.Get();
    if (!loc) return;
    bestText = loc->GetText(TextFieldBest);
    levelend::UseLocalisedFont(BestScoreText);
}

void LevelPassedScorePanel::OnOpen() {
    levelend::Write(ScoreText, levelend::ScoreText());
    levelend::Write(BestScoreText, levelend::BestScoreText(bestText));
    if (OffersShopAt(levelend::CurrentLevel())) {
        // The forced shop offer belongs to the shop; a scene without it simply goes without.
#ifdef VORNAK_HAS_FORCE_SHOP
        engine::PanelManager::Open<ForceShopPanel>(this);
#endif
    }
}

void LevelPassedScorePanel::OnNextClick() {
    if (LevelPassedInfoPanel* info = engine::PanelManager::Get<LevelPassedInfoPanel>())
        info->CloseShowInterstitialAndGoToNextLevel();
}

}  // namespace vornak
