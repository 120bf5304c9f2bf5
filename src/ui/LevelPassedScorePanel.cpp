/*
 * Writes the two scores when it opens and may lay the forced shop offer over them. It neither
 * closes itself nor changes the level: the next button hands that to LevelPassedInfoPanel, whose
 * guard covers repeated presses.
 */
#include "ui/LevelPassedScorePanel.h"

#include "platform/ui/Text.h"
#include "ui/LevelEndTexts.h"
#include "ui/LevelPassedInfoPanel.h"
#include "ui/LocalizationManager.h"

#include "shop/ForceShopPanel.h"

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
    // Only the best score carries a localised caption; ScoreText is a bare number and keeps its
    // font.
    levelend::UseLocalisedFont(BestScoreText);
}

// Level 7 leaves a remainder of 2 when divided by 5 and brings the shop offer, while level 10
// leaves 0 and does not.
void LevelPassedScorePanel::OnOpen() {
    levelend::Write(ScoreText, levelend::ScoreText());
    levelend::Write(BestScoreText, levelend::BestScoreText(bestText));
    // The forced shop offer belongs to the shop; a scene without it simply goes without.
    if (OffersShopAt(levelend::CurrentLevel())) engine::PanelManager::Open<ForceShopPanel>(this);
}

void LevelPassedScorePanel::OnNextClick() {
    // Without an info panel the press does nothing.
    if (LevelPassedInfoPanel* info = engine::PanelManager::Get<LevelPassedInfoPanel>())
        info->CloseShowInterstitialAndGoToNextLevel();
}

}  // namespace vornak
