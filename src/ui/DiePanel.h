#pragma once
// Opens at death. While a rewarded video is available it offers a revival for 4 seconds of
// game time; a watched video revives the run, anything else restarts the level when the panel
// closes (after the ad pacing's interstitial check). The texts join with the interface toolkit.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace vornak {

class DiePanel : public UIPanel {
public:
    // Scene references.
    engine::Ref<engine::GameObject> ReviveButton;
    // The classic layout; hidden with the newer end-of-level interface.
    engine::Ref<engine::GameObject> Content;

    // The revival countdown, 1 when the panel opens and 0 when the offer has run out (the
    // radial fill of the timer image).
    float TimerFill() const { return timerFill; }
    bool ShouldRestartGame() const { return shouldRestartGame; }

    void OnOpen() override;
    void OnClose() override;
    void PanelUpdate() override;

    // Bound to the revive button.
    void OnReviceButtonClick();
    void OnRewardComplete(bool complete);

private:
    bool shouldRestartGame = false;
    float timerFill = 1.0f;
};

}  // namespace vornak
