#pragma once
// Our own small mixer: a fixed pool of voices summed in float into interleaved stereo, each voice
// scaled by its own gain and by the volume of the bus it plays on (one bus per audio source).
// Nothing here allocates after construction, so playing a sound and mixing a block are safe in
// the frame loop and in the device callback. Every call takes the mixer's lock; the device thread
// holds it only while it mixes one block.
//
// Main() is the mixer the audio sources use and the device plays. Without a device the audio
// system advances it with the frame clock, so voices end on time and the game runs silently.
// Render() is also the offline path: tests pull blocks from it and look at the samples.

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vornak::engine {

class AudioClip;

// Identifies one playback; stale ids (a voice that ended or was reused) are recognised.
struct VoiceId {
    uint32_t slot = 0;
    uint32_t serial = 0;  // 0 = none
    explicit operator bool() const { return serial != 0; }
    bool operator==(const VoiceId&) const = default;
};

class AudioMixer {
public:
    static constexpr int DEFAULT_SAMPLE_RATE = 48000;
    static constexpr int CHANNELS = 2;
    static constexpr int MAX_VOICES = 48;
    static constexpr int MAX_BUSES = 128;

    explicit AudioMixer(int sampleRate = DEFAULT_SAMPLE_RATE);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The process-wide mixer behind the audio sources and the device.
    static AudioMixer& Main();

    int SampleRate() const { return sampleRate; }

    // Buses: -1 when all are taken. Volume is clamped to 0..1; a muted bus keeps its voices
    // running silently.
    int CreateBus();
    void ReleaseBus(int bus);  // stops the bus's voices
    void SetBusVolume(int bus, float volume);
    void SetBusMute(int bus, bool mute);
    float BusVolume(int bus) const;
    bool BusMute(int bus) const;

    // Starts a voice on a bus. When every voice is busy the oldest one that does not loop is
    // taken over; when all loop, nothing plays and the id is empty.
    VoiceId Play(int bus, const AudioClip* clip, float gain, bool loop);
    void Stop(VoiceId voice);
    void StopBus(int bus);
    void StopAll();
    // Stops every voice of the clip.
    void StopClip(const AudioClip* clip);
    // The same on every live mixer (a clip that is destroyed calls it).
    static void StopClipEverywhere(const AudioClip* clip);
    bool IsPlaying(VoiceId voice) const;
    // Playback position of a voice in seconds of its clip; 0 when it is not playing.
    float VoicePosition(VoiceId voice) const;
    int ActiveVoices() const;
    int ActiveVoices(int bus) const;
    // Voices now playing the clip.
    int ActiveVoices(const AudioClip* clip) const;

    // Mixes the next `frames` frames into `out` (frames * CHANNELS floats, overwritten), advancing
    // every voice. The sum is clamped to -1..1; with limiting on it goes through the master
    // limiter instead, and no sample reaches LIMITER_CEILING.
    void Render(float* out, int frames);
    void SetLimiting(bool on);

    // The bus that gives way under the others (the music under the effects); -1 for none.
    void SetDuckedBus(int bus);
    int DuckedBus() const;
    // Gain of the whole mix before the limiter.
    void SetMasterGain(float gain);

    static constexpr float LIMITER_KNEE = 0.84f;
    static constexpr float LIMITER_CEILING = 0.95f;
    static constexpr float LIMITER_RELEASE = 0.25f;  // seconds
    // The ducked bus drops by DUCK_DEPTH_PER_UNIT for each unit the others are above the
    // threshold, to no less than DUCK_FLOOR.
    static constexpr float DUCK_THRESHOLD = 0.12f;
    static constexpr float DUCK_DEPTH_PER_UNIT = 1.6f;
    static constexpr float DUCK_FLOOR = 0.45f;
    static float SoftClip(float s);
    // Moves every voice on by `seconds` without producing sound (playback with no device).
    void Advance(double seconds);
    // Frames mixed or skipped since construction.
    uint64_t FramesElapsed() const;

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        double position = 0;  // in frames of the clip
        double step = 1;      // clip frames per output frame
        float gain = 1;
        int bus = -1;
        bool loop = false;
        uint32_t serial = 0;  // 0 = free
        uint64_t started = 0;
    };
    struct Bus {
        float volume = 1;
        bool mute = false;
        bool used = false;
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    bool ValidBus(int bus) const { return bus >= 0 && bus < MAX_BUSES && buses[bus].used; }
    void AdvanceFrames(uint64_t frames);
    void MixVoice(Voice& v, float* out, int frames);
    void RenderBlock(float* out, int frames);
    static constexpr int BLOCK_FRAMES = 2048;

    int sampleRate;
    mutable std::mutex lock;
    std::array<Voice, MAX_VOICES> voices{};
    std::array<Bus, MAX_BUSES> buses{};
    uint32_t nextSerial = 1;
    uint64_t playCount = 0;
    uint64_t elapsed = 0;
    double advanceRemainder = 0;
    int duckedBus = -1;
    float duckGain = 1.0f, keyLevel = 0.0f;
    float limiterGain = 1.0f;
    float masterGain = 1.0f;
    bool limiting = false;
    std::vector<float> duckScratch;
};

}  // namespace vornak::engine
