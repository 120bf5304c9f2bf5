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
    ToggleButtonBehaviour* button = AudioButton.Get();
    AudioManager* audio = AudioManager::Instance();
    if (button && audio) button->SetToggle(audio->MusicMuted());
}

}  // namespace vornak
