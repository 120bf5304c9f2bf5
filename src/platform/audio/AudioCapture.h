#pragma once
// Offline recording of what the player would hear: while a capture runs, the audio system mixes
// the main mixer by the frame clock into memory instead of letting a device pull it, so a run
// with a fixed frame step gives the same samples every time. For `shot --audio` and the tests
// that measure the mix.

#include <string>
#include <vector>

namespace vornak::engine {

class AudioCapture {
public:
    AudioCapture() = delete;

    // Starts a capture, with room for `expectedSeconds` (more grows the buffer).
    static void Begin(double expectedSeconds);
    static bool Active();
    // Mixes `seconds` of the main mixer onto the recording.
    static void Pull(double seconds);
    // Interleaved stereo at the main mixer's rate.
    static const std::vector<float>& Samples();
    static void End();

    // 16-bit stereo PCM. False, with a message, when the file cannot be written.
    static bool WriteWav(const std::string& path, const std::vector<float>& interleaved, int sampleRate,
                         std::string& error);
};

}  // namespace vornak::engine
