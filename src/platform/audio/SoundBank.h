#pragma once
// The game's sounds, synthesized by our own code the first time they are asked for (the game
// asks at start-up) and shared from then on. Nothing is loaded from disk.

#include <vector>

#include "platform/audio/AudioClip.h"

namespace vornak::engine {

struct SoundBank {
    // Short beeps, each one step higher than the one before, for consecutive breaks.
    std::vector<AudioClipPtr> Beeps;
    // Soft bounces that differ a little from one to the next.
    std::vector<AudioClipPtr> Jumps;
    AudioClipPtr Death;
    AudioClipPtr LevelComplete;
    AudioClipPtr Fever;
    AudioClipPtr NearMiss;
    // A seamless music loop (stereo).
    AudioClipPtr MusicLoop;

    static constexpr int BEEP_COUNT = 10;
    static constexpr int JUMP_COUNT = 4;
    // The pitches of the beeps, lowest first.
    static float BeepFrequency(int index);

    static const SoundBank& Get();
    // Builds a fresh bank (Get() builds one and keeps it).
    static SoundBank Synthesize(int frequency);
};

}  // namespace vornak::engine
