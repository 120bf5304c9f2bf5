/*
 * Builds the game's sound effects and music from tones, one Make function per sound. Each fills a
 * SynthBuffer with tones, may filter and normalize it, and then turns it into a named clip.
 * LowPass and Normalize act on all that the buffer holds at that moment, so a tone added after the
 * filter stays bright, and normalizing comes last to fix the final peak. Synthesize runs all the
 * functions at a given rate, and Get does so once at the main mixer's rate.
 */
#include "platform/audio/SoundBank.h"

#include <array>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/Synth.h"

namespace vornak::engine {
namespace {

// A major pentatonic climb from C5: every step sounds higher and no two clash.
constexpr std::array<int, SoundBank::BEEP_COUNT> BEEP_STEPS = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
// NoteFrequency(3) is 440 * 2^(3/12), about 523.25 Hz.
constexpr float C5 = 3.0f;  // semitones above A4

// Beeps are not normalized: amplitude 0.6 with a 0.2 octave keeps the peak below 0.72. The release
// brings the tail to zero, as the decay alone would still leave about a sixth of the level at the
// end.
AudioClipPtr MakeBeep(int rate, int index) {
    SynthBuffer b(rate, 1, 0.13f);
    Tone t;
    t.Wave = Waveform::Sine;
    t.Frequency = SoundBank::BeepFrequency(index);
    t.Duration = 0.13f;
    t.Attack = 0.003f;
    t.Decay = 14.0f;
    t.Release = 0.04f;
    t.Harmonic2 = 0.2f;
    t.Amplitude = 0.6f;
    b.Add(t);
    return std::move(b).ToClip("Beep " + std::to_string(index + 1));
}

AudioClipPtr MakeJump(int rate, int index) {
    // Index 0 to 3 gives factors 1, 1.07, 1.14 and 1.21, so the glide moves from 150-270 Hz up to
    // about 182-327 Hz.
    const float k = 1.0f + 0.07f * static_cast<float>(index);
    SynthBuffer b(rate, 1, 0.16f);
    Tone body;
    body.Frequency = 150.0f * k;
    body.EndFrequency = 270.0f * k;
    body.Duration = 0.16f;
    body.Attack = 0.004f;
    body.Decay = 16.0f;
    body.Release = 0.05f;
    body.Amplitude = 0.7f;
    b.Add(body);
    // The copy keeps the body's envelope. Its 0.05 s release is as long as the shortened tone, so
    // the click fades over its whole length, while its glide, an octave higher, finishes in under
    // a third of the body's time.
    Tone click = body;
    click.Wave = Waveform::Triangle;
    click.Frequency *= 2;
    click.EndFrequency *= 2;
    click.Duration = 0.05f;
    click.Amplitude = 0.15f;
    b.Add(click);
    // The two tones overlap at the start, so the peak of their sum is not known in advance; this
    // sets it to 0.7.
    b.Normalize(0.7f);
    return std::move(b).ToClip("Jump " + std::to_string(index + 1));
}

AudioClipPtr MakeDeath(int rate) {
    SynthBuffer b(rate, 1, 0.8f);
    Tone fall;
    fall.Wave = Waveform::Saw;
    fall.Frequency = 440.0f;
    fall.EndFrequency = 60.0f;
    fall.Duration = 0.8f;
    fall.Attack = 0.005f;
    fall.Decay = 3.0f;
    fall.Release = 0.2f;
    fall.Amplitude = 0.5f;
    b.Add(fall);
    Tone crunch;
    crunch.Wave = Waveform::Noise;
    crunch.Duration = 0.3f;
    crunch.Attack = 0.002f;
    crunch.Decay = 10.0f;
    crunch.Release = 0.1f;
    crunch.Amplitude = 0.5f;
    crunch.Seed = 7;
    b.Add(crunch);
    // Filtering after both tones are in softens the saw and the noise alike, and it lowers the
    // level, which the next line restores.
    b.LowPass(2200.0f);
    b.Normalize(0.8f);
    return std::move(b).ToClip("Death");
}

AudioClipPtr MakeLevelComplete(int rate) {
    SynthBuffer b(rate, 1, 0.9f);
    // A major arpeggio, about 523, 659, 784 and 1047 Hz.
    const float notes[] = {C5, C5 + 4, C5 + 7, C5 + 12};
    for (int i = 0; i < 4; ++i) {
        Tone t;
        t.Wave = Waveform::Triangle;
        t.Start = 0.11f * static_cast<float>(i);
        t.Frequency = NoteFrequency(notes[i]);
        // The last note starts at 0.33 s and rings for 0.56 s, ending at 0.89 s, just inside the
        // 0.9 s buffer. The earlier ones last 0.2 s but start 0.11 s apart, so neighbours overlap.
        t.Duration = i == 3 ? 0.56f : 0.2f;
        t.Attack = 0.004f;
        t.Decay = i == 3 ? 3.0f : 9.0f;
        t.Release = 0.08f;
        t.Amplitude = 0.5f;
        b.Add(t);
        // Copied after the note is complete, so start, length and decay match and the octave above
        // sounds as part of the same note.
        Tone shine = t;
        shine.Wave = Waveform::Sine;
        shine.Frequency *= 2;
        shine.Amplitude = 0.15f;
        b.Add(shine);
    }
    b.Normalize(0.8f);
    return std::move(b).ToClip("Level Complete");
}

AudioClipPtr MakeFever(int rate) {
    SynthBuffer b(rate, 1, 0.9f);
    Tone rise;
    rise.Wave = Waveform::Square;
    rise.Frequency = 220.0f;
    rise.EndFrequency = 880.0f;
    rise.Duration = 0.9f;
    rise.Attack = 0.02f;
    rise.Release = 0.25f;
    rise.VibratoDepth = 0.03f;
    rise.VibratoRate = 12.0f;
    rise.Amplitude = 0.3f;
    b.Add(rise);
    // The filter must run before the sparkle is added: it takes the edge off the square wave, and
    // the sine on top keeps its full level up to 1760 Hz.
    b.LowPass(3000.0f);
    Tone sparkle = rise;
    sparkle.Wave = Waveform::Sine;
    sparkle.Frequency *= 2;
    sparkle.EndFrequency *= 2;
    sparkle.Amplitude = 0.25f;
    b.Add(sparkle);
    b.Normalize(0.7f);
    return std::move(b).ToClip("Fever");
}

AudioClipPtr MakeNearMiss(int rate) {
    SynthBuffer b(rate, 1, 0.3f);
    Tone whoosh;
    whoosh.Wave = Waveform::Noise;
    whoosh.Duration = 0.3f;
    // Attack and release take 0.26 of the 0.3 s, so the noise swells and fades with hardly a
    // steady part.
    whoosh.Attack = 0.08f;
    whoosh.Release = 0.18f;
    whoosh.Amplitude = 0.6f;
    whoosh.Seed = 21;
    b.Add(whoosh);
    // Only the noise is filtered; the gliding sine is added afterwards.
    b.LowPass(1600.0f);
    Tone pass;
    pass.Frequency = 900.0f;
    pass.EndFrequency = 380.0f;
    pass.Duration = 0.3f;
    pass.Attack = 0.05f;
    pass.Release = 0.15f;
    pass.Amplitude = 0.12f;
    b.Add(pass);
    b.Normalize(0.6f);
    return std::move(b).ToClip("Near Miss");
}

// Four bars at 120 beats a minute over A minor, F, C and G, every note ending inside the loop so
// that it repeats without a seam.
AudioClipPtr MakeMusic(int rate) {
    // Half a second a beat makes a bar 2 s and the whole loop 8 s.
    constexpr float BEAT = 0.5f;
    constexpr float BAR = 4 * BEAT;
    struct Chord {
        float root, third, fifth;
    };
    // Semitones from A4.
    const Chord chords[4] = {{-12, -9, -5}, {-16, -12, -9}, {-9, -5, -2}, {-14, -10, -7}};

    // The pads get a buffer of their own so that their low-pass does not dull the arpeggio, the
    // hats or the rest. Both buffers need the same rate, or Mix adds nothing.
    SynthBuffer music(rate, 2, 4 * BAR);
    SynthBuffer pads(rate, 2, 4 * BAR);
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = chords[bar];
        const float start = BAR * static_cast<float>(bar);
        const float tones[3] = {c.root, c.third, c.fifth};
        for (int n = 0; n < 3; ++n) {
            Tone pad;
            pad.Wave = Waveform::Saw;
            pad.Start = start;
            // Each chord fills its bar and fades to nothing at the bar line, so the change of
            // chord and the jump back to the start do not click.
            pad.Duration = BAR;
            pad.Frequency = NoteFrequency(tones[n]);
            pad.Attack = 0.25f;
            pad.Release = 0.35f;
            pad.Amplitude = 0.1f;
            // Root, third and fifth sit at -0.5, 0 and 0.5.
            pad.Pan = (static_cast<float>(n) - 1.0f) * 0.5f;
            pads.Add(pad);
        }
        for (int e = 0; e < 8; ++e) {
            Tone bass;
            bass.Wave = Waveform::Triangle;
            bass.Start = start + 0.25f * static_cast<float>(e);
            bass.Duration = 0.22f;
            // An octave below the chord's root: -24 in the first bar, which is 110 Hz.
            bass.Frequency = NoteFrequency(c.root - 12);
            bass.Attack = 0.005f;
            bass.Release = 0.06f;
            bass.Amplitude = 0.3f;
            music.Add(bass);
        }
        const int pattern[4] = {0, 1, 2, 1};
        for (int s = 0; s < 16; ++s) {
            Tone arp;
            arp.Start = start + 0.125f * static_cast<float>(s);
            arp.Duration = 0.12f;
            // The notes go root, third, fifth, third, an octave above the pads, and one octave
            // higher again in the second half of the bar. In the first bar the root is 440 Hz and
            // then 880 Hz.
            arp.Frequency = NoteFrequency(tones[pattern[s % 4]] + 12 + (s >= 8 ? 12 : 0));
            arp.Attack = 0.003f;
            arp.Decay = 10.0f;
            arp.Release = 0.03f;
            arp.Harmonic2 = 0.3f;
            arp.Amplitude = 0.1f;
            arp.Pan = s % 2 ? 0.4f : -0.4f;
            music.Add(arp);
        }
        for (int beat = 0; beat < 4; ++beat) {
            const float at = start + BEAT * static_cast<float>(beat);
            Tone kick;
            kick.Start = at;
            kick.Duration = 0.2f;
            kick.Frequency = 110.0f;
            kick.EndFrequency = 40.0f;
            kick.Attack = 0.002f;
            kick.Decay = 16.0f;
            kick.Release = 0.05f;
            kick.Amplitude = 0.55f;
            music.Add(kick);
            Tone hat;
            hat.Wave = Waveform::Noise;
            // Half a beat after the kick, so hats fall between the beats; the last one ends at 7.8
            // s.
            hat.Start = at + BEAT / 2;
            hat.Duration = 0.05f;
            hat.Attack = 0.001f;
            hat.Decay = 60.0f;
            hat.Release = 0.02f;
            hat.Amplitude = 0.07f;
            // Seeds 100 to 115, a different one for each hat, so the noise does not repeat within
            // the loop.
            hat.Seed = static_cast<uint32_t>(100 + bar * 4 + beat);
            music.Add(hat);
        }
    }
    pads.LowPass(900.0f);
    music.Mix(pads, 1.0f);
    // Lower than the 0.6 to 0.8 peaks of the normalized effects, so the music stays behind them.
    music.Normalize(0.45f);
    return std::move(music).ToClip("Music Loop");
}

}  // namespace

