#pragma once
// Small clips whose samples are easy to predict, for checking what the mixer makes of them.

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vornak::audiotest {

// Every sample holds the same value.
inline engine::AudioClipPtr ConstantClip(float value, int frames, int rate = 48000, int channels = 1,
                                         std::string name = "Constant") {
    return engine::AudioClip::Create(std::move(name), rate, channels,
                                     std::vector<float>(static_cast<size_t>(frames * channels), value));
}

// Sample i holds i / frames: a rising ramp, so the value tells the position.
inline engine::AudioClipPtr RampClip(int frames, int rate = 48000) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = static_cast<float>(i) / frames;
    return engine::AudioClip::Create("Ramp", rate, 1, std::move(s));
}

}  // namespace vornak::audiotest
