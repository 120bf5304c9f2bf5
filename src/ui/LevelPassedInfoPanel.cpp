/*
 * Names the level just passed and then picks the panel that follows: waiting crystals lead to
 * DiamondsPanel, none to LevelPassedScorePanel. The captions arrive through the language event
 * joined in Awake and are only stored, so a new language shows from the next opening on. Both
 * follow-up panels hang on this one, which holds the single step that changes the level.
 */
#include "ui/LevelPassedInfoPanel.h"

#include "core/VornakManager.h"
#include "experiments/AdsManager.h"
#include "platform/ui/Text.h"
#include "ui/DiamondsPanel.h"
#include "ui/LevelEndTexts.h"
#include "ui/LevelPassedPanel.h"
#include "ui/LevelPassedScorePanel.h"
#include "ui/LevelProgressPanel.h"
#include "ui/LocalizationManager.h"
#include "ui/ScorePanel.h"
#include "ui/StartPanel.h"

namespace vornak {

void LevelPassedInfoPanel::Awake() {
    if (LocalizationManager* loc = LocalizationManager::Instance()) {
        loc->OnLoadLanguage.Add<&LevelPassedInfoPanel::LoadText>(this);
        localization = loc;
    }
}

void LevelPassedInfoPanel::OnDestroy() {
    // The reference kept from Awake leads back to the manager that took the handler; if that
    // manager is gone, there is nothing to remove.
    if (LocalizationManager* loc = localization.Get())
        loc->OnLoadLanguage.Remove<&LevelPassedInfoPanel::LoadText>(this);
}

void LevelPassedInfoPanel::LoadText() {
    LocalizationManager* loc = localization.Get();
    if (!loc) return;
    completedText = loc->GetText(TextFieldCompleted);
    levelText = loc->GetText(TextFieldLevel);
    for (const engine::Ref<engine::Text>* t : {&LevelText, &CompletedText}) levelend::UseLocalisedFont(*t);
}

void LevelPassedInfoPanel::OnOpen() {
    std::string level = levelText;
    // With the default caption, level 7 gives "Level: 7", with a colon that levelend::LevelText
    // does not write.
    level += ": ";
    level += std::to_string(levelend::CurrentLevel());
    levelend::Write(LevelText, level);
    levelend::Write(CompletedText, completedText + "!");
    if (levelend::DiamondsToAdd() > 0)
        engine::PanelManager::Open<DiamondsPanel>(this);
    else
        engine::PanelManager::Open<LevelPassedScorePanel>(this);
    engine::PanelManager::Close<LevelProgressPanel>();
    engine::PanelManager::Close<ScorePanel>();
}

void LevelPassedInfoPanel::CloseShowInterstitialAndGoToNextLevel() {
    // Closing, waiting to close, or already closed: the way on has been taken.
    if (!IsOpenOrOpening()) return;
    Close();
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialAfterWin();
    if (VornakManager* vm = VornakManager::Instance()) vm->GoToNextLevel();
    // Closing the classic panel runs its OnClose, which asks for the progress and score panels as
    // well.
    engine::PanelManager::Close<LevelPassedPanel>();
    engine::PanelManager::Open<StartPanel>();
    engine::PanelManager::Open<LevelProgressPanel>();
    engine::PanelManager::Open<ScorePanel>();
}

}  // namespace vornak
