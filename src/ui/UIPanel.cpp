#include "ui/UIPanel.h"

#include "platform/core/Log.h"
#include "presentation/AudioManager.h"

namespace vornak {

void UIPanel::TurnOnOffMusic() {
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    audio->ToggleMute(AudioManager::AudioType::Music);
    audio->ToggleMute(AudioManager::AudioType::SFX);
}

void UIPanel::OpenGameCenter() {
    engine::Log::Info("Call OpenGameCenter");
}

}  // namespace vornak
