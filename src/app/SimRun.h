#pragma once
// A headless run of the game with the bot at the finger (the sim mode, its tests and the
// benchmarks share it).

#include <cstdint>
#include <string>

namespace vornak::engine {
class Scene;
}

namespace vornak::app {

class SimDigest;

struct SimSettings {
    uint64_t seed = 1;
    float skill = 1.0f;
    long frames = 0;  // 0: until `levels` are completed (with a generous frame limit)
    int levels = 1;
    bool dumpTower = false;
    bool print = true;
    std::string ads = "always";
    std::string cohort;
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
    // The model played at the end and the crystal balance.
    std::string model;
    int crystals = 0;
};

SimStats RunGameSim(const SimSettings& settings);

// The command line that repeats a run (for the digest file's header).
std::string DigestCommand(const SimSettings& settings);
bool WriteDigestFile(const std::string& path, const std::string& text);

// Selects `model` through the shop of the running game, as a player who owns it would: its item
// is made available and tapped. False when the shop has no such item.
bool SelectModelInShop(engine::Scene& scene, const std::string& model);

}  // namespace vornak::app
