#pragma once
// Opens 1 s after the finish: banks the crystals of the level, offers to double them for a
// rewarded video during a 4-second countdown, and moves the player on to the next level when
// it is left. The texts and fades join with the interface toolkit.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace vornak {

class LevelPassedPanel : public UIPanel {
public:
    // Scene references.
    engine::Ref<engine::GameObject> DiamondX2Button;
    // Its visibility drives the countdown.
    engine::Ref<engine::GameObject> DoubleDiamondsButton;
    engine::Ref<engine::GameObject> Content;
    // Switches set by experiments.
    bool SpinningWheel = false;
    // No behaviour of this panel reads it.
    bool AddDiamondToScore = true;

    int DiamondsToAdd() const;
    float TimerFill() const { return timerFill; }
    // What the crystals text shows.
    int DiamondsShown() const { return diamondsShown; }

    void OnOpen() override;
    void OnClose() override;
    void PanelUpdate() override;

    void AddDiamonds();
    void OnClickDiamondX2Button();
    void OnRewardComplete(bool complete);
    // Bound to the close button.
    void OnCloseClick();

private:
    bool startedClosing = false;
    float timerFill = 1.0f;
    int diamondsShown = 0;
};

}  // namespace vornak
