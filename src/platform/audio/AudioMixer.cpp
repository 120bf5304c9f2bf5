/*
 * Mixes clips into interleaved stereo floats. Play claims a slot in a fixed voice table and
 * returns an id; Render walks that table block by block, resampling each voice, ducking one chosen
 * bus under the others, then applying the master gain and either a limiter or a plain clamp.
 * Advance moves the same voices on by time without producing sound. Public calls on a mixer take
 * its lock, so control code and an audio thread can share it, while the private helpers expect the
 * lock to be held already.
 */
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

// The scratch buffer holds exactly one block and is sized here, so that rendering never has to
// allocate.
AudioMixer::AudioMixer(int sampleRate_) : sampleRate(sampleRate_ > 0 ? sampleRate_ : DEFAULT_SAMPLE_RATE) {
    duckScratch.assign(static_cast<size_t>(BLOCK_FRAMES) * CHANNELS, 0.0f);
    Registry& r = TheRegistry();
    std::lock_guard g(r.lock);
    r.mixers.push_back(this);
}

AudioMixer::~AudioMixer() {
    Registry& r = TheRegistry();
    std::lock_guard g(r.lock);
    std::erase(r.mixers, this);
}

// Never deleted, so an audio callback or a clip destroyed during exit still finds a live mixer.
AudioMixer& AudioMixer::Main() {
    static AudioMixer* mixer = [] {
        auto* m = new AudioMixer(DEFAULT_SAMPLE_RATE);
        // What the player hears never clips.
        m->SetLimiting(true);
        return m;
    }();
    return *mixer;
}

// The registry lock is held throughout so that no mixer can be destroyed during the walk. Each
// StopClip takes that mixer's lock inside it; taking the two in the opposite order elsewhere could
// deadlock.
void AudioMixer::StopClipEverywhere(const AudioClip* clip) {
    Registry& r = TheRegistry();
    std::lock_guard g(r.lock);
    for (AudioMixer* m : r.mixers) m->StopClip(clip);
}

// Hands out the lowest free index at full volume, or -1 when all are taken. Released indices are
// used again.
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
    // Voices must go with the bus: its index can be handed out again, and a leftover voice would
    // then sound on the new owner's bus.
    for (Voice& v : voices)
        if (v.serial && v.bus == bus) v = Voice{};
    buses[bus] = Bus{};
    if (duckedBus == bus) duckedBus = -1;
}

void AudioMixer::SetBusVolume(int bus, float volume) {
    std::lock_guard g(lock);
    if (!ValidBus(bus)) return;
    // clamp would let NaN through, and one NaN gain would spoil the whole mix.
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

// A zero serial marks a free slot. The returned id pairs the slot with a fresh serial, and is
// empty when the bus or clip is unusable or no voice can be freed.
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
        // Overwriting the chosen voice changes its serial, so the id held by its former owner
        // stops matching.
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
    // Clip frames per output frame: a 22050 Hz clip in a 44100 Hz mixer steps by 0.5, so it keeps
    // its pitch and lasts twice as many output frames.
    v.step = static_cast<double>(clip->Frequency()) / sampleRate;
    v.gain = std::isfinite(gain) ? std::max(gain, 0.0f) : 0.0f;
    v.bus = bus;
    v.loop = loop;
    v.serial = nextSerial++;
    // After wrapping round, zero is skipped because it would make a playing voice look free.
    if (nextSerial == 0) nextSerial = 1;
    v.started = ++playCount;
    return {static_cast<uint32_t>(slot), v.serial};
}

// The caller holds the lock and must not keep the pointer after releasing it. The serial check
// turns away ids whose voice has ended or whose slot was reused.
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
    // Position counts clip frames, so the clip's own rate, not the mixer's, turns it into seconds.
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

// Adds one voice to the buffer with linear interpolation: at position 2.25 the output is three
// quarters of frame 2 plus one quarter of frame 3. A muted voice still moves on, so unmuting
// resumes it where it would have been.
void AudioMixer::MixVoice(Voice& v, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const float* data = clip.Data();
    const int channels = clip.Channels();
    const double length = clip.Samples();
    const Bus& bus = buses[v.bus];
    const float gain = bus.mute ? 0.0f : v.gain * bus.volume;
    for (int i = 0; i < frames; ++i) {
        if (v.position >= length) {
            if (!v.loop) break;
            // fmod keeps the fraction, so a loop does not drift: position 100.5 in a 100-frame
            // clip becomes 0.5. It also copes with a step longer than the clip.
            v.position = std::fmod(v.position, length);
        }
        const int index = static_cast<int>(v.position);
        const float frac = static_cast<float>(v.position - index);
        // Between the last frame and the first of a loop; a one-shot fades to silence there.
        const int next = index + 1 < clip.Samples() ? index + 1 : (v.loop ? 0 : -1);
        const float* a = data + static_cast<size_t>(index) * channels;
        // For mono, channels - 1 is 0, so both sides read the same value.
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
    // Checked again after the loop so that a one-shot ending exactly with the block frees its slot
    // now.
    if (v.position >= length && !v.loop) v = Voice{};
}

int AudioMixer::ActiveVoices(const AudioClip* clip) const {
    std::lock_guard g(lock);
    int n = 0;
    for (const Voice& v : voices) n += (v.serial && v.clip == clip) ? 1 : 0;
    return n;
}

// Splits the request into blocks that fit the scratch buffer. The lock is held for the whole
// request, so a change made from another thread is heard from the next call.
void AudioMixer::Render(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::lock_guard g(lock);
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, BLOCK_FRAMES);
        RenderBlock(out + static_cast<size_t>(done) * CHANNELS, n);
        done += n;
    }
    elapsed += static_cast<uint64_t>(frames);
}

