/*
 * Keeps one process-wide recording and fills it by rendering the main mixer on demand. Begin
 * empties the buffer and turns recording on, Pull turns a time span into whole frames and appends
 * them, and End only clears the flag, so the samples stay readable until the next Begin. WriteWav
 * does not touch that state: it writes the samples it is handed.
 */
#include "platform/audio/AudioCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/audio/AudioMixer.h"

namespace vornak::engine {
namespace {
struct Recording {
    bool active = false;
    double remainder = 0.0;
    std::vector<float> samples;
};
Recording& TheRecording() {
    static Recording r;
    return r;
}

// Low byte first whatever the host's byte order, as WAV requires: 0x01020304 is stored as 04 03 02
// 01.
void PutU32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
void PutU16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
}
}  // namespace

void AudioCapture::Begin(double expectedSeconds) {
    Recording& r = TheRecording();
    r.active = true;
    r.remainder = 0.0;
    r.samples.clear();
    const double frames = std::max(0.0, expectedSeconds) * AudioMixer::Main().SampleRate();
    r.samples.reserve(static_cast<size_t>(frames + 4096.0) * AudioMixer::CHANNELS);
}

bool AudioCapture::Active() {
    return TheRecording().active;
}

void AudioCapture::Pull(double seconds) {
    Recording& r = TheRecording();
    if (!r.active || !(seconds > 0.0)) return;
    AudioMixer& mixer = AudioMixer::Main();
    // The leftover fraction of a frame is carried to the next call so that short steps do not
    // drift. At 44100 Hz a step of 1/32 s is 1378.125 frames: seven pulls give 1378 and the eighth
    // gives 1379.
    const double exact = seconds * mixer.SampleRate() + r.remainder;
    const double whole = std::floor(exact);
    r.remainder = exact - whole;
    const int frames = static_cast<int>(whole);
    if (frames <= 0) return;
    const size_t at = r.samples.size();
    r.samples.resize(at + static_cast<size_t>(frames) * AudioMixer::CHANNELS);
    mixer.Render(r.samples.data() + at, frames);
}

const std::vector<float>& AudioCapture::Samples() {
    return TheRecording().samples;
}

void AudioCapture::End() {
    TheRecording().active = false;
}

bool AudioCapture::WriteWav(const std::string& path, const std::vector<float>& interleaved, int sampleRate,
                            std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    const uint32_t dataBytes = static_cast<uint32_t>(interleaved.size() * 2);
    unsigned char header[44];
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file, hence 44 - 8 = 36 plus the data.
    PutU32(header + 4, 36 + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutU32(header + 16, 16);
    PutU16(header + 20, 1);  // PCM
    PutU16(header + 22, AudioMixer::CHANNELS);
    PutU32(header + 24, static_cast<uint32_t>(sampleRate));
    PutU32(header + 28, static_cast<uint32_t>(sampleRate) * AudioMixer::CHANNELS * 2);
    PutU16(header + 32, AudioMixer::CHANNELS * 2);
    PutU16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    PutU32(header + 40, dataBytes);
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    std::vector<unsigned char> block(8192);
    for (size_t i = 0; ok && i < interleaved.size();) {
        const size_t n = std::min(interleaved.size() - i, block.size() / 2);
        for (size_t k = 0; k < n; ++k) {
            // Clamping first keeps the product inside int16_t: 1.5 becomes 32767 and -1.5 becomes
            // -32767.
            const float s = std::clamp(interleaved[i + k], -1.0f, 1.0f);
            const auto v = static_cast<int16_t>(std::lrint(s * 32767.0f));
            PutU16(block.data() + 2 * k, static_cast<uint16_t>(v));
        }
        ok = std::fwrite(block.data(), 1, n * 2, f) == n * 2;
        i += n;
    }
    // Buffered bytes may be written only at the close, so its failure counts as a failed write.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) error = "could not finish writing '" + path + "'";
    return ok;
}

}  // namespace vornak::engine
