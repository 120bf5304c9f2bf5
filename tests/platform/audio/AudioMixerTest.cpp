/*
 * Renders the mixer by hand and compares the samples it writes with values worked out from clip,
 * gain and bus. Constant clips reduce the expected output to one number, and ramp clips show which
 * source frame is being heard. Most tests build their own mixer, create a bus, play clips on it
 * and pull frames, so they need no audio hardware and no real time. Clips are passed as plain
 * pointers, so the test has to keep the owner for as long as the voice should sound. The last test
 * opens the device, which pulls the shared main mixer.
 */
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioTestClips.h"
#include "platform/core/AllocCounter.h"

namespace vornak {
namespace {

using audiotest::ConstantClip;
using audiotest::RampClip;
using engine::AudioClip;
using engine::AudioMixer;
using engine::VoiceId;

// Returns interleaved samples: frame i has its left sample at 2 * i and its right one at 2 * i +
// 1. The buffer is filled with 99 first, so a sample the mixer leaves unwritten shows up, also
// where silence is expected. Each call moves the voices on by `frames`.
std::vector<float> RenderFrames(AudioMixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames * AudioMixer::CHANNELS), 99.0f);
    m.Render(out.data(), frames);
    return out;
}

TEST(AudioMixer, TheLimitedMasterNeverReachesFullScaleAndLeavesQuietSoundAlone) {
    AudioMixer m;
    m.SetLimiting(true);
    const int bus = m.CreateBus();
    auto quiet = ConstantClip(0.3f, 64);
    m.Play(bus, quiet.get(), 1.0f, false);
    for (float s : RenderFrames(m, 32)) ASSERT_FLOAT_EQ(s, 0.3f);
    // Eight loud voices at once: the sum would be 8; it stays under the ceiling, never clipped flat.
    auto loud = ConstantClip(1.0f, 4800);
    // The quiet voice still has 32 frames to go, so the raw sum even starts at 8.3. The lower
    // bound of 0.5 makes sure the limiter turns the sum down without silencing it.
    for (int i = 0; i < 8; ++i) m.Play(bus, loud.get(), 1.0f, false);
    for (float s : RenderFrames(m, 4800)) {
        ASSERT_LT(std::fabs(s), AudioMixer::LIMITER_CEILING);
        ASSERT_GT(s, 0.5f);
    }
}

TEST(AudioMixer, TheDuckedBusGivesWayWhileTheOthersAreLoud) {
    AudioMixer m;
    const int music = m.CreateBus(), effects = m.CreateBus();
    m.SetDuckedBus(music);
    auto bed = ConstantClip(0.2f, 48000);
    // Looped because it has to outlast everything rendered below, far more than its own 48000
    // frames.
    m.Play(music, bed.get(), 1.0f, true);
    EXPECT_NEAR(RenderFrames(m, 256).back(), 0.2f, 1e-5f);
    auto hit = ConstantClip(0.6f, 4800);
    m.Play(effects, hit.get(), 1.0f, false);
    const auto during = RenderFrames(m, 4800);
    // The hit lasts exactly the 4800 frames rendered, so the last sample still contains it. Taking
    // off its 0.6 leaves the music's share, which must be down at the duck floor.
    EXPECT_NEAR(during.back() - 0.6f, 0.2f * AudioMixer::DUCK_FLOOR, 0.02f);
    // And comes back once they are over.
    const auto after = RenderFrames(m, 48000 * 5 / 2);
    EXPECT_NEAR(after.back(), 0.2f, 0.01f);
}

