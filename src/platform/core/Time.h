#pragma once
// The engine clocks. One set for the process, as the game reads them from anywhere; the scene
// advances them once per frame.

namespace vornak::engine {

class Time {
public:
    // Scaled game time.
    static inline float time = 0.0f;
    static inline float deltaTime = 0.0f;
    // Real time, independent of the time scale.
    static inline float unscaledTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    static inline float realtimeSinceStartup = 0.0f;
    // The same clocks at full precision, for deadlines that must not drift over a long session.
    static inline double timeAsDouble = 0.0;
    static inline double unscaledTimeAsDouble = 0.0;
    // The physics step, in scaled time.
    static inline float fixedDeltaTime = 0.02f;
    static inline float fixedTime = 0.0f;
    // A long frame is cut to this many seconds of game time.
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline float timeScale = 1.0f;
    static inline long frameCount = 0;
    // True while the fixed steps of a frame run.
    static inline bool inFixedTimeStep = false;

    // Frame clocks are sums of float steps, so a deadline that a frame reaches exactly can be
    // missed by a rounding error; deadlines count as reached this close to them.
    static constexpr double DEADLINE_TOLERANCE = 1e-5;
    static double Tolerance(double seconds) { return DEADLINE_TOLERANCE + seconds * 1e-7; }

    static void Reset() {
        time = deltaTime = unscaledTime = unscaledDeltaTime = realtimeSinceStartup = fixedTime = 0.0f;
        timeAsDouble = unscaledTimeAsDouble = 0.0;
        fixedDeltaTime = 0.02f;
        maximumDeltaTime = 1.0f / 3.0f;
        timeScale = 1.0f;
        frameCount = 0;
        inFixedTimeStep = false;
    }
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
