#pragma once
// The newer layout's revival offer, shown over the death panel (whose content then hides). Its
// button stays live while a rewarded video is available and the 4-second timer runs; the video's
// outcome is the death panel's to handle.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace vornak::engine {
class Button;
class Image;
class Text;
}  // namespace vornak::engine

namespace vornak {

class LocalizationManager;

class RevivePanel : public UIPanel {
public:
    // The panel's captions always come from these keys.
    static constexpr const char* BEST_KEY = "best";
    static constexpr const char* COMPLETED_KEY = "completed";
    static constexpr const char* LEVEL_KEY = "level";

    // Scene references.
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Text> CompletedText;
    engine::Ref<engine::Text> ScoreText;
    engine::Ref<engine::Text> BestScoreText;
    engine::Ref<engine::Button> ReviveButton;
    engine::Ref<engine::Image> TimerImage;
    // Shown while the offer is live, and the grey cover shown once it is not.
    engine::Ref<engine::GameObject> Shine;
    engine::Ref<engine::GameObject> GreyOutImage;
    // The button's own picture; the panel leaves it to the scene.
    engine::Ref<engine::Image> ActualButtonImage;

    std::string bestText = "Best";
    std::string completedText = "COMPLETED";
    std::string levelText = "Level";

    float TimerFill() const { return timerFill; }

    void Awake() override;
    void OnDestroy() override;

    void OnOpen() override;
    void PanelUpdate() override;

    void LoadText();
    void OnReviveButtonClick();

private:
    float timerFill = 1.0f;
    engine::Ref<LocalizationManager> localization;
};

}  // namespace vornak
