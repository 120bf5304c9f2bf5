#include "platform/audio/AudioDevice.h"

#include <SDL2/SDL.h>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

namespace vornak::engine {
namespace {

struct DeviceState {
    SDL_AudioDeviceID id = 0;
    bool subsystemStarted = false;
    std::string driver;
    bool paused = false;
};
DeviceState& State() {
    static DeviceState s;
    return s;
}

// Runs on SDL's audio thread: mix straight into the device's buffer.
void Pull(void*, Uint8* stream, int length) {
    const int frames = length / static_cast<int>(sizeof(float) * AudioMixer::CHANNELS);
    AudioMixer::Main().Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

bool AudioDevice::Open() {
    DeviceState& s = State();
    if (s.id != 0) return true;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Infof("No audio: {}; the game plays silently", SDL_GetError());
            return false;
        }
        s.subsystemStarted = true;
    }
    SDL_AudioSpec want{};
    want.freq = AudioMixer::Main().SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::CHANNELS;
    // About 10 ms a block at 48 kHz: short enough for a beep to follow its break.
    want.samples = 512;
    want.callback = &Pull;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, so the mixer always runs
    // at its own rate and layout.
    s.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s.id == 0) {
        Log::Infof("No audio device: {}; the game plays silently", SDL_GetError());
        if (s.subsystemStarted) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            s.subsystemStarted = false;
        }
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    s.driver = driver ? driver : "";
    SDL_PauseAudioDevice(s.id, s.paused ? 1 : 0);
    return true;
}

void AudioDevice::Close() {
    DeviceState& s = State();
    if (s.id != 0) {
        SDL_CloseAudioDevice(s.id);
        s.id = 0;
    }
    s.driver.clear();
    if (s.subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.subsystemStarted = false;
    }
}

bool AudioDevice::IsOpen() {
    return State().id != 0;
}

void AudioDevice::SetPaused(bool paused) {
    DeviceState& s = State();
    s.paused = paused;
    if (s.id != 0) SDL_PauseAudioDevice(s.id, paused ? 1 : 0);
}

bool AudioDevice::IsPaused() {
    return State().paused;
}

const std::string& AudioDevice::DriverName() {
    return State().driver;
}

}  // namespace vornak::engine
