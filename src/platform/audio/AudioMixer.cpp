#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vornak::engine {
namespace {

// Every live mixer, so that a clip being destroyed can take its voices off all of them. Made
// once and never freed: clips held by other statics are destroyed at exit in any order.
struct Registry {
    std::mutex lock;
    std::vector<AudioMixer*> mixers;
};
Registry& TheRegistry() {
    static Registry* r = new Registry();
    return *r;
}

}  // namespace

AudioMixer::AudioMixer(int sampleRate_) : sampleRate(sampleRate_ > 0 ? sampleRate_ : DEFAULT_SAMPLE_RATE) {
    Registry& r = TheRegistry();
    std::lock_guard g(r.lock);
    r.mixers.push_back(this);
}

AudioMixer::~AudioMixer() {
    Registry& r = TheRegistry();
    std::lock_guard g(r.lock);
    std::erase(r.mixers, this);
}

AudioMixer& AudioMixer::Main() {
    static AudioMixer* mixer = new AudioMixer(DEFAULT_SAMPLE_RATE);
    return *mixer;
}

void AudioMixer::StopClipEverywhere(const AudioClip* clip) {
    Registry& r = TheRegistry();
    std::lock_guard g(r.lock);
    for (AudioMixer* m : r.mixers) m->StopClip(clip);
}

int AudioMixer::CreateBus() {
    std::lock_guard g(lock);
    for (int i = 0; i < MAX_BUSES; ++i) {
        if (!buses[i].used) {
            buses[i] = Bus{1.0f, false, true};
            return i;
        }
    }
    return -1;
}

void AudioMixer::ReleaseBus(int bus) {
    std::lock_guard g(lock);
    if (!ValidBus(bus)) return;
    for (Voice& v : voices)
        if (v.serial && v.bus == bus) v = Voice{};
    buses[bus] = Bus{};
}

void AudioMixer::SetBusVolume(int bus, float volume) {
    std::lock_guard g(lock);
    if (!ValidBus(bus)) return;
    buses[bus].volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioMixer::SetBusMute(int bus, bool mute) {
    std::lock_guard g(lock);
    if (ValidBus(bus)) buses[bus].mute = mute;
}

float AudioMixer::BusVolume(int bus) const {
    std::lock_guard g(lock);
    return ValidBus(bus) ? buses[bus].volume : 0.0f;
}

bool AudioMixer::BusMute(int bus) const {
    std::lock_guard g(lock);
    return ValidBus(bus) && buses[bus].mute;
}

VoiceId AudioMixer::Play(int bus, const AudioClip* clip, float gain, bool loop) {
    std::lock_guard g(lock);
    if (!ValidBus(bus) || !clip || clip->Samples() <= 0) return {};
    int slot = -1;
    for (int i = 0; i < MAX_VOICES; ++i) {
        if (!voices[i].serial) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        // A new sound matters more than the tail of the oldest one; loops are never cut.
        uint64_t oldest = UINT64_MAX;
        for (int i = 0; i < MAX_VOICES; ++i) {
            if (!voices[i].loop && voices[i].started < oldest) {
                oldest = voices[i].started;
                slot = i;
            }
        }
        if (slot < 0) return {};
    }
    Voice& v = voices[slot];
    v.clip = clip;
    v.position = 0;
    v.step = static_cast<double>(clip->Frequency()) / sampleRate;
    v.gain = std::isfinite(gain) ? std::max(gain, 0.0f) : 0.0f;
    v.bus = bus;
    v.loop = loop;
    v.serial = nextSerial++;
    if (nextSerial == 0) nextSerial = 1;
    v.started = ++playCount;
    return {static_cast<uint32_t>(slot), v.serial};
}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    if (!id || id.slot >= static_cast<uint32_t>(MAX_VOICES)) return nullptr;
    Voice& v = voices[id.slot];
    return v.serial == id.serial ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    return const_cast<AudioMixer*>(this)->Find(id);
}

