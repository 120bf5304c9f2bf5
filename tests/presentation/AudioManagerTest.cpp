/*
 * Checks how sounds are started, throttled, muted, cross-faded and run as a playlist, and how a
 * clip pack moves its cursor. The manager tests play clips of constant level and judge the result
 * by voice counts, source volumes, mixer output and stored flags. Constant clips turn loudness
 * into plain arithmetic: clip level times playback scale times source volume. Intervals and fades
 * are measured by stepping frames of a chosen length. The pack tests at the end need neither a
 * scene nor a manager.
 */
#include "presentation/AudioManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioTestClips.h"
#include "platform/core/AllocCounter.h"
#include "platform/store/Store.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using audiotest::ConstantClip;
using engine::AudioClipPtr;
using engine::AudioMixer;
using engine::AudioSource;
using engine::Store;
using Type = AudioManager::AudioType;

// The manager is fetched through Instance() at each use instead of being kept in a field, because
// one test replaces the scene halfway and a stored pointer would then refer to the old manager.
class AudioManagerTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        // Voices left in the main mixer by an earlier test would add to Output() and to the
        // mixer's voice count, so they are stopped before each test.
        AudioMixer::Main().StopAll();
    }
    void TearDown() override { SceneHarness::TearDown(); }
    AudioManager* Manager() { return AudioManager::Instance(); }
    AudioSource* Sfx() { return Manager()->sfxAudioSource.Get(); }
    AudioSource* Music() { return Manager()->musicAudioSource.Get(); }
    // The main mixer's output now (left channel of one frame).
    float Output() {
        float frame[AudioMixer::CHANNELS];
        AudioMixer::Main().Render(frame, 1);
        return frame[0];
    }
    // Long clips, so that nothing ends on its own during a test.
    AudioClipPtr Clip(float value = 0.5f) { return ConstantClip(value, 48000 * 20); }
};

TEST_F(AudioManagerTest, MadeOnDemandItBringsAMusicAndAnEffectsChannel) {
    ASSERT_TRUE(Music());
    ASSERT_TRUE(Sfx());
    EXPECT_NE(Music(), Sfx());
    EXPECT_TRUE(Music()->Loop());
    auto clip = Clip(0.4f);
    Manager()->PlayOneShot(clip, Type::SFX, 0.5f);
    EXPECT_EQ(Sfx()->ActiveVoices(), 1);
    EXPECT_EQ(Music()->ActiveVoices(), 0);
    EXPECT_FLOAT_EQ(Output(), 0.2f);
}

TEST_F(AudioManagerTest, WithoutAScaleTheChannelVolumeIsTheScale) {
    Sfx()->SetVolume(0.5f);
    // 0.8 * 0.5 * 0.5 = 0.2; a default scale of 1 would give 0.4 instead.
    Manager()->PlayOneShotSFX(Clip(0.8f));
    // Scale 0.5 on a source of volume 0.5.
    EXPECT_FLOAT_EQ(Output(), 0.2f);
}

TEST_F(AudioManagerTest, PlaybackTooSoonAfterThePreviousOneIsDropped) {
    AudioManager* m = Manager();
    m->allAudioMinTimeBetweenPlayback = 0.05f;
    auto a = Clip(), b = Clip(), c = Clip();
    m->PlayOneShot(a, Type::SFX);  // the very first playback is never too soon
    EXPECT_EQ(Sfx()->ActiveVoices(), 1);
    StepFrames(1, 0.03f);
    // Only 0.03 s have passed since a, less than the 0.05 s minimum, so b is refused and the last
    // playback time stays at 0: a refused call does not restart the interval.
    m->PlayOneShot(b, Type::SFX);
    EXPECT_EQ(Sfx()->ActiveVoices(), 1) << "dropped, not delayed";
    EXPECT_FLOAT_EQ(m->LastPlaybackTime(), 0.0f);
    StepFrames(3, 0.03f);
    EXPECT_EQ(Sfx()->ActiveVoices(), 1) << "a dropped playback never comes back";
    // Now 0.12 s have passed since a, so c may play beside it.
    m->PlayOneShot(c, Type::SFX);
    EXPECT_EQ(Sfx()->ActiveVoices(), 2);
}

TEST_F(AudioManagerTest, SameClipIsBlockedForItsOwnIntervalOnRealTime) {
    AudioManager* m = Manager();
    m->oneAudioMinTimeBetweenPlayback = 0.2f;
    auto beep = Clip(), other = Clip();
    engine::Time::timeScale = 0.0f;  // fever's freeze must not hold the block forever
    m->PlayOneShot(beep, Type::SFX);
    m->PlayOneShot(other, Type::SFX);  // a different clip is free to play
    EXPECT_EQ(Sfx()->ActiveVoices(), 2);
    EXPECT_EQ(m->RecentlyPlayedAudioClips().size(), 2u);
    // At 0.1 s beep is still inside its 0.2 s block. Two more frames make 0.3 s of real time, by
    // which the list of recent clips must have emptied although scaled time stands still.
    StepFrames(1, 0.1f);
    m->PlayOneShot(beep, Type::SFX);
    EXPECT_EQ(Sfx()->ActiveVoices(), 2);
    StepFrames(2, 0.1f);
    EXPECT_TRUE(m->RecentlyPlayedAudioClips().empty());
    m->PlayOneShot(beep, Type::SFX);
    EXPECT_EQ(Sfx()->ActiveVoices(), 3);
}

