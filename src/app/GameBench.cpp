// The game's own benchmarks: spawning rings, and whole levels played by the bot (sim speed,
// logic + physics cost per frame, heap allocations per frame once warm).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/Bot.h"
#include "app/Options.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "scene/GameScene.h"
#include "tower/TowerBench.h"

namespace vornak::app {

using namespace vornak::engine;

namespace {

// Takes its own copy to sort, so the caller's order stays as it was. The rank is rounded to the
// nearest index: with 5 values and p = 0.5, 0.5 * 4 + 0.5 = 2.5 gives index 2, the middle one. p
// runs from 0 to 1; an empty list gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// One level (or `maxFrames`) played by the bot at skill 1, timing every frame.
void BenchLevels(int levels) {
    // Clock, input and store are cleared before the scene is built, so the bench does not start
    // from what ran earlier in this process.
    Time::Reset();
    Input::Reset();
    Screen::width = 540;
    Screen::height = 960;
    Store::Close();
    Store::DeleteAll();
    Scene scene;
    scene::GameSceneOptions options;
    options.seed = 11;
    auto objects = scene::BuildGameScene(scene, options);
    {
        Scene::BuildScope build(scene);
        auto* bot = scene.CreateGameObject("Bot")->AddComponent<Bot>();
        bot->Ball = objects.ball ? objects.ball->GetTransform() : nullptr;
    }
    std::vector<double> frameMs;
    // Room for ten minutes of frames, so that recording a time does not move the list in the
    // middle of the run.
    frameMs.reserve(60 * 60 * 10);
    const int startLevel = LevelManager::Instance()->Level();
    // Three minutes of game per level, 10,800 frames at 60 a second: the loop ends even if the bot
    // never gets through.
    const long maxFrames = 60L * 60L * 3L * levels;
    constexpr long WARM = 120;
    uint64_t allocs = 0;
    long counted = 0, worstFrame = 0;
    uint64_t worstAllocs = 0;
    const auto wall0 = std::chrono::steady_clock::now();
    long f = 0;
    for (; f < maxFrames; ++f) {
        // The allocation count is read outside the two clock readings, so its cost stays out of
        // the frame time. The bench's own bookkeeping comes after both and is counted in neither.
        const uint64_t a0 = AllocCounter::Count();
        const auto t0 = std::chrono::steady_clock::now();
        scene.Step(1.0f / 60.0f);
        const auto t1 = std::chrono::steady_clock::now();
        const uint64_t a = AllocCounter::Count() - a0;
        // The first 120 frames, two seconds of game, are played like the rest but left out of the
        // figures.
        if (f >= WARM) {
            frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            allocs += a;
            ++counted;
            // A strict comparison: among equal frames the earliest is kept.
            if (a > worstAllocs) {
                worstAllocs = a;
                worstFrame = f;
            }
        }
        if (LevelManager::Instance()->Level() >= startLevel + levels) break;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double simSeconds = static_cast<double>(f) / 60.0;
    std::printf("bot play: %d level(s) in %ld frames (%.1f s of game) in %.3f s wall: %.0fx real time\n",
                levels, f, simSeconds, wall, wall > 0 ? simSeconds / wall : 0.0);
    // Percentile 1.0 lands on the last index of the sorted times, the slowest frame.
    std::printf("frame (logic + physics, no drawing): median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                Percentile(frameMs, 0.5), Percentile(frameMs, 0.99), Percentile(frameMs, 1.0));
#if defined(__SANITIZE_ADDRESS__)
    std::printf("allocations: not counted in sanitizer builds (worst frame %ld)\n", worstFrame);
#else
    // The frame that completes the level rebuilds the tower for the next one; it is reported on
    // its own so that the cost of ordinary play frames stays visible.
    const uint64_t playAllocs = allocs - worstAllocs;
    // One frame less, to match the worst frame taken out of the allocations. With nothing counted
    // it stays 0, and the average is printed as 0 instead of dividing by zero.
    const long playFrames = counted > 0 ? counted - 1 : 0;
    std::printf(
        "allocations after %ld warm-up frames: %llu over %ld frames; the level-change frame %ld: %llu; "
        "the other frames: %llu (%.2f per frame)\n",
        WARM, static_cast<unsigned long long>(allocs), counted, worstFrame,
        static_cast<unsigned long long>(worstAllocs), static_cast<unsigned long long>(playAllocs),
        playFrames ? static_cast<double>(playAllocs) / static_cast<double>(playFrames) : 0.0);
#endif
    Input::Reset();
}

}  // namespace

void RunGameBenches(const Options&) {
    std::printf("== tower ==\n");
    RunTowerBench();
    std::printf("== a level played by the bot, headless ==\n");
    BenchLevels(1);
}

}  // namespace vornak::app
