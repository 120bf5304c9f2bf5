#pragma once
// The sound of the scene: the music channel playing the synthesized loop from the start, ducked
// under the effects, and the throttles that keep bursts of effects apart.

namespace vornak {
class AudioManager;
}

namespace vornak::scene {

// Music volume on its channel, and the effects' share of the mix.
inline constexpr float MUSIC_VOLUME = 0.85f;
inline constexpr float SFX_VOLUME = 0.8f;
// The same clip again sooner than this is dropped (a beep per break at fever's pace would
// otherwise stack into one loud smear).
inline constexpr float SAME_CLIP_GAP = 0.06f;

void BuildSoundtrack(AudioManager& audio);

}  // namespace vornak::scene