TEST_F(AudioManagerTest, MutedChannelStillPlaysSilentlyAndStillCountsForTheThrottle) {
    AudioManager* m = Manager();
    m->allAudioMinTimeBetweenPlayback = 0.05f;
    m->Mute(Type::Music);
    StepFrames(1, 0.5f);
    m->PlayOneShot(Clip(0.7f), Type::Music, 1.0f);
    EXPECT_EQ(Music()->ActiveVoices(), 1);
    EXPECT_EQ(Output(), 0.0f);
    EXPECT_FLOAT_EQ(m->LastPlaybackTime(), 0.5f);
    // No time has passed since the music clip, so this call falls under the 0.05 s minimum. The
    // limit is shared by both channels, whichever one played last.
    m->PlayOneShot(Clip(0.7f), Type::SFX, 1.0f);
    EXPECT_EQ(Sfx()->ActiveVoices(), 0) << "the inaudible sound blocked the audible one";
}

TEST_F(AudioManagerTest, UnknownTypeOrMissingClipDoesNothing) {
    AudioManager* m = Manager();
    const auto bogus = static_cast<Type>(2);
    m->PlayOneShot(Clip(), bogus, 1.0f);
    m->PlayOneShot(nullptr, Type::SFX, 1.0f);
    m->ToggleMute(bogus);
    m->Mute(bogus);
    m->PlayFading(bogus, 1.0f, Clip());
    EXPECT_EQ(AudioMixer::Main().ActiveVoices(), 0);
    EXPECT_FALSE(m->MusicMuted());
    EXPECT_FALSE(m->SFXMuted());
    EXPECT_FALSE(m->IsFading());
    // The fallback of -1 would show if the key were absent, so 0 proves that a flag was really
    // written.
    EXPECT_EQ(Store::GetInt("MusicMuted", -1), 0);  // written once, at creation
    EXPECT_EQ(Store::GetInt("SFXMuted", -1), 0);
}

TEST_F(AudioManagerTest, MuteFlagsAreStoredAndReadBackByTheNextManager) {
    AudioManager* m = Manager();
    m->ToggleMute(Type::Music);
    EXPECT_TRUE(m->MusicMuted());
    EXPECT_TRUE(Music()->Mute());
    EXPECT_EQ(Store::GetInt("MusicMuted"), 1);
    EXPECT_FALSE(m->SFXMuted());
    m->ToggleMute(Type::SFX);
    m->ToggleMute(Type::SFX);
    EXPECT_EQ(Store::GetInt("SFXMuted"), 0);

    // A restart: a new scene, a new manager, the same store.
    scene.reset();
    // The old scene is destroyed before the new one is built; a plain assignment would build the
    // new one first, with the old one still alive. From here on m must not be used.
    scene = std::make_unique<engine::Scene>();
    EXPECT_TRUE(Manager()->MusicMuted());
    EXPECT_TRUE(Music()->Mute());
    EXPECT_FALSE(Manager()->SFXMuted());
    EXPECT_FALSE(Sfx()->Mute());

    Manager()->SetAudioEnabled(false);
    EXPECT_TRUE(Manager()->SFXMuted());
    EXPECT_EQ(Store::GetInt("SFXMuted"), 1);
    Manager()->SetAudioEnabled(true);
    EXPECT_EQ(Store::GetInt("MusicMuted"), 0);
    EXPECT_EQ(Store::GetInt("SFXMuted"), 0);
    EXPECT_FALSE(Music()->Mute());
}

TEST_F(AudioManagerTest, SourcesGivenByTheSceneGetTheStoredMute) {
    Store::SetInt("SFXMuted", 1);
    engine::GameObject* go = Make("Audio Manager");
    AudioSource* sfx = Make("Effects", go->GetTransform())->AddComponent<AudioSource>();
    AudioManager* m;
    {
        // The field is filled before the build scope closes. The checks below expect the manager
        // to adopt this source and apply the stored flag to it, rather than make an effects source
        // of its own.
        engine::Scene::BuildScope build(*scene);
        m = go->AddComponent<AudioManager>();
        m->sfxAudioSource = sfx;
    }
    EXPECT_EQ(Manager(), m);
    EXPECT_EQ(Sfx(), sfx);
    EXPECT_TRUE(sfx->Mute());
}

