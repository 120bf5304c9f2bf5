/*
 * Binds a component to one bus of the main mixer, from Awake until OnDestroy or the destructor
 * returns it. Volume and mute live in the component and are pushed to the bus, so values set
 * before Awake still take effect. Only the main clip's voice id is kept; one-shots are reached
 * through the bus. AudioSystem advances the mixer once a frame when nothing else drives it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioCapture.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace vornak::engine {

AudioSource::~AudioSource() {
    // OnDestroy leaves bus at -1, so a bus is not released twice.
    if (bus >= 0) AudioMixer::Main().ReleaseBus(bus);
}

void AudioSource::EnsureBus() {
    if (bus >= 0) return;
    bus = AudioMixer::Main().CreateBus();
    if (bus < 0) {
        Log::Warningf("AudioSource on '{}': all {} mixer buses are taken; this source stays silent",
                      GetGameObject()->Name, AudioMixer::MAX_BUSES);
        return;
    }
    AudioMixer::Main().SetBusVolume(bus, volume);
    AudioMixer::Main().SetBusMute(bus, mute);
    if (DuckUnderOthers) AudioMixer::Main().SetDuckedBus(bus);
}

void AudioSource::Awake() {
    EnsureBus();
    GetScene()->GetSystem<AudioSystem>();
}

void AudioSource::OnEnable() {
    if (PlayOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Stopping the whole bus also ends one-shots, whose ids were not kept.
    if (bus >= 0) AudioMixer::Main().StopBus(bus);
    mainVoice = {};
}

void AudioSource::OnDestroy() {
    if (bus >= 0) AudioMixer::Main().ReleaseBus(bus);
    bus = -1;
    mainVoice = {};
}

void AudioSource::SetClip(AudioClipPtr value) {
    if (value == clip) return;
    // The voice holds a plain pointer to the clip, so it ends before the old clip is let go.
    Stop();
    clip = std::move(value);
}

void AudioSource::SetVolume(float value) {
    // std::clamp would let NaN through; infinity also becomes 0 here, not 1.
    volume = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    if (bus >= 0) AudioMixer::Main().SetBusVolume(bus, volume);
}

void AudioSource::SetMute(bool value) {
    mute = value;
    if (bus >= 0) AudioMixer::Main().SetBusMute(bus, mute);
}

void AudioSource::SetLoop(bool value) {
    loop = value;
}

void AudioSource::Play() {
    if (!clip || bus < 0 || !IsActiveAndEnabled()) return;
    // Without this the previous voice would play on under the new one with its id lost.
    AudioMixer::Main().Stop(mainVoice);
    mainVoice = AudioMixer::Main().Play(bus, clip.get(), 1.0f, loop);
}

void AudioSource::Stop() {
    AudioMixer::Main().Stop(mainVoice);
    mainVoice = {};
}

bool AudioSource::IsPlaying() const {
    return AudioMixer::Main().IsPlaying(mainVoice);
}

float AudioSource::PlaybackTime() const {
    return AudioMixer::Main().VoicePosition(mainVoice);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot || bus < 0 || !IsActiveAndEnabled()) return;
    AudioMixer::Main().Play(bus, oneShot.get(), volumeScale, false);
}

int AudioSource::ActiveVoices() const {
    return bus >= 0 ? AudioMixer::Main().ActiveVoices(bus) : 0;
}

void AudioSystem::OnUpdate() {
    if (AudioCapture::Active())
        AudioCapture::Pull(Time::unscaledDeltaTime);
    else if (!AudioDevice::IsOpen())
        AudioMixer::Main().Advance(Time::unscaledDeltaTime);
}

}  // namespace vornak::engine
