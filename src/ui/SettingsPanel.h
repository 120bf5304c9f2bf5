#pragma once
// The settings screen: the sound switch, the vibration switch, the leaderboard (game service)
// button and the privacy settings button.

#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace vornak {

class SettingsToggleBehaviour;
class ToggleButtonBehaviour;

class SettingsPanel : public UIPanel {
public:
    // Scene references.
    engine::Ref<ToggleButtonBehaviour> AudioButton;
    // The vibration switch; it is re-read from the store when the panel opens, since another
    // control of the same setting may have changed it meanwhile.
    engine::Ref<SettingsToggleBehaviour> VibrationToggle;

    void OnOpen() override;

    // Toggles the mute of the music and then of the effects.
    void TurnOnOffMusic();
    void OpenGameCenter();
    void openPrivacy();

private:
    void ShowAudioState();
};

}  // namespace vornak
