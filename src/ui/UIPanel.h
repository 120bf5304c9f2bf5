#pragma once
// The game's panels derive from UIPanel, on top of the panel package's Panel. Its creation,
// enable and disable handling is the package's (subclasses that say so run it first, then
// their own); the package opens, closes and updates a panel also when a subclass skips it.
//
// A plain UIPanel in the scene is also the small in-play panel with the sound switch and the
// leaderboard button: its handlers below are what those buttons call.

#include "platform/core/Object.h"
#include "platform/panels/Panel.h"
#include "platform/panels/PanelManager.h"

namespace vornak {

class ToggleButtonBehaviour;

class UIPanel : public engine::Panel {
public:
    // Finds a panel of the current scene by type.
    template <typename T>
    static T* Find() {
        return engine::PanelManager::Get<T>();
    }

    // Scene reference of the small panel: the sound switch, showing whether sound is off.
    engine::Ref<ToggleButtonBehaviour> AudioButton;

    // Shows the music-muted state on AudioButton.
    void OnOpen() override;

    // The sound switch: toggles the mute of the music and then of the effects.
    void TurnOnOffMusic();
    // The leaderboard button.
    void OpenGameCenter();

private:
    void ShowMuteState();
};

}  // namespace vornak