void AudioMixer::Stop(VoiceId voice) {
    std::lock_guard g(lock);
    if (Voice* v = Find(voice)) *v = Voice{};
}

void AudioMixer::StopBus(int bus) {
    std::lock_guard g(lock);
    for (Voice& v : voices)
        if (v.serial && v.bus == bus) v = Voice{};
}

void AudioMixer::StopAll() {
    std::lock_guard g(lock);
    for (Voice& v : voices) v = Voice{};
}

void AudioMixer::StopClip(const AudioClip* clip) {
    std::lock_guard g(lock);
    for (Voice& v : voices)
        if (v.serial && v.clip == clip) v = Voice{};
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
    std::lock_guard g(lock);
    return Find(voice) != nullptr;
}

float AudioMixer::VoicePosition(VoiceId voice) const {
    std::lock_guard g(lock);
    const Voice* v = Find(voice);
    return v ? static_cast<float>(v->position / v->clip->Frequency()) : 0.0f;
}

int AudioMixer::ActiveVoices() const {
    std::lock_guard g(lock);
    int n = 0;
    for (const Voice& v : voices) n += v.serial ? 1 : 0;
    return n;
}

int AudioMixer::ActiveVoices(int bus) const {
    std::lock_guard g(lock);
    int n = 0;
    for (const Voice& v : voices) n += (v.serial && v.bus == bus) ? 1 : 0;
    return n;
}

void AudioMixer::Render(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * CHANNELS);
    std::lock_guard g(lock);
    for (Voice& v : voices) {
        if (!v.serial) continue;
        const AudioClip& clip = *v.clip;
        const float* data = clip.Data();
        const int channels = clip.Channels();
        const double length = clip.Samples();
        const Bus& bus = buses[v.bus];
        const float gain = bus.mute ? 0.0f : v.gain * bus.volume;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= length) {
                if (!v.loop) break;
                v.position = std::fmod(v.position, length);
            }
            const int index = static_cast<int>(v.position);
            const float frac = static_cast<float>(v.position - index);
            // Between the last frame and the first of a loop; a one-shot fades to silence there.
            const int next = index + 1 < clip.Samples() ? index + 1 : (v.loop ? 0 : -1);
            const float* a = data + static_cast<size_t>(index) * channels;
            const float aL = a[0], aR = a[channels - 1];
            float bL = 0.0f, bR = 0.0f;
            if (next >= 0) {
                const float* b = data + static_cast<size_t>(next) * channels;
                bL = b[0];
                bR = b[channels - 1];
            }
            out[2 * i] += (aL + (bL - aL) * frac) * gain;
            out[2 * i + 1] += (aR + (bR - aR) * frac) * gain;
            v.position += v.step;
        }
        if (v.position >= length && !v.loop) v = Voice{};
    }
    // Loud moments add up past full scale; clamping keeps them from wrapping or blowing up the
    // device's conversion.
    for (int i = 0; i < frames * CHANNELS; ++i) {
        const float s = out[i];
        out[i] = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    }
    elapsed += static_cast<uint64_t>(frames);
}

void AudioMixer::Advance(double seconds) {
    if (!(seconds > 0)) return;
    std::lock_guard g(lock);
    const double exact = seconds * sampleRate + advanceRemainder;
    const double whole = std::floor(exact);
    advanceRemainder = exact - whole;
    AdvanceFrames(static_cast<uint64_t>(whole));
}

void AudioMixer::AdvanceFrames(uint64_t frames) {
    if (frames == 0) return;
    for (Voice& v : voices) {
        if (!v.serial) continue;
        const double length = v.clip->Samples();
        v.position += static_cast<double>(frames) * v.step;
        if (v.position >= length) {
            if (v.loop)
                v.position = std::fmod(v.position, length);
            else
                v = Voice{};
        }
    }
    elapsed += frames;
}

uint64_t AudioMixer::FramesElapsed() const {
    std::lock_guard g(lock);
    return elapsed;
}

}  // namespace vornak::engine
