#pragma once
// Command-line options of the `vornak` program, shared by its modes.

#include <cstdint>
#include <string>

namespace vornak::app {

enum class Mode { Play, Sim, Shot, Bench };

struct Options {
    Mode mode = Mode::Play;
    std::string dataDir;  // empty: $XDG_DATA_HOME/vornak
    uint64_t seed = 1;
    bool seedGiven = false;
    long frames = 0;  // sim/shot: frames to run (0 = until the level count is reached)
    int levels = 0;   // sim: levels to play
    float skill = 1.0f;
    bool dumpTower = false;
    int width = 540, height = 960;
    std::string outDir = "shots";
    int every = 60;
    std::string screen;     // shot: a named screen to capture
    std::string tracePath;  // shot: per-frame motion trace (CSV)
    std::string audioPath;  // shot: the run's mixed sound (WAV)
    std::string lang;       // empty: from the environment
    std::string ads = "always";
    std::string cohort;
    bool verbose = false;
    bool developer = false;  // play: the developer tools (camera tuning)
};

// Each mode returns the process exit code.
int RunPlay(const Options& o);
int RunSim(const Options& o);
int RunShot(const Options& o);
int RunBench(const Options& o);

}  // namespace vornak::app
