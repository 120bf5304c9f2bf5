#pragma once
// The newer layout's level-passed screen: the level and "COMPLETED!", over the classic panel
// whose content then hides. It opens the diamonds panel when the level earned crystals, the
// level-passed score panel otherwise, and is the one way on to the next level for both.

#include <string>

#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace vornak::engine {
class Text;
}

namespace vornak {

class LocalizationManager;

class LevelPassedInfoPanel : public UIPanel {
public:
    // Scene references.
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Text> CompletedText;

    std::string completedText = "COMPLETED";
    std::string levelText = "Level";
    std::string TextFieldCompleted;
    std::string TextFieldLevel;

    void Awake() override;
    void OnDestroy() override;

    void OnOpen() override;

    void LoadText();
    // Leaves the level-passed screens for the next level. Only a showing info panel does so,
    // so a second press (or a press after it has gone) cannot skip a level.
    void CloseShowInterstitialAndGoToNextLevel();

private:
    engine::Ref<LocalizationManager> localization;
};

}  // namespace vornak
