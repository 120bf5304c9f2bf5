#pragma once
// A component that plays clips on its own bus of the main mixer: one main clip (Play, Stop,
// looping) and any number of overlapping one-shots. Its volume and mute apply to both, as they
// change. Disabling the component stops what it plays.

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace vornak::engine {

class AudioSource : public Component {
public:
    ~AudioSource() override;

    // Starts the clip when the component becomes enabled.
    bool PlayOnAwake = false;
    // Gives way under the mixer's other buses while they are loud (music under effects).
    bool DuckUnderOthers = false;

    const AudioClipPtr& Clip() const { return clip; }
    // Giving a new clip stops the old one.
    void SetClip(AudioClipPtr value);
    float Volume() const { return volume; }
    void SetVolume(float value);  // clamped to 0..1
    bool Mute() const { return mute; }
    void SetMute(bool value);
    bool Loop() const { return loop; }
    void SetLoop(bool value);  // applies from the next Play

    // Plays the clip from its start (restarting it if it plays). Nothing without a clip or while
    // the component is disabled.
    void Play();
    void Stop();
    // The main clip is playing (one-shots are not counted).
    bool IsPlaying() const;
    // Seconds into the main clip.
    float PlaybackTime() const;

    // Plays a clip once over whatever plays, at volumeScale times the source's volume.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    // Voices of this source now sounding or muted (main clip and one-shots).
    int ActiveVoices() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void EnsureBus();
    AudioClipPtr clip;
    float volume = 1.0f;
    bool mute = false;
    bool loop = false;
    int bus = -1;
    VoiceId mainVoice;
};

// Keeps the main mixer moving with the frame's real time when no device pulls it. Made by the
// first audio source of a scene.
class AudioSystem : public SceneSystem {
public:
    void OnUpdate() override;
    int Order() const override { return 100; }
};

}  // namespace vornak::engine