TEST(AudioMixer, OutputIsSampleTimesVoiceGainTimesBusVolume) {
    struct Case {
        float sample, gain, busVolume;
        bool mute;
    };
    // The third case works out as -0.8 * 0.25 * 0.5 = -0.1. The last one keeps full volume and is
    // silent through the mute alone.
    const Case cases[] = {
        {0.5f, 1.0f, 1.0f, false}, {0.5f, 0.3f, 1.0f, false}, {-0.8f, 0.25f, 0.5f, false},
        {0.5f, 1.0f, 0.0f, false}, {0.5f, 1.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        AudioMixer m;
        auto clip = ConstantClip(c.sample, 64);
        const int bus = m.CreateBus();
        m.SetBusVolume(bus, c.busVolume);
        m.SetBusMute(bus, c.mute);
        ASSERT_TRUE(m.Play(bus, clip.get(), c.gain, false));
        const auto out = RenderFrames(m, 32);
        const float expected = c.mute ? 0.0f : c.sample * c.gain * c.busVolume;
        for (float s : out) ASSERT_FLOAT_EQ(s, expected) << c.sample << " " << c.gain << " " << c.busVolume;
    }
}

TEST(AudioMixer, VoicesSumAndTheSumIsClampedToFullScale) {
    struct Case {
        float a, b, expected;
    };
    // Without the limiter the sum is cut at full scale: 0.6 + 0.7 = 1.3 becomes 1. In the last
    // case 0.9 - 0.4 stays 0.5, so it is the sum that is clamped.
    const Case cases[] = {{0.3f, 0.2f, 0.5f}, {0.6f, 0.7f, 1.0f}, {-0.6f, -0.7f, -1.0f}, {0.9f, -0.4f, 0.5f}};
    for (const Case& c : cases) {
        AudioMixer m;
        auto ca = ConstantClip(c.a, 16), cb = ConstantClip(c.b, 16);
        const int bus = m.CreateBus();
        m.Play(bus, ca.get(), 1.0f, false);
        m.Play(bus, cb.get(), 1.0f, false);
        for (float s : RenderFrames(m, 16)) ASSERT_FLOAT_EQ(s, c.expected);
    }
    // Many loud voices together stay finite and inside the range.
    AudioMixer m;
    auto loud = ConstantClip(1.0f, 16);
    const int bus = m.CreateBus();
    for (int i = 0; i < AudioMixer::MAX_VOICES; ++i) m.Play(bus, loud.get(), 1.0f, false);
    for (float s : RenderFrames(m, 16)) ASSERT_EQ(s, 1.0f);
}

TEST(AudioMixer, StereoClipsKeepTheirSidesAndMonoFeedsBoth) {
    AudioMixer m;
    // Two frames of interleaved samples, left 0.2 and right -0.4. Both are rendered before the
    // mono clip starts, or the two voices would add up.
    auto stereo = AudioClip::Create("LR", 48000, 2, {0.2f, -0.4f, 0.2f, -0.4f});
    const int bus = m.CreateBus();
    m.Play(bus, stereo.get(), 1.0f, false);
    auto out = RenderFrames(m, 2);
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    EXPECT_FLOAT_EQ(out[1], -0.4f);
    auto mono = ConstantClip(0.3f, 4);
    m.Play(bus, mono.get(), 1.0f, false);
    out = RenderFrames(m, 1);
    EXPECT_FLOAT_EQ(out[0], 0.3f);
    EXPECT_FLOAT_EQ(out[1], 0.3f);
}

TEST(AudioMixer, OneShotEndsAtItsLastFrameAndALoopWrapsAround) {
    AudioMixer m;
    auto ramp = RampClip(10);
    const int bus = m.CreateBus();
    VoiceId once = m.Play(bus, ramp.get(), 1.0f, false);
    auto out = RenderFrames(m, 12);
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(out[2 * i], i / 10.0f);
    // Samples 20 and 22 are the left side of frames 10 and 11, past the end of the clip: the rest
    // of the block is written as silence.
    EXPECT_EQ(out[20], 0.0f);
    EXPECT_EQ(out[22], 0.0f);
    EXPECT_FALSE(m.IsPlaying(once));

    VoiceId looped = m.Play(bus, ramp.get(), 1.0f, true);
    out = RenderFrames(m, 25);
    // Frame 10 is source frame 0 again, with no gap and no repeated sample at the seam.
    for (int i = 0; i < 25; ++i) ASSERT_FLOAT_EQ(out[2 * i], (i % 10) / 10.0f) << i;
    EXPECT_TRUE(m.IsPlaying(looped));
    m.Stop(looped);
    EXPECT_FALSE(m.IsPlaying(looped));
    EXPECT_EQ(m.ActiveVoices(), 0);
}

TEST(AudioMixer, ClipAtAnotherRateIsResampledAndKeepsItsDuration) {
    AudioMixer m(48000);
    auto ramp = RampClip(8, 24000);  // 8 frames at half the rate last 16 output frames
    const int bus = m.CreateBus();
    VoiceId v = m.Play(bus, ramp.get(), 1.0f, false);
    // One frame short of the full 16, so the voice must still be playing; the single frame
    // rendered after it ends the voice.
    auto out = RenderFrames(m, 15);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[2], 0.0625f);  // halfway between 0 and 1/8
    EXPECT_FLOAT_EQ(out[4], 0.125f);
    EXPECT_TRUE(m.IsPlaying(v));
    RenderFrames(m, 1);
    EXPECT_FALSE(m.IsPlaying(v));
}

