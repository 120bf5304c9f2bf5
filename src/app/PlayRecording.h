#pragma once
// The play mode's recording: with --record FILE the whole game is written to FILE when the
// window closes; with --dev the death panel carries a developer button that saves the run so
// far as a replay that shows the last 30 s before the death (`vornak replay` fast-forwards to
// them). The recording is kept in memory while the game runs; touches are a few bytes each.

#include <functional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Replay.h"
#include "app/SimRun.h"

namespace vornak::engine {
class Scene;
class Text;
}  // namespace vornak::engine
namespace vornak::scene {
struct GameSceneObjects;
}

namespace vornak {
class DiePanel;
}

namespace vornak::app {

// The death panel's developer button that saves a replay; returns its label.
std::vector<engine::Text*> AddDevReplayButton(engine::Scene& scene, DiePanel* die,
                                              std::function<void()> onClick);

class PlayRecording {
public:
    explicit PlayRecording(const Options& o) : options(o) {}
    bool Active() const { return !options.record.empty() || options.dev; }
    // Before the scene is built: the store as the game found it.
    void Begin(uint64_t seed);
    // After it is built: the event lines, and with --dev the death panel's button.
    void Attach(engine::Scene& scene, const scene::GameSceneObjects& objects);
    // Before each frame is stepped; keeps the frame's length as the scene will get it.
    void BeforeStep(long frame, double& dt);
    // When the window closed: writes --record FILE. Returns the exit code.
    int Finish();

private:
    // The run up to now as a replay that shows it from `watchFrom` on.
    ReplayFile Snapshot(long watchFrom);
    void SaveDeathReplay();

    const Options& options;
    ReplayRecorder recorder;
    SimStats stats;
    std::vector<std::string> lines;
    bool saveRequested = false;
    std::vector<engine::Text*> buttonLabels;
    int saved = 0;
};

}  // namespace vornak::app