// With frames of 1/8 s every step below is exact in binary, so the timings are exact too.
constexpr float STEP = 0.125f;

TEST_F(AudioManagerTest, CrossFadeFadesOutWaitsSwitchesAndFadesIn) {
    AudioManager* m = Manager();
    AudioSource* s = Music();
    auto oldClip = Clip(0.1f), newClip = Clip(0.2f);
    s->SetClip(oldClip);
    s->Play();
    StepFrames(1, STEP);
    // One second in all: half a second out, a quarter of a second of silence, half a second in.
    m->PlayFading(s, 1.0f, newClip, 0.25f, 1.0f);
    EXPECT_TRUE(m->IsFading());
    std::vector<float> volumes;
    std::vector<bool> switched;
    for (int i = 0; i < 12; ++i) {
        StepFrames(1, STEP);
        volumes.push_back(s->Volume());
        switched.push_back(s->Clip() == newClip && s->IsPlaying());
    }
    // The volume falls by 0.25 a frame and reaches 0 at frame 3 (0.5 s), the silence runs to frame
    // 5 (0.75 s), the new clip shows at frame 6 still at volume 0, and four steps up reach 1 at
    // frame 10. The last entry checks that it stays there.
    const std::vector<float> expected = {0.75f, 0.5f, 0.25f, 0, 0, 0, 0, 0.25f, 0.5f, 0.75f, 1, 1};
    const std::vector<bool> expectedSwitch = {false, false, false, false, false, false,
                                              true,  true,  true,  true,  true,  true};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(volumes[i], expected[i]) << "frame " << i;
        EXPECT_EQ(switched[i], expectedSwitch[i]) << "frame " << i;
    }
    EXPECT_FALSE(m->IsFading());
}

TEST_F(AudioManagerTest, CrossFadeOfASilentSourceStartsAtOnce) {
    AudioManager* m = Manager();
    AudioSource* s = Music();
    auto clip = Clip(0.2f);
    StepFrames(1, STEP);
    m->PlayFading(s, 0.5f, clip, 5.0f, 0.5f);  // no fade-out, so no wait either
    // No frame is stepped between the call and these checks, so the switch must happen inside the
    // call itself. The 5 s wait would otherwise keep the new clip away for the whole test.
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->Clip(), clip);
    EXPECT_FLOAT_EQ(s->Volume(), 0.0f);
    // The fade-in takes half of 0.5 s, which is two frames, up to a target of 0.5: hence 0.25
    // after the first.
    StepFrames(1, STEP);
    EXPECT_FLOAT_EQ(s->Volume(), 0.25f);
    StepFrames(2, STEP);
    EXPECT_FLOAT_EQ(s->Volume(), 0.5f);
    EXPECT_FALSE(m->IsFading());
}

TEST_F(AudioManagerTest, NewCrossFadeReplacesTheRunningOneAndZeroTimeSwitchesCleanly) {
    AudioManager* m = Manager();
    AudioSource* s = Music();
    auto first = Clip(0.1f), second = Clip(0.2f), third = Clip(0.3f);
    s->SetClip(first);
    s->Play();
    StepFrames(1, STEP);
    m->PlayFading(s, 2.0f, second, 0.0f, 1.0f);
    StepFrames(2, STEP);
    m->PlayFading(s, 0.0f, third, 0.0f, 0.8f);
    // The first fade was 0.25 s into its 1 s fade-out. These ten frames add 1.25 s, enough for it
    // to have switched to second, so finding third shows that it was cancelled.
    StepFrames(10, STEP);
    EXPECT_EQ(s->Clip(), third);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->Volume(), 0.8f);
    EXPECT_FALSE(m->IsFading());
    // Channel form: the channel's source at its own volume.
    m->PlayFading(Type::Music, 0.0f, first);
    StepFrames(3, STEP);
    EXPECT_EQ(s->Clip(), first);
    EXPECT_FLOAT_EQ(s->Volume(), 0.8f);
}

TEST_F(AudioManagerTest, PlaylistPlaysThePackInOrderWithASecondBetweenClips) {
    AudioManager* m = Manager();
    // Levels 0.1, 0.2, 0.3 tell the clips apart; lengths a quarter, a half and three quarters
    // of a second.
    auto pack = std::make_shared<AudioPack>(std::vector<AudioClipPtr>{
        ConstantClip(0.1f, 12000), ConstantClip(0.2f, 24000), ConstantClip(0.3f, 36000)});
    m->PlayAudioPack(pack, Type::SFX);
    // The cursor starts on the first clip, so the second plays first: 0.2 from 0 s, 0.3 from
    // 1.5 s, 0.1 from 3.25 s, 0.2 again from 4.5 s.
    auto expected = [](float t) {
        if (t < 0.5f) return 0.2f;
        if (t < 1.5f) return 0.0f;
        if (t < 2.25f) return 0.3f;
        if (t < 3.25f) return 0.0f;
        if (t < 3.5f) return 0.1f;
        if (t < 4.5f) return 0.0f;
        if (t < 5.0f) return 0.2f;
        return 0.0f;
    };
    // The first reading is taken before any frame is stepped, so the first clip must sound at
    // once. The 45 readings run from 0 to 5.5 s, which takes in the wrap to the start of the pack.
    for (int i = 0; i <= 44; ++i) {
        if (i > 0) StepFrames(1, STEP);
        const float t = STEP * static_cast<float>(i);
        ASSERT_FLOAT_EQ(Output(), expected(t)) << "at " << t << " s";
    }
}

