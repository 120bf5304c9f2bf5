#pragma once
// The engine clocks, read from anywhere; the scene advances them once per frame. They live in the
// current engine context.

#include "platform/core/ContextField.h"
#include "platform/core/EngineContext.h"

namespace vornak::engine {

namespace detail {
template <auto Field>
auto& TimeField() {
    return EngineContext::Current().time.*Field;
}
}  // namespace detail

class Time {
    template <class T, T TimeState::*Field>
    using Clock = ContextField<T, &detail::TimeField<Field>>;

public:
    // Scaled game time.
    static constexpr Clock<float, &TimeState::time> time{};
    static constexpr Clock<float, &TimeState::deltaTime> deltaTime{};
    // Real time, independent of the time scale.
    static constexpr Clock<float, &TimeState::unscaledTime> unscaledTime{};
    static constexpr Clock<float, &TimeState::unscaledDeltaTime> unscaledDeltaTime{};
    static constexpr Clock<float, &TimeState::realtimeSinceStartup> realtimeSinceStartup{};
    // The same clocks at full precision, for deadlines that must not drift over a long session.
    static constexpr Clock<double, &TimeState::timeAsDouble> timeAsDouble{};
    static constexpr Clock<double, &TimeState::unscaledTimeAsDouble> unscaledTimeAsDouble{};
    // The physics step, in scaled time.
    static constexpr Clock<float, &TimeState::fixedDeltaTime> fixedDeltaTime{};
    static constexpr Clock<float, &TimeState::fixedTime> fixedTime{};
    // A long frame is cut to this many seconds of game time.
    static constexpr Clock<float, &TimeState::maximumDeltaTime> maximumDeltaTime{};
    static constexpr Clock<float, &TimeState::timeScale> timeScale{};
    static constexpr Clock<long, &TimeState::frameCount> frameCount{};
    // True while the fixed steps of a frame run.
    static constexpr Clock<bool, &TimeState::inFixedTimeStep> inFixedTimeStep{};

    // Frame clocks are sums of float steps, so a deadline that a frame reaches exactly can be
    // missed by a rounding error; deadlines count as reached this close to them.
    static constexpr double DEADLINE_TOLERANCE = 1e-5;
    static double Tolerance(double seconds) { return DEADLINE_TOLERANCE + seconds * 1e-7; }

    static void Reset() { EngineContext::Current().time = TimeState{}; }
};

// Frame pacing wishes of the game; the host honours them.
class Application {
public:
    static inline int targetFrameRate = -1;
    static inline int vSyncCount = 1;
    static inline bool isPlaying = true;
    static inline bool isFocused = true;
    static inline const char* version = VORNAK_VERSION;
    // Where persistent files go (set by the program before the scene is built).
    static const char* PersistentDataPath();
    static void SetPersistentDataPath(const char* path);
};

}  // namespace vornak::engine