void AudioMixer::RenderBlock(float* out, int frames) {
    const size_t samples = static_cast<size_t>(frames) * CHANNELS;
    std::memset(out, 0, sizeof(float) * samples);
    const bool ducking = ValidBus(duckedBus);
    if (ducking) std::memset(duckScratch.data(), 0, sizeof(float) * samples);
    for (Voice& v : voices) {
        if (!v.serial) continue;
        // The ducked bus is mixed apart so that the key level below measures only the other buses;
        // otherwise it would duck itself.
        MixVoice(v, ducking && v.bus == duckedBus ? duckScratch.data() : out, frames);
    }
    if (ducking) {
        // The ducked bus (the music) gives way while the others are loud: its gain follows the
        // loudness of the rest quickly down and slowly back up.
        const float attack = 1.0f - std::exp(-1.0f / (0.01f * static_cast<float>(sampleRate)));
        // Share of the remaining gap closed per frame. The time constants are 10 ms for attack and
        // 350 ms for release, each being the time to close about 63% of the gap.
        const float release = 1.0f - std::exp(-1.0f / (0.35f * static_cast<float>(sampleRate)));
        for (int i = 0; i < frames; ++i) {
            const float key = std::max(std::fabs(out[2 * i]), std::fabs(out[2 * i + 1]));
            // The level jumps up to a new peak and decays slowly, so the gain does not flutter
            // with each swing of the waveform.
            keyLevel = key > keyLevel ? key : keyLevel + (key - keyLevel) * release;
            const float over = keyLevel - DUCK_THRESHOLD;
            const float target = over > 0.0f ? std::max(1.0f - over * DUCK_DEPTH_PER_UNIT, DUCK_FLOOR) : 1.0f;
            duckGain += (target - duckGain) * (target < duckGain ? attack : release);
            out[2 * i] += duckScratch[2 * i] * duckGain;
            out[2 * i + 1] += duckScratch[2 * i + 1] * duckGain;
        }
    }
    // The master bus: loud moments add up past full scale. A peak limiter with an instant
    // attack keeps every sample under the ceiling and lets go slowly, so bursts get quieter
    // instead of clipping; the soft knee below the ceiling rounds what is left.
    if (!limiting) {
        // A plain sum, clamped so that it cannot wrap or blow up the device's conversion.
        for (size_t i = 0; i < samples; ++i) {
            const float x = out[i] * masterGain;
            out[i] = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
        }
        return;
    }
    const float letGo = 1.0f - std::exp(-1.0f / (LIMITER_RELEASE * static_cast<float>(sampleRate)));
    for (int i = 0; i < frames; ++i) {
        float l = out[2 * i] * masterGain, r = out[2 * i + 1] * masterGain;
        if (!std::isfinite(l)) l = 0.0f;
        if (!std::isfinite(r)) r = 0.0f;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // The gain that brings this peak down to the knee: a peak of twice the knee needs 0.5. One
        // gain serves both sides, which keeps the stereo balance.
        const float need = peak > LIMITER_KNEE ? LIMITER_KNEE / peak : 1.0f;
        // Recovery heads for 1 rather than for the needed gain, so it can slightly overshoot while
        // the sound stays loud; SoftClip bends that excess.
        limiterGain = need < limiterGain ? need : limiterGain + (1.0f - limiterGain) * letGo;
        if (limiterGain > 1.0f) limiterGain = 1.0f;
        out[2 * i] = SoftClip(l * limiterGain);
        out[2 * i + 1] = SoftClip(r * limiterGain);
    }
}

float AudioMixer::SoftClip(float s) {
    // Linear up to the knee, then a smooth curve that approaches the ceiling and never meets it.
    const float a = std::fabs(s);
    if (a <= LIMITER_KNEE) return s;
    const float room = LIMITER_CEILING - LIMITER_KNEE;
    // tanh starts with slope 1, so the curve joins the straight part without a corner.
    const float bent = LIMITER_KNEE + room * std::tanh((a - LIMITER_KNEE) / room);
    return s < 0.0f ? -bent : bent;
}

// An index that is not a valid bus, such as -1, turns ducking off. The gain restarts at 1 so that
// a new bus does not inherit the old one's reduction.
void AudioMixer::SetDuckedBus(int bus) {
    std::lock_guard g(lock);
    duckedBus = bus;
    duckGain = 1.0f;
}

int AudioMixer::DuckedBus() const {
    std::lock_guard g(lock);
    return duckedBus;
}

void AudioMixer::SetLimiting(bool on) {
    std::lock_guard g(lock);
    limiting = on;
    limiterGain = 1.0f;
}

void AudioMixer::SetMasterGain(float gain) {
    std::lock_guard g(lock);
    // A gain that is not finite falls back to 1, unlike a bus volume, which falls back to silence.
    masterGain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 4.0f) : 1.0f;
}

void AudioMixer::Advance(double seconds) {
    // Written as a negation so that NaN is rejected too.
    if (!(seconds > 0)) return;
    std::lock_guard g(lock);
    const double exact = seconds * sampleRate + advanceRemainder;
    const double whole = std::floor(exact);
    advanceRemainder = exact - whole;
    AdvanceFrames(static_cast<uint64_t>(whole));
}

// Needs the lock held. From frame 900 of a 1000-frame clip, 300 frames at step 0.5 reach 1050: a
// loop continues at 50, a one-shot frees its slot.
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
    // Render adds to the same counter, so the clock keeps running whichever of the two drives the
    // mixer.
    elapsed += frames;
}

uint64_t AudioMixer::FramesElapsed() const {
    std::lock_guard g(lock);
    return elapsed;
}

}  // namespace vornak::engine
