/*
 * Plays sounds on two channels and steps through lists of clips. Single shots and playlists meet
 * in the three-argument PlayOneShot, which checks a gap shared by both channels and then a list of
 * blocked clips, while cross-fades drive a source directly and skip both checks. Blocks, fades and
 * playlists run as coroutines of the manager, so going inactive has to reset the state they would
 * have tidied up themselves. Awake comes before any playback, as it fills in absent sources and
 * restores the mute flags.
 */
#include "presentation/AudioManager.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"

namespace vornak {

using engine::AudioClipPtr;
using engine::AudioSource;
using engine::Store;
using engine::Time;

namespace {
// The pack's getters return references, so the null result needs an object that outlives the call.
const AudioClipPtr NO_CLIP;
}

// ---- AudioPack ----

AudioPack::AudioPack(std::vector<AudioClipPtr> clips, AudioClipPtr defaultClip)
    : defaultAudioClip(std::move(defaultClip)), audioClips(std::move(clips)) {}

// References handed out earlier by the getters point into the old list and must not be used after
// this.
void AudioPack::SetClips(std::vector<AudioClipPtr> clips) {
    audioClips = std::move(clips);
    selectedAudioClipIndex = 0;
}

const AudioClipPtr& AudioPack::SelectedAudioClip() const {
    const int n = static_cast<int>(audioClips.size());
    if (selectedAudioClipIndex < 0 || selectedAudioClipIndex >= n) return NO_CLIP;
    return audioClips[static_cast<size_t>(selectedAudioClipIndex)];
}

// Steps from index 0 of three clips: -1 with loop gives ((-1 % 3) + 3) % 3 = 2, the last clip;
// without loop it clamps to 0. Adding n is needed because the remainder of a negative number is
// negative in C++.
const AudioClipPtr& AudioPack::Move(int delta, bool loop) {
    const int n = static_cast<int>(audioClips.size());
    // An empty pack has no index to wrap into (the remainder by zero is undefined).
    if (n == 0) return NO_CLIP;
    const int cursor = selectedAudioClipIndex + delta;
    selectedAudioClipIndex = loop ? ((cursor % n) + n) % n : engine::Mathf::Clamp(cursor, 0, n - 1);
    return audioClips[static_cast<size_t>(selectedAudioClipIndex)];
}

const AudioClipPtr& AudioPack::Next(bool loop) {
    return Move(1, loop);
}

const AudioClipPtr& AudioPack::Previous(bool loop) {
    return Move(-1, loop);
}

const AudioClipPtr& AudioPack::GetRandom() const {
    const int n = static_cast<int>(audioClips.size());
    if (n == 0) return NO_CLIP;
    // The upper bound has to be exclusive here, since index n lies past the end.
    return audioClips[static_cast<size_t>(engine::Random::Range(0, n))];
}

// ---- AudioManager ----

void AudioManager::Awake() {
    // A manager made on demand (no scene gave it sources) still plays: it brings its own.
    auto makeSource = [this](const char* name, bool loop) {
        engine::GameObject* go = GetScene()->CreateGameObject(name, GetTransform());
        AudioSource* source = go->AddComponent<AudioSource>();
        source->SetLoop(loop);
        return source;
    };
    // Only an empty slot is filled, so a source set in the scene keeps its own loop setting.
    if (!musicAudioSource) musicAudioSource = makeSource("Music", true);
    if (!sfxAudioSource) sfxAudioSource = makeSource("SFX", false);
    recentlyPlayedAudioClips.reserve(32);

    // A missing key counts as not muted. Mute and UnMute write the flag back as well as setting
    // the source, so both keys exist in the store after the first Awake.
    if (Store::GetInt(MUSIC_MUTED_KEY, 0) == 1)
        Mute(AudioType::Music);
    else
        UnMute(AudioType::Music);
    if (Store::GetInt(SFX_MUTED_KEY, 0) == 1)
        Mute(AudioType::SFX);
    else
        UnMute(AudioType::SFX);
}

void AudioManager::Start() {
    // Sources handed over after creation get the stored mute as well.
    ApplyMute();
}

void AudioManager::OnBecameInactive() {
    Behaviour::OnBecameInactive();
    // The per-clip blocks stopped with the sequences; a clip left in the list would stay blocked
    // for good.
    recentlyPlayedAudioClips.clear();
    _playFadingProcess = {};
    // A fade cut off midway never reaches its own reset, and IsFading would go on reporting it.
    fading = false;
}

void AudioManager::ApplyMute() {
    if (AudioSource* music = musicAudioSource.Get()) music->SetMute(musicMuted);
    if (AudioSource* sfx = sfxAudioSource.Get()) sfx->SetMute(sfxMuted);
}

// Gives null for an unset source and for a value outside the enum; callers check for it.
AudioSource* AudioManager::SourceOf(AudioType audioType) const {
    switch (audioType) {
        case AudioType::Music:
            return musicAudioSource.Get();
        case AudioType::SFX:
            return sfxAudioSource.Get();
    }
    return nullptr;
}

// Both checks come before any state changes, so a dropped request does not lengthen the gap. With
// a gap of 0.1 s and a playback at 1.00, a request at 1.05 is dropped and one at 1.12 plays, being
// measured from 1.00.
void AudioManager::PlayOneShot(const AudioClipPtr& audioClip, AudioType audioType, float volumeScale) {
    AudioSource* source = SourceOf(audioType);
    if (!audioClip || !source) return;
    const float now = Time::unscaledTime;
    // The last playback time is shared by the channels, so an effect can hold back music and the
    // other way round. A gap of 0 drops nothing.
    if (hasPlayed && now - lastPlaybackTime < allAudioMinTimeBetweenPlayback) return;
    if (std::find(recentlyPlayedAudioClips.begin(), recentlyPlayedAudioClips.end(), audioClip) !=
        recentlyPlayedAudioClips.end())
        return;
    lastPlaybackTime = now;
    hasPlayed = true;
    source->PlayOneShot(audioClip, volumeScale);
    // An inactive manager still plays the clip but starts no block for it.
    if (IsActiveAndEnabled()) StartCoroutine(BlockClip(audioClip));
}

void AudioManager::PlayOneShot(const AudioClipPtr& audioClip, AudioType audioType) {
    AudioSource* source = SourceOf(audioType);
    if (!source) return;
    PlayOneShot(audioClip, audioType, source->Volume());
}

void AudioManager::PlayOneShotMusic(const AudioClipPtr& audioClip) {
    PlayOneShot(audioClip, AudioType::Music);
}

void AudioManager::PlayOneShotSFX(const AudioClipPtr& audioClip) {
    PlayOneShot(audioClip, AudioType::SFX);
}

// Takes the clip by value, because a reference parameter could dangle once the coroutine is
// suspended.
engine::Routine AudioManager::BlockClip(AudioClipPtr audioClip) {
    recentlyPlayedAudioClips.push_back(audioClip);
    co_await engine::WaitRealtime(oneAudioMinTimeBetweenPlayback);
    // Searched for again after the wait: other blocks may have ended meanwhile and shifted the
    // positions, so an iterator kept from before would be invalid.
    auto it = std::find(recentlyPlayedAudioClips.begin(), recentlyPlayedAudioClips.end(), audioClip);
    if (it != recentlyPlayedAudioClips.end()) recentlyPlayedAudioClips.erase(it);
}

// Updates the flag and the store only; Mute and UnMute set the source next to it.
void AudioManager::SetMusicMuted(bool value) {
    musicMuted = value;
    Store::SetInt(MUSIC_MUTED_KEY, value ? 1 : 0);
}

void AudioManager::SetSFXMuted(bool value) {
    sfxMuted = value;
    Store::SetInt(SFX_MUTED_KEY, value ? 1 : 0);
}

void AudioManager::Mute(AudioType audioType) {
    switch (audioType) {
        case AudioType::Music:
            SetMusicMuted(true);
            if (AudioSource* s = musicAudioSource.Get()) s->SetMute(true);
            return;
        case AudioType::SFX:
            SetSFXMuted(true);
            if (AudioSource* s = sfxAudioSource.Get()) s->SetMute(true);
            return;
    }
}

void AudioManager::UnMute(AudioType audioType) {
    switch (audioType) {
        case AudioType::Music:
            SetMusicMuted(false);
            if (AudioSource* s = musicAudioSource.Get()) s->SetMute(false);
            return;
        case AudioType::SFX:
            SetSFXMuted(false);
            if (AudioSource* s = sfxAudioSource.Get()) s->SetMute(false);
            return;
    }
}

// Decides by the manager's flag, not by the source, so it works for a channel without a source
// too.
void AudioManager::ToggleMute(AudioType audioType) {
    switch (audioType) {
        case AudioType::Music:
            if (musicMuted)
                UnMute(audioType);
            else
                Mute(audioType);
            return;
        case AudioType::SFX:
            if (sfxMuted)
                UnMute(audioType);
            else
                Mute(audioType);
            return;
    }
}

// Overwrites both channels' stored flags; a channel muted on its own before is unmuted by
// enabling.
void AudioManager::SetAudioEnabled(bool isEnabled) {
    if (isEnabled) {
        UnMute(AudioType::Music);
        UnMute(AudioType::SFX);
    } else {
        Mute(AudioType::Music);
        Mute(AudioType::SFX);
    }
}

void AudioManager::PlayFading(AudioSource* audioSource, float fadeTime, const AudioClipPtr& audioClip,
                              float delayTime, float volumeScale) {
    // The running fade is stopped even if the new request is then turned down for a null source or
    // an inactive manager. Its volume stays where the fade had brought it.
    if (_playFadingProcess) StopCoroutine(_playFadingProcess);
    _playFadingProcess = {};
    fading = false;
    if (!audioSource || !IsActiveAndEnabled()) return;
    _playFadingProcess =
        StartCoroutine(FadeProcess(audioSource, fadeTime, audioClip, delayTime, volumeScale));
}

void AudioManager::PlayFading(AudioSource* audioSource, float fadeTime, const AudioClipPtr& audioClip,
                              float delayTime) {
    // A null source is passed on with a placeholder volume, so that the full overload still stops
    // the running fade.
    PlayFading(audioSource, fadeTime, audioClip, delayTime, audioSource ? audioSource->Volume() : 1.0f);
}

void AudioManager::PlayFading(AudioSource* audioSource, float fadeTime, const AudioClipPtr& audioClip) {
    PlayFading(audioSource, fadeTime, audioClip, 0.0f);
}

void AudioManager::PlayFading(AudioType audioType, float fadeTime, const AudioClipPtr& audioClip) {
    if (AudioSource* source = SourceOf(audioType)) PlayFading(source, fadeTime, audioClip);
}

bool AudioManager::IsFading() const {
    return fading;
}

engine::Routine AudioManager::FadeProcess(engine::Ref<AudioSource> audioSource, float fadeTime,
                                          AudioClipPtr audioClip, float delayTime, float volumeScale) {
    fading = true;
    const float half = fadeTime / 2.0f;
    // A zero-length half jumps straight to its end instead of dividing by zero.
    auto progress = [half](float p) { return half > 0.0f ? p / half : 1.0f; };

    if (audioSource->IsPlaying()) {
        const float startVolume = audioSource->Volume();
        for (float p = 1.0f - volumeScale; p <= half;) {
            audioSource->SetVolume(engine::Mathf::Lerp(startVolume, 0.0f, progress(p)));
            p += Time::unscaledDeltaTime;
            co_await engine::NextFrame();
            // The source can be destroyed while the routine is suspended, so the reference is
            // checked after each wait before it is used again.
            if (!audioSource) {
                fading = false;
                co_return;
            }
        }
        // The delay belongs to the fade-out: a source that was not playing gets its new clip
        // without it.
        co_await engine::WaitRealtime(delayTime);
        if (!audioSource) {
            fading = false;
            co_return;
        }
    }

    audioSource->Stop();
    audioSource->SetClip(audioClip);
    audioSource->Play();

    for (float p = 0.0f; p <= half;) {
        audioSource->SetVolume(engine::Mathf::Lerp(0.0f, volumeScale, progress(p)));
        p += Time::unscaledDeltaTime;
        co_await engine::NextFrame();
        if (!audioSource) {
            fading = false;
            co_return;
        }
    }
    // The loop ends on the first step past the half, short of the target. With a half of 0.5 s,
    // frames of 0.2 s and a target of 0.8, the last step is at 0.4 s and sets 0.64; this line
    // brings it to 0.8.
    audioSource->SetVolume(volumeScale);
    fading = false;
    _playFadingProcess = {};
}

// The routine shares ownership of the pack, so the caller may let go of it. A null pack or an
// inactive manager gives an empty handle.
engine::RoutineHandle AudioManager::PlayAudioPack(std::shared_ptr<AudioPack> audioPack, AudioType audioType) {
    if (!audioPack || !IsActiveAndEnabled()) return {};
    return StartCoroutine(PlaylistProcess(std::move(audioPack), audioType));
}

// Has no end of its own. It moves the pack's own cursor, so anyone else stepping the same pack
// changes the order, and a fresh pack begins with its second clip.
engine::Routine AudioManager::PlaylistProcess(std::shared_ptr<AudioPack> audioPack, AudioType audioType) {
    for (;;) {
        const AudioClipPtr clip = audioPack->Next(true);
        PlayOneShot(clip, audioType);
        const AudioClipPtr& selected = audioPack->SelectedAudioClip();
        // A clip of 3.5 s is followed by the next after 4.5 s, even when a throttle dropped it.
        // For an empty pack the extra second keeps the loop from spinning, and clips set later are
        // picked up.
        co_await engine::WaitRealtime((selected ? selected->Length() : 0.0f) + 1.0f);
    }
}

}  // namespace vornak