TEST_F(AudioManagerTest, DisablingTheManagerDoesNotLeaveClipsBlockedForGood) {
    AudioManager* m = Manager();
    m->oneAudioMinTimeBetweenPlayback = 0.1f;
    auto clip = Clip();
    m->PlayOneShot(clip, Type::SFX);
    m->SetEnabled(false);
    StepFrames(12, STEP);
    m->SetEnabled(true);
    // The 1.5 s spent disabled are far beyond the 0.1 s block. No frame runs between enabling and
    // playing, so the block must already be gone here and cannot wait for a later update to clear
    // it.
    m->PlayOneShot(clip, Type::SFX);
    EXPECT_EQ(Sfx()->ActiveVoices(), 2);
}

TEST_F(AudioManagerTest, WarmPlaybackAllocatesNothing) {
    AudioManager* m = Manager();
    m->oneAudioMinTimeBetweenPlayback = 0.05f;
    AudioPack beeps({ConstantClip(0.1f, 480), ConstantClip(0.2f, 480), ConstantClip(0.3f, 480)});
    auto round = [&] {
        for (int i = 0; i < 30; ++i) {
            m->PlayOneShot(beeps.Next(true), Type::SFX);
            StepFrames(1);
        }
    };
    round();  // the sequence pool and the lists reach their size
    engine::AllocScope scope;
    round();
    EXPECT_EQ(scope.Allocations(), 0u);
}

TEST(AudioPack, CursorMovesWrapsAndClampsAsTheTableSays) {
    auto a = ConstantClip(0.1f, 1), b = ConstantClip(0.2f, 1), c = ConstantClip(0.3f, 1);
    struct Case {
        int start;
        bool next, loop;
        int expected;
    };
    const Case cases[] = {
        {0, true, true, 1},  {2, true, true, 0},   {2, true, false, 2}, {0, false, false, 0},
        {0, false, true, 2}, {1, false, false, 0}, {1, true, false, 2},
    };
    const std::vector<AudioClipPtr> clips = {a, b, c};
    for (const Case& k : cases) {
        AudioPack pack(clips);
        // Next(false) stops at the last clip instead of wrapping, so k.start calls from index 0
        // land on k.start.
        for (int i = 0; i < k.start; ++i) pack.Next(false);
        ASSERT_EQ(pack.SelectedAudioClipIndex(), k.start);
        const AudioClipPtr& got = k.next ? pack.Next(k.loop) : pack.Previous(k.loop);
        EXPECT_EQ(got, clips[static_cast<size_t>(k.expected)]) << k.start << " " << k.next << " " << k.loop;
        EXPECT_EQ(pack.SelectedAudioClip(), got);
    }

    AudioPack pack(clips, a);
    EXPECT_EQ(pack.DefaultAudioClip(), a);
    pack.Next(true);
    for (int i = 0; i < 30; ++i) {
        const AudioClipPtr& r = pack.GetRandom();
        EXPECT_TRUE(r == a || r == b || r == c);
    }
    EXPECT_EQ(pack.SelectedAudioClipIndex(), 1);
    pack.Reset();
    EXPECT_EQ(pack.SelectedAudioClipIndex(), 0);
    // The cursor goes to 1 again, which would still be a valid index in the new two-clip list;
    // finding 0 shows that SetClips resets it and does not merely clamp it.
    pack.Next(true);
    pack.SetClips({c, b});
    EXPECT_EQ(pack.SelectedAudioClipIndex(), 0);
}

TEST(AudioPack, EmptyPackGivesNoClipAndKeepsItsCursor) {
    AudioPack pack;
    EXPECT_EQ(pack.Next(true), nullptr);
    EXPECT_EQ(pack.Previous(false), nullptr);
    EXPECT_EQ(pack.GetRandom(), nullptr);
    EXPECT_EQ(pack.SelectedAudioClip(), nullptr);
    // An index of 0 therefore does not prove that there is a clip; the returned pointer has to be
    // checked.
    EXPECT_EQ(pack.SelectedAudioClipIndex(), 0);
}

}  // namespace
}  // namespace vornak
