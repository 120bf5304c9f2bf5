/*
 * Checks the format once at construction, so that later readers can index and divide without
 * checking: channels ends up 1 or 2, the frequency positive and the sample count a whole number of
 * frames.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

namespace vornak::engine {

AudioClip::AudioClip(std::string name_, int frequency_, int channels_, std::vector<float> samples_)
    : name(std::move(name_)), frequency(frequency_), channels(channels_), samples(std::move(samples_)) {
    if (channels != 1 && channels != 2) {
        Log::Warningf("AudioClip '{}': {} channels is not supported; the clip is left empty", name, channels);
        channels = 1;
        samples.clear();
    }
    if (frequency <= 0) {
        Log::Warningf("AudioClip '{}': sample rate {} Hz is not usable; the clip is left empty", name,
                      frequency);
        frequency = 1;
        samples.clear();
    }
    // A trailing partial frame cannot be played.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    // Seven stereo values were cut to six above, which makes 3 frames here.
    frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
}

// This body runs before the members are destroyed, so the samples are still there while a mixer
// finishes its current render.
AudioClip::~AudioClip() {
    AudioMixer::StopClipEverywhere(this);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frequency, int channels,
                                             std::vector<float> samples) {
    return std::make_shared<AudioClip>(std::move(name), frequency, channels, std::move(samples));
}

float AudioClip::Sample(int frame, int channel) const {
    if (frame < 0 || frame >= frames) return 0.0f;
    // A mono clip ignores the channel; for stereo, anything above 0 means right.
    const int c = channels == 1 ? 0 : (channel <= 0 ? 0 : 1);
    return samples[static_cast<size_t>(frame) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
}

}  // namespace vornak::engine
