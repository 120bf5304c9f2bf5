#pragma once
// A headless run of the game with the bot at the finger (the sim mode, its tests and the
// benchmarks share it).

#include <cstdint>
#include <string>
#include <vector>

namespace vornak::engine {
class Scene;
}

namespace vornak::app {

class SimDigest;
class ReplayRecorder;
class ReplayPlayer;

struct SimSettings {
    uint64_t seed = 1;
    float skill = 1.0f;
    long frames = 0;  // 0: until `levels` are completed (with a generous frame limit)
    int levels = 1;
    bool dumpTower = false;
    bool print = true;
    std::string ads = "always";
    std::string cohort;
    // Level to play from (0: the stored one).
    int startLevel = 0;
    // Give up after this many restarts (0: never), as a person who stops trying would.
    int maxRestarts = 0;
    // Measure the rings of the levels played (obstacles per ring, tunnel moves).
    bool levelStats = false;
    // After the last level is completed, go on through the level-passed screens until the next
    // level begins, so that the level's crystals are banked.
    bool bankRewards = false;
    // Ads show as the placeholders a person in the window watches or closes.
    bool placeholderAds = false;
    // Records the run (its store, frames and touches) when set.
    ReplayRecorder* recorder = nullptr;
    // Plays the recorded touches of a replay instead of the bot when set.
    ReplayPlayer* player = nullptr;
    // The event lines also go here when set.
    std::vector<std::string>* lines = nullptr;
    SimDigest* digest = nullptr;  // fed every frame when set
    // The ball model chosen through the shop before the first level (empty: the stored one);
    // the bot then keeps it.
    std::string model;
};

struct SimStats {
    int levelsCompleted = 0;
    int deaths = 0;
    int revivals = 0;
    int restarts = 0;
    int score = 0;
    int level = 0;
    long frames = 0;
    double simSeconds = 0;
    double wallSeconds = 0;
    // Game time when the last level was completed.
    double completedSeconds = 0;
    // Crystals earned during the run.
    int crystals = 0;
    // With levelStats: the rings seen, their obstacle parts and the tunnel's moves among them.
    int rings = 0;
    int obstacles = 0;
    int tunnelMoves = 0;
    // The model played at the end and the crystal balance then.
    std::string model;
    int crystalBalance = 0;
    // The player's cohort and the experiments applied for it (the baseline first).
    std::string cohort;
    std::vector<std::string> experiments;
};

// The one-line JSON summary `vornak sim` ends with; without the wall-clock time it is the same
// on every run of the same seed and touches.
std::string SimSummary(const SimStats& stats, bool withWallTime);

SimStats RunGameSim(const SimSettings& settings);

// The command line that repeats a run (for the digest file's header).
std::string DigestCommand(const SimSettings& settings);
bool WriteDigestFile(const std::string& path, const std::string& text);

// Selects `model` through the shop of the running game, as a player who owns it would: its item
// is made available and tapped. False when the shop has no such item.
bool SelectModelInShop(engine::Scene& scene, const std::string& model);

}  // namespace vornak::app