float SoundBank::BeepFrequency(int index) {
    // An index out of range takes the nearest end, so a longer run of breaks stays on the top
    // beep: index 9 or 20 both give 1760 Hz.
    if (index < 0) index = 0;
    if (index >= BEEP_COUNT) index = BEEP_COUNT - 1;
    return NoteFrequency(C5 + static_cast<float>(BEEP_STEPS[static_cast<size_t>(index)]));
}

SoundBank SoundBank::Synthesize(int frequency) {
    SoundBank bank;
    // Pushed in index order, so Beeps[i] has the pitch BeepFrequency(i).
    for (int i = 0; i < BEEP_COUNT; ++i) bank.Beeps.push_back(MakeBeep(frequency, i));
    for (int i = 0; i < JUMP_COUNT; ++i) bank.Jumps.push_back(MakeJump(frequency, i));
    bank.Death = MakeDeath(frequency);
    bank.LevelComplete = MakeLevelComplete(frequency);
    bank.Fever = MakeFever(frequency);
    bank.NearMiss = MakeNearMiss(frequency);
    // The loop is the longest sound by far; at half the rate it costs half the start-up time,
    // and its content sits well below the lower limit.
    bank.MusicLoop = MakeMusic(frequency / 2);
    return bank;
}

const SoundBank& SoundBank::Get() {
    // The static is initialized once, even with several threads calling; the mixer's rate is read
    // only then.
    static const SoundBank bank = Synthesize(AudioMixer::Main().SampleRate());
    return bank;
}

}  // namespace vornak::engine
