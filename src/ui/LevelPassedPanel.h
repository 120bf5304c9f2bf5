#pragma once
// Opens 1 s after the finish: shows the level, the scores and the crystals of the level, banks
// them (or hands them to the spinning wheel), offers to double them for a rewarded video during
// a 4-second countdown, and moves the player on to the next level when it is left. With the
// newer end-of-level interface its content hides and the level-passed info panel takes over.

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

class LevelPassedPanel : public UIPanel {
public:
    static constexpr float DIAMONDS_FADE_DURATION = 0.3f;

    // Scene references.
    engine::Ref<engine::Text> BestScoreText;
    engine::Ref<engine::Text> ScoreText;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Text> DiamondsText;
    engine::Ref<engine::Image> DiamondsImage;
    // Doubles the crystals for a rewarded video.
    engine::Ref<engine::GameObject> DiamondX2Button;
    // Its visibility drives the countdown.
    engine::Ref<engine::GameObject> DoubleDiamondsButton;
    engine::Ref<engine::Image> TimerImage;
    engine::Ref<engine::GameObject> Content;
    // Kept for the scene; the panel's logic does not use them.
    engine::Ref<engine::Text> CompleteAmountText;
    engine::Ref<engine::GameObject> DiamondPrefab;

    // Switches set by experiments.
    // Hand the crystals to the spinning wheel, which banks them itself.
    bool SpinningWheel = false;
    // No behaviour of this panel reads it.
    bool AddDiamondToScore = true;

    // Captions, replaced by the localised texts of the keys below when a language loads.
    std::string bestText = "Best";
    std::string completedText = "COMPLETED";
    std::string levelText = "Level";
    std::string TextFieldBest;
    std::string TextFieldCompleted;
    std::string TextFieldLevel;

    int DiamondsToAdd() const;
    float TimerFill() const { return timerFill; }
    bool StartedClosing() const { return startedClosing; }

    void Awake() override;
    void OnDestroy() override;

    void OnOpen() override;
    void OnClose() override;
    void PanelUpdate() override;

    void LoadText();
    void AddDiamonds();
    void OnClickDiamondX2Button();
    void OnRewardComplete(bool complete);
    // Bound to the close button.
    void OnCloseClick();

private:
    // "Level 4 COMPLETED", built in place at every level's end (room made when the panel wakes).
    static constexpr size_t LEVEL_LINE_RESERVE = 96;
    std::string levelLine;
    void FadeDiamonds(float alpha);

    bool startedClosing = false;
    float timerFill = 1.0f;
    engine::Ref<LocalizationManager> localization;
};

}  // namespace vornak
