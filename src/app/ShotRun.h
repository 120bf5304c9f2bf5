#pragma once
// The screenshot run behind `vornak shot`, shared with the tests that look at its pictures.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/ColourCheck.h"
#include "app/MotionCheck.h"

namespace vornak::engine {
class Scene;
class SdlHost;
}  // namespace vornak::engine
namespace vornak::scene {
struct GameSceneObjects;
}

namespace vornak::app {

struct ShotSettings {
    long frames = 600;
    // A picture after every `every`-th frame (frames count from 1).
    int every = 60;
    std::string outDir = "shots";
    int width = 540, height = 960;
    uint64_t seed = 1;
    float skill = 1.0f;
    bool bot = true;
    // The ads show as placeholders over the game (off: they complete at once, unseen).
    bool placeholderAds = true;
    std::string ads = "always";
    std::string cohort;
    // Non-empty: a per-frame motion trace (CSV) and the run's mixed sound (WAV), written here.
    std::string tracePath;
    std::string audioPath;
    // Non-empty: every picture is measured for colour and contrast (ColourCheck.h) and the
    // report is written here.
    std::string colourPath;
    // The level the run starts at (0: the stored one).
    int startLevel = 0;
    // The level played from (0: where the game starts), and the display's frames a second (each
    // frame is stepped by 1/rate).
    int displayRate = 60;
    // Called once the game is built, before the first frame (tests place things here).
    std::function<void(engine::Scene&, scene::GameSceneObjects&)> onBuilt;
    // Called after each picture is written, while its frame is still on the surface.
    std::function<void(long frame, const std::string& path)> onPicture;
};

struct ShotResult {
    bool ok = false;
    // No GL context could be made (a machine without a usable GL driver).
    bool noGraphics = false;
    std::string error;
    long frames = 0;
    std::vector<std::string> files;
    // With a colour report: what it measured, and its summary for a person.
    ColourReport colour;
    std::string colourSummary;
    // With a trace: how smooth the ball's motion on screen was through the dashes.
    MotionReport motion;
};

ShotResult RunShots(const ShotSettings& settings);

// Makes the picture folder and opens a hidden window of the given size with a GL context on it
// (offscreen unless the caller chose a video driver). False, with `result`'s error (and its
// noGraphics when no GL context can be made), otherwise.
bool StartShotHost(engine::SdlHost& host, int width, int height, const std::string& outDir,
                   ShotResult& result);

}  // namespace vornak::app
