#pragma once
// Command-line options of the `vornak` program, shared by its modes.

#include <cstdint>
#include <string>

namespace vornak::app {

enum class Mode { Play, Sim, Shot, Bench, Replay, Lab };

struct Options {
    Mode mode = Mode::Play;
    std::string dataDir;  // empty: $XDG_DATA_HOME/vornak
    uint64_t seed = 1;
    bool seedGiven = false;
    long frames = 0;  // sim/shot: frames to run (0 = until the level count is reached)
    int levels = 0;   // sim: levels to play
    float skill = 1.0f;
    bool dumpTower = false;
    std::string digestPath;  // sim: write the run's determinism digest there
    int width = 540, height = 960;
    std::string outDir = "shots";
    int every = 60;
    std::string screen;     // shot: a named screen to capture
    std::string tracePath;  // shot: per-frame motion trace (CSV)
    std::string audioPath;  // shot: the run's mixed sound (WAV)
    std::string lang;       // empty: from the environment
    // shot: colour and contrast report of the pictures (CSV).
    std::string colourPath;
    int displayRate = 60;  // shot: frames a second the run is stepped and drawn at
    std::string ads = "always";
    std::string cohort;
    // sim: the ball model to play, chosen through the shop (empty: the stored one).
    std::string model;
    bool verbose = false;
    bool dev = false;  // developer tools: the skin creator opens at start, the death panel saves replays
    // play/sim: write a replay of the run to this file.
    std::string record;
    // replay: the file to play back, and whether without a window.
    std::string replayFile;
    bool headless = false;
    // sim, shot: the level to play from (0: the stored one).
    // sim/shot: the level to play from (0: the stored one).
    int startLevel = 0;
    // lab: level range, skills, seeds per level and skill, output folder, worker processes.
    std::string labLevels;
    std::string labSkills = "1";
    int labSeeds = 1;
    std::string labOut = "lab";
    int labMaxRestarts = 200;
    int jobs = 0;  // 0: one per core
};

// Each mode returns the process exit code.
int RunPlay(const Options& o);
int RunSim(const Options& o);
int RunShot(const Options& o);
int RunBench(const Options& o);
int RunReplay(const Options& o);
int RunLab(const Options& o);

}  // namespace vornak::app
