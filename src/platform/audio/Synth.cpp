/*
 * Renders tones into a float buffer and shapes the result. Add converts a tone's times to frames,
 * then steps a phase through the waveform for each sample, applies the envelope and pan, and sums
 * into what is already there. LowPass, Normalize and Mix work on the samples gathered so far, so
 * their order relative to Add changes the sound. ToClip ends the chain by giving the samples away.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vornak::engine {
namespace {

constexpr double TWO_PI = 6.283185307179586;

// xorshift32: cheap, and the same noise on every run.
struct Noise {
    uint32_t state;
    // Zero would stay zero through the shifts and xors for ever, so seed 0 is replaced.
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state onto -1 to 1.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// One cycle of a sine, read with linear interpolation: the clips are made at start-up, where a
// libm sine per sample costs more than everything else together.
constexpr int SINE_SIZE = 4096;
const std::array<float, SINE_SIZE + 1>& SineTable() {
    static const auto table = [] {
        // The extra entry repeats the start of the cycle, so the last interval can read i + 1
        // without a wrap.
        std::array<float, SINE_SIZE + 1> t{};
        for (int i = 0; i <= SINE_SIZE; ++i)
            t[static_cast<size_t>(i)] = static_cast<float>(std::sin(TWO_PI * i / SINE_SIZE));
        return t;
    }();
    return table;
}

// phase in cycles, 0 <= phase < 1.
float Sine(const std::array<float, SINE_SIZE + 1>& table, double phase) {
    // Phase 0.25 gives x = 1024, the top of the sine; the fraction of x blends two neighbouring
    // entries.
    const double x = phase * SINE_SIZE;
    const int i = static_cast<int>(x);
    const float f = static_cast<float>(x - i);
    return table[static_cast<size_t>(i)] +
           (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]) * f;
}

}  // namespace

float NoteFrequency(float semitonesFromA4) {
    return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f);
}

// The initializers rely on the members' declaration order: frames needs frequency, and samples
// needs frames and channels. At 48000 Hz, 0.13 s makes 6240 frames. Any channel count but 2
// becomes mono.
SynthBuffer::SynthBuffer(int frequency_, int channels_, float seconds)
    : frequency(std::max(frequency_, 1)),
      channels(channels_ == 2 ? 2 : 1),
      frames(std::max(0, static_cast<int>(std::lround(seconds * static_cast<float>(frequency))))),
      samples(static_cast<size_t>(frames) * static_cast<size_t>(channels), 0.0f) {}

void SynthBuffer::Add(const Tone& t) {
    const int first = static_cast<int>(std::lround(t.Start * frequency));
    const int count = std::min(static_cast<int>(std::lround(t.Duration * frequency)), frames - first);
    // A tone that starts before the buffer or past its end is dropped whole; one that runs over
    // the end is cut.
    if (count <= 0 || first < 0) return;
    // The uncut length, so a tone cut by the buffer's end keeps its glide and release timing.
    const int total = static_cast<int>(std::lround(t.Duration * frequency));
    // The glide takes a logarithm of the ratio, so the start pitch must be above zero.
    const double f0 = std::max(t.Frequency, 1.0f);
    const double f1 = t.EndFrequency > 0 ? t.EndFrequency : f0;
    // Per-sample factors instead of an exp() per sample: this runs at start-up for every clip.
    const double glideStep = std::exp(std::log(f1 / f0) / std::max(total, 1));
    const float decayStep = t.Decay > 0 ? std::exp(-t.Decay / static_cast<float>(frequency)) : 1.0f;
    const int attackFrames = static_cast<int>(t.Attack * static_cast<float>(frequency));
    const int releaseFrames = static_cast<int>(t.Release * static_cast<float>(frequency));
    // Pan only lowers the far side: -0.4 gives left 1 and right 0.6, and the centre leaves both at
    // 1.
    const float leftGain = channels == 2 ? std::min(1.0f, 1.0f - t.Pan) : 1.0f;
    const float rightGain = std::min(1.0f, 1.0f + t.Pan);
    const double vibratoStep = TWO_PI * t.VibratoRate / frequency;
    Noise noise(t.Seed);
    const auto& sine = SineTable();
    // Locals, so the compiler need not reload the tone after every store into the buffer.
    const Waveform wave = t.Wave;
    const float harmonic2 = t.Harmonic2, amplitude = t.Amplitude, vibratoDepth = t.VibratoDepth;
    const double invRate = 1.0 / frequency;
    const float invAttack = attackFrames > 0 ? 1.0f / static_cast<float>(attackFrames) : 0.0f;
    const float invRelease = releaseFrames > 0 ? 1.0f / static_cast<float>(releaseFrames) : 0.0f;
    double phase = 0, f = f0;
    float decay = 1.0f;
    float* out = samples.data() + static_cast<size_t>(first) * channels;
    for (int i = 0; i < count; ++i, out += channels) {
        double step = f * invRate;
        // Vibrato bends this sample's step only; f keeps the plain glide, so the wobble does not
        // build up.
        if (vibratoDepth > 0) step *= 1.0 + vibratoDepth * std::sin(vibratoStep * i);
        f *= glideStep;

        float value = 0;
        switch (wave) {
            case Waveform::Sine: {
                value = Sine(sine, phase);
                if (harmonic2 != 0) {
                    // The octave runs at twice the phase and is wrapped back below 1, as the table
                    // needs.
                    const double octave = 2 * phase;
                    value += harmonic2 * Sine(sine, octave >= 1 ? octave - 1 : octave);
                }
                break;
            }
            case Waveform::Triangle:
                // Rises from -1 at phase 0 to 1 at 0.5 and falls back to -1.
                value = static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
                break;
            case Waveform::Square:
                value = phase < 0.5 ? 1.0f : -1.0f;
                break;
            case Waveform::Saw:
                value = static_cast<float>(2 * phase - 1);
                break;
            case Waveform::Noise:
                value = noise.Next();
                break;
        }
        // A step is below one cycle (every tone is far under the sample rate).
        phase += step;
        while (phase >= 1) phase -= 1;

        float env = 1.0f;
        if (i < attackFrames) {
            env = static_cast<float>(i) * invAttack;
        } else {
            // Decay is still 1 on the first sample after the attack, so the level continues
            // without a jump.
            env = decay;
            decay *= decayStep;
        }
        const int left = total - i;
        // Multiplies the attack or decay level, so the fade starts from wherever the envelope
        // stands; the last sample of an uncut tone has left = 1.
        if (left < releaseFrames) env *= static_cast<float>(left) * invRelease;

        const float s = value * env * amplitude;
        // Overlapping tones add up and may pass 1; nothing is clamped here.
        out[0] += s * leftGain;
        if (channels == 2) out[1] += s * rightGain;
    }
}

void SynthBuffer::LowPass(float cutoff) {
    if (cutoff <= 0) return;
    // The share of the gap to the input closed per sample: 900 Hz at 24000 Hz gives about 0.21. A
    // higher cutoff moves it towards 1, where the signal passes unchanged.
    const float a = 1.0f - std::exp(-static_cast<float>(TWO_PI) * cutoff / frequency);
    for (int c = 0; c < channels; ++c) {
        // Each channel starts from silence, so one side's history does not leak into the other.
        float y = 0;
        for (int i = 0; i < frames; ++i) {
            float& s = samples[static_cast<size_t>(i) * channels + c];
            y += a * (s - y);
            s = y;
        }
    }
}

void SynthBuffer::Normalize(float peak) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    // Avoids dividing by zero on a silent buffer.
    if (loudest <= 0) return;
    const float k = peak / loudest;
    for (float& s : samples) s *= k;
}

void SynthBuffer::Mix(const SynthBuffer& other, float gain) {
    // Frames are added one to one without resampling, so a buffer of another rate is ignored.
    if (other.frequency != frequency) return;
    const int n = std::min(frames, other.frames);
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < channels; ++c) {
            // A mono buffer feeds every channel of this one.
            const int oc = other.channels == 1 ? 0 : c;
            samples[static_cast<size_t>(i) * channels + c] +=
                other.samples[static_cast<size_t>(i) * other.channels + oc] * gain;
        }
    }
}

// Callable only on an rvalue, hence the std::move at the callers: the samples are moved out, and
// the buffer is not for use afterwards.
AudioClipPtr SynthBuffer::ToClip(std::string name) && {
    return AudioClip::Create(std::move(name), frequency, channels, std::move(samples));
}

}  // namespace vornak::engine