TEST(AudioMixer, FullPoolTakesOverTheOldestOneShotButNeverALoop) {
    AudioMixer m;
    auto clip = ConstantClip(0.01f, 1000);
    const int bus = m.CreateBus();
    std::vector<VoiceId> ids;
    // The first two voices loop and the rest are one-shots. Nothing is rendered, so none ends by
    // itself and the pool is full when `extra` asks for a voice.
    for (int i = 0; i < AudioMixer::MAX_VOICES; ++i) ids.push_back(m.Play(bus, clip.get(), 1.0f, i < 2));
    VoiceId extra = m.Play(bus, clip.get(), 1.0f, false);
    ASSERT_TRUE(extra);
    EXPECT_TRUE(m.IsPlaying(ids[0]));  // loops stay
    EXPECT_TRUE(m.IsPlaying(ids[1]));
    EXPECT_FALSE(m.IsPlaying(ids[2]));  // the oldest one-shot gave way
    EXPECT_TRUE(m.IsPlaying(ids[3]));
    EXPECT_EQ(m.ActiveVoices(), AudioMixer::MAX_VOICES);

    AudioMixer loops;
    const int lb = loops.CreateBus();
    for (int i = 0; i < AudioMixer::MAX_VOICES; ++i) loops.Play(lb, clip.get(), 1.0f, true);
    // With loops in every slot there is nothing to take over, and Play returns an id that tests as
    // false.
    EXPECT_FALSE(loops.Play(lb, clip.get(), 1.0f, false));
}

TEST(AudioMixer, DestroyedClipAndReleasedBusStopTheirVoices) {
    AudioMixer m;
    const int bus = m.CreateBus();
    auto clip = ConstantClip(0.5f, 1000);
    VoiceId v = m.Play(bus, clip.get(), 1.0f, true);
    // The mixer was given just the raw pointer, so this destroys the clip at once. Its voice has
    // to stop here, or the next Render would read freed samples.
    clip.reset();  // the last owner lets go while it plays
    EXPECT_FALSE(m.IsPlaying(v));
    for (float s : RenderFrames(m, 8)) EXPECT_EQ(s, 0.0f);

    auto other = ConstantClip(0.5f, 1000);
    VoiceId w = m.Play(bus, other.get(), 1.0f, true);
    m.ReleaseBus(bus);
    EXPECT_FALSE(m.IsPlaying(w));
    EXPECT_FALSE(m.Play(bus, other.get(), 1.0f, false));  // a released bus takes nothing
}

TEST(AudioMixer, AdvanceMovesVoicesOnByTimeWithoutLosingFractions) {
    // A rate and step that binary fractions hold exactly: every step is one and a half frames.
    AudioMixer m(1024);
    auto clip = ConstantClip(0.5f, 100, 1024);
    const int bus = m.CreateBus();
    VoiceId v = m.Play(bus, clip.get(), 1.0f, false);
    for (int i = 0; i < 66; ++i) m.Advance(1.5 / 1024.0);
    // 66 steps of 1.5 frames make 99. If each step dropped its half frame, the count would stand
    // at 66.
    EXPECT_EQ(m.FramesElapsed(), 99u);
    EXPECT_TRUE(m.IsPlaying(v));
    EXPECT_FLOAT_EQ(m.VoicePosition(v), 99.0f / 1024.0f);
    // Moves the position to 100.5, past the clip's 100 frames.
    m.Advance(1.5 / 1024.0);
    EXPECT_FALSE(m.IsPlaying(v));
}

TEST(AudioMixer, PlayingAndMixingAllocateNothing) {
    AudioMixer m;
    auto clip = ConstantClip(0.1f, 4800);
    const int bus = m.CreateBus();
    std::vector<float> buffer(512 * AudioMixer::CHANNELS);
    // Opened after the clip, the bus and the buffer exist, so it counts only what playing, mixing,
    // advancing and stopping allocate.
    engine::AllocScope scope;
    for (int i = 0; i < 100; ++i) {
        // Every tenth voice loops and stays; the one-shots run out after a few rounds, so slots
        // are also freed and taken again while allocations are counted.
        m.Play(bus, clip.get(), 0.5f, i % 10 == 0);
        m.Render(buffer.data(), 512);
        m.Advance(1.0 / 60.0);
    }
    m.StopBus(bus);
    EXPECT_EQ(scope.Allocations(), 0u);
}

TEST(AudioDevice, DummyDriverPullsTheMainMixerInRealTime) {
    // The final 0 keeps a driver that the environment has already chosen.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!engine::AudioDevice::Open()) GTEST_SKIP() << "no SDL audio driver here";
    EXPECT_TRUE(engine::AudioDevice::IsOpen());
    EXPECT_FALSE(engine::AudioDevice::DriverName().empty());
    const uint64_t before = AudioMixer::Main().FramesElapsed();
    // Waits up to a second, 100 times 10 ms, but leaves as soon as the device has pulled a block.
    for (int i = 0; i < 100 && AudioMixer::Main().FramesElapsed() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(AudioMixer::Main().FramesElapsed(), before);
    // Paused, the device stops pulling: once a block in flight is done the count stands still.
    engine::AudioDevice::SetPaused(true);
    // Gives a block already in flight time to finish; a count read straight after pausing could
    // still move.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint64_t paused = AudioMixer::Main().FramesElapsed();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(AudioMixer::Main().FramesElapsed(), paused);
    engine::AudioDevice::SetPaused(false);
    engine::AudioDevice::Close();
    EXPECT_FALSE(engine::AudioDevice::IsOpen());
}

}  // namespace
}  // namespace vornak
