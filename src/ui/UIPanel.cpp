#include "ui/UIPanel.h"

#include "platform/core/Log.h"
#include "presentation/AudioManager.h"
#include "ui/ToggleButtonBehaviour.h"

#if __has_include("experiments/LeaderboardManager.h")
#include "experiments/LeaderboardManager.h"
#define VORNAK_HAS_LEADERBOARD 1
#endif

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
#ifdef VORNAK_HAS_LEADERBOARD
    if (LeaderboardManager* lb = LeaderboardManager::Instance()) lb->ShowLeaderboard();
#endif
}

void UIPanel::ShowMuteState() {
    ToggleButtonBehaviour* button = AudioButton.Get();
    AudioManager* audio = AudioManager::Instance();
    if (button && audio) button->SetToggle(audio->MusicMuted());
}

}  // namespace vornak
