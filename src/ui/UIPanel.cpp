/*
 * Gives panels a default sound switch and leaderboard button. Opening the panel and toggling the
 * sound both end in ShowMuteState, which sets the button from the music's mute state. A panel that
 * overrides OnOpen without calling this one has to refresh the button itself.
 */
#include "ui/UIPanel.h"

#include "experiments/LeaderboardManager.h"
#include "platform/core/Log.h"
#include "presentation/AudioManager.h"
#include "ui/ToggleButtonBehaviour.h"

namespace vornak {

void UIPanel::OnOpen() {
    ShowMuteState();
}

void UIPanel::TurnOnOffMusic() {
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    audio->ToggleMute(AudioManager::AudioType::Music);
    audio->ToggleMute(AudioManager::AudioType::SFX);
    ShowMuteState();
}

void UIPanel::OpenGameCenter() {
    engine::Log::Info("Call OpenGameCenter");
    if (LeaderboardManager* lb = LeaderboardManager::Instance()) lb->ShowLeaderboard();
}

void UIPanel::ShowMuteState() {
    // Most panels have no sound switch; they should not make an audio manager by asking.
    ToggleButtonBehaviour* button = AudioButton.Get();
    if (!button) return;
    if (AudioManager* audio = AudioManager::Instance()) button->SetToggle(audio->MusicMuted());
}

}  // namespace vornak
