#pragma once
// A sound in memory: float PCM frames, mono or interleaved stereo, at its own sample rate.
// Clips are immutable once made, so the mixer thread reads them without locking; destroying a
// clip first stops every voice still playing it.

#include <memory>
#include <string>
#include <vector>

namespace vornak::engine {

class AudioClip {
public:
    // `samples` holds frames * channels values; channels is 1 or 2.
    AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    static std::shared_ptr<AudioClip> Create(std::string name, int frequency, int channels,
                                             std::vector<float> samples);

    const std::string& Name() const { return name; }
    // Sample rate in Hz.
    int Frequency() const { return frequency; }
    int Channels() const { return channels; }
    // Length in frames (one value per channel each).
    int Samples() const { return frames; }
    // Length in seconds.
    float Length() const { return frequency > 0 ? static_cast<float>(frames) / frequency : 0.0f; }
    const float* Data() const { return samples.data(); }
    // Value of one channel of one frame (a mono clip answers for both channels).
    float Sample(int frame, int channel) const;

private:
    std::string name;
    int frequency;
    int channels;
    int frames;
    std::vector<float> samples;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace vornak::engine
