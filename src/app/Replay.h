#pragma once
// Replays: everything a run depends on besides the build itself (its seed, the store values it
// started from, the options and every touch with the frame that applied it), saved to a small
// JSON file, and played back frame for frame. The file also keeps the event lines and the
// summary the run printed, so a replay can tell when it came out differently.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace vornak::app {

// Layout of the file; a file of another layout is refused.
inline constexpr int REPLAY_FORMAT = 1;
// A window replay saved from the death panel shows this much of the run before the death.
inline constexpr long REPLAY_TAIL_FRAMES = 30L * 60L;
// No run lasts longer than this (a day at 60 frames a second): bigger numbers are damage.
inline constexpr long REPLAY_MAX_FRAMES = 24L * 60L * 60L * 60L;

struct ReplayStoreValue {
    enum class Type { Int, Float, String };
    std::string key;
    Type type = Type::Int;
    int64_t i = 0;
    float f = 0.0f;
    std::string s;
};

// From `frame` on, every frame is `dt` seconds of real time long.
struct ReplayFrameTime {
    long frame = 1;
    float dt = 1.0f / 60.0f;
};

// From `frame` on, the drawing surface has this size and density (frame 0: when the scene was
// built).
struct ReplayScreen {
    long frame = 1;
    int width = 540, height = 960;
    float dpi = 160.0f;
};

struct ReplayInput {
    long frame = 1;
    engine::Input::Queued event{};
};

struct ReplayFile {
    std::string gameVersion;
    // "sim" (the bot played) or "play" (a person played, in a window).
    std::string mode = "sim";
    uint64_t seed = 1;
    float skill = 1.0f;  // of the bot, for the record
    int startLevel = 0;  // the level the run was sent to before it began (0: the stored one)
    std::string ads = "always";
    std::string cohort;
    std::string model;     // the ball model chosen through the shop (empty: the stored one)
    std::string language;  // the interface language the run used
    std::vector<ReplayStoreValue> store;
    std::vector<ReplayFrameTime> frameTimes;
    std::vector<ReplayScreen> screens;
    std::vector<ReplayInput> inputs;
    long frames = 0;
    // A window replay fast-forwards (without drawing) to this frame and shows the rest.
    long watchFrom = 0;
    // What the run printed: its event lines and its summary (without the wall-clock time).
    std::vector<std::string> lines;
    std::string summary;
};

// Writes the file (replacing one that is there). False with a message when it cannot.
bool SaveReplay(const ReplayFile& replay, const std::string& path, std::string& error);
// Reads and checks a file; false with a message saying what is wrong (the file is outside
// input: anything in it may be damaged or made up).
bool LoadReplay(const std::string& path, ReplayFile& replay, std::string& error);
// The same check for text already read (tests).
bool ParseReplay(const std::string& text, ReplayFile& replay, std::string& error);

// Replaces the store's values with the ones the recorded run started from.
void ApplyReplayStore(const ReplayFile& replay);

// Records a run: takes the store's values at the start, then every frame's length and screen
// and every input event as the frame applies it.
class ReplayRecorder : public engine::IInputRecorder {
public:
    ReplayRecorder() = default;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;
    ~ReplayRecorder() override;

    // Copies the store and starts listening to the input. The caller fills in the options.
    void Begin();
    // Stops listening.
    void End();
    // Before the scene steps frame `frame` with `dt`.
    void OnFrame(long frame, float dt, int width, int height, float dpi);
    void OnInputApplied(long frame, const engine::Input::Queued& event) override;
    void AddLine(const std::string& line) { file.lines.push_back(line); }

    ReplayFile& File() { return file; }

private:
    ReplayFile file;
    bool listening = false;
};

// Feeds a recorded run back, one frame at a time.
class ReplayPlayer {
public:
    explicit ReplayPlayer(const ReplayFile& replay) : replay(replay) {}
    // Before the scene is built: the screen it was built for.
    void BeforeBuild();
    // Before the scene steps frame `frame`: queues the input the recording applied in it and
    // sets the screen; returns the frame's length.
    float BeforeFrame(long frame);

private:
    const ReplayFile& replay;
    size_t nextInput = 0, nextTime = 0, nextScreen = 0;
    float dt = 1.0f / 60.0f;
};

}  // namespace vornak::app
