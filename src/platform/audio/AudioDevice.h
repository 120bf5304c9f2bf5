#pragma once
// The SDL audio device that plays the main mixer: float stereo at the mixer's rate, pulled by
// SDL's callback thread. Opening is optional: when there is no audio device (no SDL audio
// driver, a failing driver) it logs why and the game carries on silently, the audio system
// then advancing the mixer with the frame clock. SDL_AUDIODRIVER=dummy gives a device that
// consumes audio in real time and plays nothing.

#include <string>

namespace vornak::engine {

class AudioDevice {
public:
    AudioDevice() = delete;

    // True when a device plays the main mixer (now or already).
    static bool Open();
    static void Close();
    static bool IsOpen();
    // The SDL driver in use ("pulseaudio", "dummy", ...); empty when closed.
    static const std::string& DriverName();
};

}  // namespace vornak::engine
