/*
 * Checks audio sources by stepping a scene and by rendering single frames straight from the main
 * mixer, so no test needs a sound device. The tests share the one mixer behind AudioMixer::Main(),
 * so the fixture stops its voices before each test; the expected levels and voice counts rely on
 * starting from silence. Clips of a constant value make a rendered sample equal to the clip value
 * times the gains, whatever the playback position.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioTestClips.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using audiotest::ConstantClip;
using engine::AudioMixer;
using engine::AudioSource;

class AudioSourceTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        AudioMixer::Main().StopAll();
    }
    // One frame of the main mixer's output, left channel.
    float Now() {
        float frame[AudioMixer::CHANNELS];
        AudioMixer::Main().Render(frame, 1);
        return frame[0];
    }
    AudioSource* MakeSource() { return Make("Source")->AddComponent<AudioSource>(); }
};

TEST_F(AudioSourceTest, ClipPlaysForItsLengthWithoutADeviceAndALoopKeepsGoing) {
    AudioSource* s = MakeSource();
    s->SetClip(ConstantClip(0.5f, 4800));  // 0.1 s
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    // The clip lasts 6 frames at 60 a second: 5 frames stop short of its end, and the 2 more below
    // reach 0.117 s, past it.
    StepFrames(5);  // 0.083 s
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->PlaybackTime(), 5.0f / 60.0f, 1e-3f);
    StepFrames(2);
    EXPECT_FALSE(s->IsPlaying());

    s->SetLoop(true);
    s->Play();
    // One second is ten times the clip's length, so only looping can keep it playing.
    StepFrames(60);
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, VolumeAndMuteApplyToWhatIsAlreadyPlaying) {
    AudioSource* s = MakeSource();
    auto clip = ConstantClip(0.8f, 48000);
    s->PlayOneShot(clip, 0.5f);
    EXPECT_FLOAT_EQ(Now(), 0.4f);
    s->SetVolume(0.25f);
    // The source volume multiplies the one-shot's own scale on a voice already started: 0.8 * 0.5
    // * 0.25 = 0.1.
    EXPECT_FLOAT_EQ(Now(), 0.1f);
    s->SetMute(true);
    EXPECT_EQ(Now(), 0.0f);
    EXPECT_EQ(s->ActiveVoices(), 1);  // still running, silently
    s->SetMute(false);
    EXPECT_FLOAT_EQ(Now(), 0.1f);
    s->SetVolume(7.0f);  // clamped
    EXPECT_FLOAT_EQ(s->Volume(), 1.0f);
}

TEST_F(AudioSourceTest, DisabledOrDestroyedSourceFallsSilent) {
    AudioSource* s = MakeSource();
    auto clip = ConstantClip(0.5f, 48000);
    s->SetClip(clip);
    s->SetLoop(true);
    s->Play();
    s->PlayOneShot(clip);
    EXPECT_EQ(s->ActiveVoices(), 2);
    s->SetEnabled(false);
    EXPECT_EQ(s->ActiveVoices(), 0);
    s->Play();
    s->PlayOneShot(clip);
    EXPECT_EQ(AudioMixer::Main().ActiveVoices(), 0);

    s->SetEnabled(true);
    s->PlayOneShot(clip);
    // The single voice is the new one-shot: enabling the source again does not resume the loop
    // that disabling stopped.
    EXPECT_EQ(AudioMixer::Main().ActiveVoices(), 1);
    engine::Scene::DestroyImmediate(s->GetGameObject());
    EXPECT_EQ(AudioMixer::Main().ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenEnabled) {
    engine::GameObject* go = Make("Music");
    AudioSource* s;
    {
        // The flag, loop and clip are set after AddComponent, so play-on-awake can work only if
        // the scope holds back the awakening until it closes.
        engine::Scene::BuildScope build(*scene);
        s = go->AddComponent<AudioSource>();
        s->PlayOnAwake = true;
        s->SetLoop(true);
        s->SetClip(ConstantClip(0.2f, 480));
    }
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FLOAT_EQ(Now(), 0.2f);
}

}  // namespace
}  // namespace vornak
