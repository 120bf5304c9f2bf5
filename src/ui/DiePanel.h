#pragma once
// Opens at death. While a rewarded video is available it offers a revival for 4 seconds of
// game time; a watched video revives the run, anything else restarts the level when the panel
// closes (after the ad pacing's interstitial check). With the newer end-of-level interface the
// classic content hides and the revive panel shows over it.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace vornak::engine {
class Image;
class Text;
}  // namespace vornak::engine

namespace vornak {

class LocalizationManager;

class DiePanel : public UIPanel {
public:
    // Scene references.
    engine::Ref<engine::Text> BestScoreText;
    engine::Ref<engine::Text> ScoreText;
    engine::Ref<engine::Text> CompleteAmountText;
    engine::Ref<engine::Text> LevelText;
    // Radial fill: the revival offer running out.
    engine::Ref<engine::Image> TimerImage;
    engine::Ref<engine::GameObject> ReviveButton;
    // The classic layout; hidden with the newer end-of-level interface.
    engine::Ref<engine::GameObject> Content;

    // Captions, replaced by the localised texts of the keys below when a language loads.
    std::string bestText = "Best";
    std::string completedText = "COMPLETED";
    std::string levelText = "Level";
    std::string TextFieldBest;
    std::string TextFieldCompleted;
    std::string TextFieldLevel;

    // The revival countdown, 1 when the panel opens and 0 when the offer has run out (what the
    // timer image shows).
    float TimerFill() const { return timerFill; }
    bool ShouldRestartGame() const { return shouldRestartGame; }

    // Only subscribes the captions to the language; the panel base's creation handling is not
    // needed (the package sets the panel up on its own).
    void Awake() override;
    void OnDestroy() override;

    void OnOpen() override;
    void OnClose() override;
    void PanelUpdate() override;

    void LoadText();
    // Bound to the revive button (also the revive panel's video ends here).
    void OnReviceButtonClick();
    void OnRewardComplete(bool complete);

private:
    bool shouldRestartGame = false;
    float timerFill = 1.0f;
    engine::Ref<LocalizationManager> localization;
};

}  // namespace vornak
