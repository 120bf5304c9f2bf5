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
    // Holds the device still (the window lost focus) or lets it play on; voices keep their place.
    static void SetPaused(bool paused);
    static bool IsPaused();
    // The SDL driver in use ("pulseaudio", "dummy", ...); empty when closed.
    static const std::string& DriverName();
};

}  // namespace vornak::engine
