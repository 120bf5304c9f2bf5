/*
 * Checks the synthesized sounds by measuring their samples instead of comparing them with stored
 * recordings. Pitch is found by computing the power at one candidate frequency at a time and
 * scanning for the strongest; loudness is the largest absolute sample. The tests read the shared
 * bank from SoundBank::Get(), and one also synthesizes a second bank to show that the result
 * repeats exactly.
 */
#include "platform/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/Synth.h"

namespace vornak {
namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::SoundBank;

// Runs the Goertzel recurrence over the left channel and returns the squared magnitude at f Hz.
// The result is not divided by the length, so compare only powers taken over the same number of
// frames. The caller keeps `frames` within the clip.
double Power(const AudioClip& clip, int frames, double f) {
    const double w = 2.0 * M_PI * f / clip.Frequency();
    const double k = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int i = 0; i < frames; ++i) {
        const double s0 = clip.Sample(i, 0) + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The strongest frequency between lo and hi (Hz) over the first `frames` frames of the left
// channel: a Goertzel scan on a 10 Hz grid, then on a 1 Hz grid around the best.
float DominantFrequency(const AudioClip& clip, int frames, float lo, float hi) {
    frames = std::min(frames, clip.Samples());
    auto scan = [&](double from, double to, double step) {
        // Starting below zero lets the first candidate win even on silence; on a tie the lower
        // frequency stays.
        double best = from, bestPower = -1;
        for (double f = from; f <= to; f += step) {
            const double p = Power(clip, frames, f);
            if (p > bestPower) {
                bestPower = p;
                best = f;
            }
        }
        return best;
    };
    const double coarse = scan(lo, hi, 10.0);
    // A coarse best of 440 is refined over 430 to 450 Hz, so the answer can lie up to 10 Hz
    // outside lo..hi.
    return static_cast<float>(scan(coarse - 10.0, coarse + 10.0, 1.0));
}

float Peak(const AudioClip& clip) {
    float peak = 0;
    // Samples() counts frames per channel, so the interleaved data holds that many times
    // Channels() values.
    for (int i = 0; i < clip.Samples() * clip.Channels(); ++i)
        peak = std::max(peak, std::fabs(clip.Data()[i]));
    return peak;
}

TEST(SoundBank, BeepsRiseInPitchStepByStep) {
    const SoundBank& bank = SoundBank::Get();
    ASSERT_GE(bank.Beeps.size(), 8u);
    float previous = 0;
    for (size_t i = 0; i < bank.Beeps.size(); ++i) {
        const float measured = DominantFrequency(*bank.Beeps[i], 2400, 300.0f, 2500.0f);
        EXPECT_NEAR(measured, SoundBank::BeepFrequency(static_cast<int>(i)), 0.02f * measured) << i;
        // With `previous` at 0 the first beep passes at any positive pitch; each later one must be
        // over 5% higher, a little less than a semitone.
        EXPECT_GT(measured, previous * 1.05f) << "beep " << i << " is not higher than the one before";
        previous = measured;
    }
}

TEST(SoundBank, EverySoundIsAudibleInsideFullScaleAndTheSameOnEveryRun) {
    const SoundBank& bank = SoundBank::Get();
    std::vector<AudioClipPtr> all = bank.Beeps;
    all.insert(all.end(), bank.Jumps.begin(), bank.Jumps.end());
    for (const AudioClipPtr& c : {bank.Death, bank.LevelComplete, bank.Fever, bank.NearMiss, bank.MusicLoop})
        all.push_back(c);
    ASSERT_GE(bank.Jumps.size(), 2u);
    for (const AudioClipPtr& c : all) {
        ASSERT_TRUE(c);
        EXPECT_GT(c->Length(), 0.05f) << c->Name();
        EXPECT_GT(Peak(*c), 0.1f) << c->Name();
        EXPECT_LE(Peak(*c), 1.0f) << c->Name();
    }
    EXPECT_EQ(bank.MusicLoop->Channels(), 2);
    EXPECT_GE(bank.MusicLoop->Length(), 4.0f);
    // Jumps vary from one to the next.
    EXPECT_NE(DominantFrequency(*bank.Jumps[0], 4000, 100, 700),
              DominantFrequency(*bank.Jumps[1], 4000, 100, 700));

    // Uses the bank's own rate, since another rate would change the sample count and make the
    // exact comparison below meaningless.
    const SoundBank again = SoundBank::Synthesize(bank.Death->Frequency());
    ASSERT_EQ(again.Death->Samples(), bank.Death->Samples());
    for (int i = 0; i < bank.Death->Samples(); ++i)
        ASSERT_EQ(again.Death->Sample(i, 0), bank.Death->Sample(i, 0));
}

TEST(SoundBank, MusicLoopJoinsItsEndToItsStartWithoutAClick) {
    const AudioClip& music = *SoundBank::Get().MusicLoop;
    for (int ch = 0; ch < 2; ++ch) {
        // When the music loops, the last frame is followed directly by the first, so a large step
        // between them would be heard as a click.
        const float last = music.Sample(music.Samples() - 1, ch);
        const float first = music.Sample(0, ch);
        EXPECT_LT(std::fabs(first - last), 0.05f);
    }
}

}  // namespace
}  // namespace vornak
