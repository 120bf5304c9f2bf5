#pragma once
// Sound synthesis for the game's clips: oscillators with an exponential pitch glide, an
// attack/decay/release envelope and optional vibrato, written additively into a float buffer.
// Deterministic: the noise generator is seeded per tone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vornak::engine {

enum class Waveform { Sine, Triangle, Square, Saw, Noise };

struct Tone {
    Waveform Wave = Waveform::Sine;
    float Start = 0.0f;     // seconds into the buffer
    float Duration = 0.1f;  // seconds, envelope included
    float Frequency = 440.0f;
    float EndFrequency = 0.0f;  // glides exponentially to this; 0 keeps the pitch
    float Amplitude = 0.5f;
    float Attack = 0.005f;      // seconds of linear rise
    float Release = 0.05f;      // seconds of linear fall at the end
    float Decay = 0.0f;         // exponential decay rate per second after the attack (0: none)
    float VibratoDepth = 0.0f;  // fraction of the frequency
    float VibratoRate = 0.0f;   // Hz
    float Harmonic2 = 0.0f;     // level of the octave added to a sine
    float Pan = 0.0f;           // -1 left .. 1 right (stereo buffers only)
    uint32_t Seed = 1;          // noise
};

class SynthBuffer {
public:
    SynthBuffer(int frequency, int channels, float seconds);

    void Add(const Tone& tone);
    // One-pole low-pass over the whole buffer (cutoff in Hz), for softening noise and saws.
    void LowPass(float cutoff);
    // Scales so that the loudest sample has this magnitude (nothing on silence).
    void Normalize(float peak);
    // Adds another buffer of the same rate and channels, scaled, starting at its first frame.
    void Mix(const SynthBuffer& other, float gain);
    int Frequency() const { return frequency; }
    int Channels() const { return channels; }
    int Frames() const { return frames; }
    const std::vector<float>& Samples() const { return samples; }
    AudioClipPtr ToClip(std::string name) &&;

private:
    int frequency, channels, frames;
    std::vector<float> samples;
};

// The frequency of a note, A4 = 440 Hz, `semitones` above or below it.
float NoteFrequency(float semitonesFromA4);

}  // namespace vornak::engine
