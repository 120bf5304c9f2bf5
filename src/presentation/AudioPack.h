#pragma once
// A list of clips to vary a sound from one play to the next, on its own so that the objects that
// hold one need not see the sound player.

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vornak {

// An ordered list of clips with a cursor, for sounds that vary from one play to the next.
// The cursor starts at 0, so the first Next returns the second clip.
class AudioPack {
public:
    AudioPack() = default;
    explicit AudioPack(std::vector<engine::AudioClipPtr> clips, engine::AudioClipPtr defaultClip = nullptr);

    std::string Name;

    const engine::AudioClipPtr& DefaultAudioClip() const { return defaultAudioClip; }
    void SetDefaultAudioClip(engine::AudioClipPtr clip) { defaultAudioClip = std::move(clip); }
    const std::vector<engine::AudioClipPtr>& Clips() const { return audioClips; }
    // Replacing the clips loads the asset anew: the cursor goes back to 0.
    void SetClips(std::vector<engine::AudioClipPtr> clips);
    int SelectedAudioClipIndex() const { return selectedAudioClipIndex; }
    // The clip at the cursor (null for an empty pack).
    const engine::AudioClipPtr& SelectedAudioClip() const;

    // Moves the cursor one on (back) and returns the clip there: with loop it wraps around,
    // without it stops at the ends. An empty pack returns null and keeps its cursor.
    const engine::AudioClipPtr& Next(bool loop);
    const engine::AudioClipPtr& Previous(bool loop);
    // A uniformly random clip from the engine's shared generator; the cursor stays.
    const engine::AudioClipPtr& GetRandom() const;
    void Reset() { selectedAudioClipIndex = 0; }

private:
    const engine::AudioClipPtr& Move(int delta, bool loop);
    engine::AudioClipPtr defaultAudioClip;
    std::vector<engine::AudioClipPtr> audioClips;
    int selectedAudioClipIndex = 0;
};

}  // namespace vornak
