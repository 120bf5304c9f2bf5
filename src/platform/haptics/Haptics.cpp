/*
 * Turns feedback requests into rumble on the first SDL haptic device that supports it, and logs
 * them in a ring. One static state is shared: the first Initialise opens the device and the last
 * Release closes it. Play looks up strength and length, tries the motor, then records the outcome,
 * so a missing device or failed rumble shows only as a false flag in the record.
 */
#include "platform/haptics/Haptics.h"

#include <SDL2/SDL.h>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace vornak::engine {
namespace {

struct HapticsState {
    int holders = 0;
    bool subsystemStarted = false;
    SDL_Haptic* device = nullptr;
    std::array<HapticRecord, Haptics::MAX_RECORDS> ring{};
    size_t head = 0;  // next slot to write
    size_t count = 0;
};
HapticsState& State() {
    static HapticsState s;
    return s;
}

void Record(HapticPattern pattern, bool isDefault, bool rumbled) {
    HapticsState& s = State();
    s.ring[s.head] = HapticRecord{pattern, isDefault, rumbled, Time::unscaledTimeAsDouble};
    // After slot 63 the head returns to 0 and the next write replaces the oldest record, while
    // count stays at 64.
    s.head = (s.head + 1) % Haptics::MAX_RECORDS;
    if (s.count < Haptics::MAX_RECORDS) ++s.count;
}

bool Rumble(float strength, uint32_t milliseconds) {
    SDL_Haptic* device = State().device;
    return device && SDL_HapticRumblePlay(device, strength, milliseconds) == 0;
}

void OpenRumbleDevice() {
    HapticsState& s = State();
    // Only a subsystem started here is marked, so Release does not quit one that was already
    // running.
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            Log::Infof("No haptics: {}; feedback is only recorded", SDL_GetError());
            return;
        }
        s.subsystemStarted = true;
    }
    const int n = SDL_NumHaptics();
    for (int i = 0; i < n && !s.device; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // SDL needs rumble initialised before it can play; a device that fails either step is
        // closed and the next one tried.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            s.device = h;
        else
            SDL_HapticClose(h);
    }
}

}  // namespace

void Haptics::Initialise() {
    HapticsState& s = State();
    // Only the caller that finds zero holders opens a device. If none is found, later callers do
    // not retry until the count has dropped back to zero.
    if (s.holders++ > 0) return;
    OpenRumbleDevice();
}

void Haptics::Release() {
    HapticsState& s = State();
    // A Release with no holders is ignored, which keeps the count from going negative.
    if (s.holders == 0 || --s.holders > 0) return;
    if (s.device) {
        // The device is closed before its subsystem quits.
        SDL_HapticRumbleStop(s.device);
        SDL_HapticClose(s.device);
        s.device = nullptr;
    }
    if (s.subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        s.subsystemStarted = false;
    }
}

bool Haptics::IsInitialised() {
    return State().holders > 0;
}

bool Haptics::HasDevice() {
    return State().device != nullptr;
}

void Haptics::RumbleOf(HapticPattern pattern, float& strength, uint32_t& milliseconds) {
    // A rumble motor has one knob and one length, so each pattern is told apart by both: ticks
    // are short and faint, impacts grow in strength, outcomes last longer.
    switch (pattern) {
        case HapticPattern::Selection:
            strength = 0.25f;
            milliseconds = 12;
            return;
        case HapticPattern::Success:
            strength = 0.5f;
            milliseconds = 80;
            return;
        case HapticPattern::Warning:
            strength = 0.7f;
            milliseconds = 120;
            return;
        case HapticPattern::Failure:
            strength = 0.9f;
            milliseconds = 180;
            return;
        case HapticPattern::LightImpact:
            strength = 0.35f;
            milliseconds = 20;
            return;
        case HapticPattern::MediumImpact:
            strength = 0.6f;
            milliseconds = 30;
            return;
        case HapticPattern::HeavyImpact:
            strength = 1.0f;
            milliseconds = 45;
            return;
        case HapticPattern::None:
            break;
    }
    // Reached by None and by values outside the enum; the zero length makes Play skip the motor.
    strength = 0.0f;
    milliseconds = 0;
}

void Haptics::Play(HapticPattern pattern) {
    if (!IsInitialised()) return;
    float strength;
    uint32_t ms;
    RumbleOf(pattern, strength, ms);
    const bool rumbled = ms > 0 && Rumble(strength, ms);
    Record(pattern, false, rumbled);
}

void Haptics::PlayDefault() {
    // With no device open this does not rumble but is still recorded.
    const bool rumbled = Rumble(1.0f, 400);
    Record(HapticPattern::None, true, rumbled);
}

std::vector<HapticRecord> Haptics::Recorded() {
    const HapticsState& s = State();
    std::vector<HapticRecord> out;
    out.reserve(s.count);
    // Adding MAX_RECORDS first keeps the unsigned subtraction from going below zero: head 3 with
    // count 64 gives 3, the oldest slot, and head 3 with count 3 gives 0.
    const size_t first = (s.head + MAX_RECORDS - s.count) % MAX_RECORDS;
    for (size_t i = 0; i < s.count; ++i) out.push_back(s.ring[(first + i) % MAX_RECORDS]);
    return out;
}

size_t Haptics::RecordedCount() {
    return State().count;
}

void Haptics::ClearRecorded() {
    HapticsState& s = State();
    s.head = 0;
    s.count = 0;
}

}  // namespace vornak::engine
