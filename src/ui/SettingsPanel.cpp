/*
 * Keeps the settings screen's two switches in step with what lies behind them: the audio manager
 * for sound, the store for vibration. Opening the panel refreshes both, and a tap on the sound
 * switch changes the manager first and then redraws the button from it.
 */
#include "ui/SettingsPanel.h"

#include "experiments/LeaderboardManager.h"
#include "platform/sdk/PublisherSdk.h"
#include "presentation/AudioManager.h"
#include "ui/SettingsToggleBehaviour.h"
#include "ui/ToggleButtonBehaviour.h"

namespace vornak {

void SettingsPanel::ShowAudioState() {
    AudioManager* audio = AudioManager::Instance();
    ToggleButtonBehaviour* button = AudioButton.Get();
    if (audio && button) button->SetToggle(audio->MusicMuted());
}

void SettingsPanel::OnOpen() {
    ShowAudioState();
    if (SettingsToggleBehaviour* vibration = VibrationToggle.Get()) vibration->ReloadFromStore();
}

void SettingsPanel::TurnOnOffMusic() {
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->ToggleMute(AudioManager::AudioType::Music);
        audio->ToggleMute(AudioManager::AudioType::SFX);
    }
    // Read back from the manager rather than flipped here; the button follows the music's mute
    // alone.
    ShowAudioState();
}

void SettingsPanel::OpenGameCenter() {
    if (LeaderboardManager* leaderboard = LeaderboardManager::Instance()) leaderboard->ShowLeaderboard();
}

void SettingsPanel::openPrivacy() {
    engine::PublisherSdk::ShowPrivacySettings();
}

}  // namespace vornak
