#pragma once
// The haptics package: plays a pattern for a kind of feedback. Where SDL finds a haptic device
// with rumble the pattern is played on it; every request is also kept in a short record (a
// fixed ring, oldest dropped first) that tests and the developer overlay read.
// Initialise and Release are counted, so several users can hold the package at once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vornak::engine {

// The package's own order of patterns.
enum class HapticPattern : int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    None = 7,
};

struct HapticRecord {
    HapticPattern Pattern = HapticPattern::None;
    // The plain handheld vibration rather than a pattern.
    bool Default = false;
    // Sent to a rumble device.
    bool Rumbled = false;
    // Real time of the request.
    double Time = 0;
};

class Haptics {
public:
    Haptics() = delete;

    static constexpr size_t MAX_RECORDS = 64;

    static void Initialise();
    static void Release();
    static bool IsInitialised();
    // True when a rumble device is open.
    static bool HasDevice();

    // Plays a pattern with its default options; nothing unless initialised. None plays nothing
    // but is recorded.
    static void Play(HapticPattern pattern);
    // The plain handheld vibration (needs no initialisation).
    static void PlayDefault();

    // Rumble strength (0..1) and length in milliseconds of a pattern.
    static void RumbleOf(HapticPattern pattern, float& strength, uint32_t& milliseconds);

    // The recorded requests, oldest first.
    static std::vector<HapticRecord> Recorded();
    static size_t RecordedCount();
    static void ClearRecorded();
};

}  // namespace vornak::engine
