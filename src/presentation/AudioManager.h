#pragma once
// The game's one sound player. Every sound goes through PlayOneShot on one of two channels, each
// an audio source set in the scene (made here when the scene gives none): music and effects.
// Two throttles keep bursts in check: a playback too close to the previous one is dropped, and
// so is a clip that is still inside its own block. Both run on real time, so fever's slow motion
// does not stretch them. The mute flags are stored, so they survive a restart.
//
//   AudioManager::Instance()->PlayOneShot(clip, AudioManager::AudioType::SFX);

#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "presentation/AudioPack.h"

namespace vornak {

class AudioManager : public Singleton<AudioManager> {
public:
    static constexpr const char* TypeName = "AudioManager";
    static constexpr const char* MUSIC_MUTED_KEY = "MusicMuted";
    static constexpr const char* SFX_MUTED_KEY = "SFXMuted";

    enum class AudioType : int32_t { Music = 0, SFX = 1 };

    // Scene settings.
    engine::Ref<engine::AudioSource> musicAudioSource;
    engine::Ref<engine::AudioSource> sfxAudioSource;
    // Seconds of real time that must pass between any two playbacks.
    float allAudioMinTimeBetweenPlayback = 0.0f;
    // Seconds of real time during which the same clip cannot be played again.
    float oneAudioMinTimeBetweenPlayback = 0.0f;

    // Playback, subject to the throttles. A muted channel still plays (silently) and still
    // counts for the throttles. A null clip or an unknown type does nothing.
    void PlayOneShot(const engine::AudioClipPtr& audioClip, AudioType audioType, float volumeScale);
    // At the current volume of the channel's source.
    void PlayOneShot(const engine::AudioClipPtr& audioClip, AudioType audioType);
    void PlayOneShotMusic(const engine::AudioClipPtr& audioClip);
    void PlayOneShotSFX(const engine::AudioClipPtr& audioClip);

    // Other values of the type do nothing.
    void Mute(AudioType audioType);
    void UnMute(AudioType audioType);
    void ToggleMute(AudioType audioType);
    void MuteMusic() { Mute(AudioType::Music); }
    void UnMuteMusic() { UnMute(AudioType::Music); }
    void MuteSFX() { Mute(AudioType::SFX); }
    void UnMuteSFX() { UnMute(AudioType::SFX); }
    void SetAudioEnabled(bool isEnabled);

    bool MusicMuted() const { return musicMuted; }
    void SetMusicMuted(bool value);  // stores "MusicMuted"
    bool SFXMuted() const { return sfxMuted; }
    void SetSFXMuted(bool value);  // stores "SFXMuted"

    // Fades the source out (when it plays), waits, switches it to the clip and fades it in to
    // volumeScale, all on real time, each half taking fadeTime / 2. A new cross-fade stops the
    // running one.
    void PlayFading(engine::AudioSource* audioSource, float fadeTime, const engine::AudioClipPtr& audioClip,
                    float delayTime, float volumeScale);
    void PlayFading(engine::AudioSource* audioSource, float fadeTime, const engine::AudioClipPtr& audioClip,
                    float delayTime);
    void PlayFading(engine::AudioSource* audioSource, float fadeTime, const engine::AudioClipPtr& audioClip);
    void PlayFading(AudioType audioType, float fadeTime, const engine::AudioClipPtr& audioClip);
    bool IsFading() const;

    // Plays the pack's clips one after another for as long as the manager is enabled, each
    // followed by a second of silence. The handle stops it.
    engine::RoutineHandle PlayAudioPack(std::shared_ptr<AudioPack> audioPack, AudioType audioType);

    // Throttle state, for the tests and the developer overlay.
    const std::vector<engine::AudioClipPtr>& RecentlyPlayedAudioClips() const {
        return recentlyPlayedAudioClips;
    }
    float LastPlaybackTime() const { return lastPlaybackTime; }

    void Awake() override;
    void Start() override;

protected:
    void OnBecameInactive() override;

private:
    engine::AudioSource* SourceOf(AudioType audioType) const;
    void ApplyMute();
    engine::Routine BlockClip(engine::AudioClipPtr audioClip);
    engine::Routine FadeProcess(engine::Ref<engine::AudioSource> audioSource, float fadeTime,
                                engine::AudioClipPtr audioClip, float delayTime, float volumeScale);
    engine::Routine PlaylistProcess(std::shared_ptr<AudioPack> audioPack, AudioType audioType);

    bool musicMuted = false;
    bool sfxMuted = false;
    std::vector<engine::AudioClipPtr> recentlyPlayedAudioClips;
    float lastPlaybackTime = 0.0f;
    // The very first playback has no previous one to be too close to.
    bool hasPlayed = false;
    engine::RoutineHandle _playFadingProcess;
    bool fading = false;
};

}  // namespace vornak
