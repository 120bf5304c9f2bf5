/*
 * Writes recorded runs as JSON files, reads them back and plays them. ReplayRecorder listens to
 * Input and gathers the starting store, frame lengths, screens and input events into a ReplayFile,
 * which SaveReplay writes. LoadReplay checks the file's size and passes the text to ParseReplay,
 * which checks the values as it fills a ReplayFile. ApplyReplayStore puts the recorded store in
 * place, and ReplayPlayer feeds the rest back frame by frame. The player walks each timeline once
 * with a forward cursor, so entries must be in frame order.
 */
#include "app/Replay.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/host/Screen.h"
#include "platform/store/Store.h"

namespace vornak::app {

using engine::Input;
using Json = nlohmann::json;
using Kind = Input::Queued::Kind;

namespace {

// A replay of a long session is a few hundred kilobytes; anything far bigger is not one.
constexpr std::uintmax_t MAX_FILE_BYTES = 64u << 20;
// Read refuses numbers past these limits, so a damaged file cannot set an absurd screen size or
// input position.
constexpr int MAX_SCREEN_SIDE = 16384;
constexpr float MAX_POSITION = 1.0e6f;

struct KindName {
    Kind kind;
    const char* name;
};
// One table serves both directions, NameOf when saving and KindOf when loading. The names are part
// of the file format: renaming one makes existing recordings unreadable, and a kind left out would
// be saved as "?", which KindOf does not know.
constexpr KindName KIND_NAMES[] = {{Kind::TouchDown, "down"},       {Kind::TouchMove, "move"},
                                   {Kind::TouchUp, "up"},           {Kind::TouchCancel, "cancel"},
                                   {Kind::MouseMove, "mouse_move"}, {Kind::MouseDown, "mouse_down"},
                                   {Kind::MouseUp, "mouse_up"}};

const char* NameOf(Kind k) {
    for (const KindName& n : KIND_NAMES)
        if (n.kind == k) return n.name;
    return "?";
}

// Leaves k untouched when the name is unknown; Read turns the false into an error.
bool KindOf(const std::string& name, Kind& k) {
    for (const KindName& n : KIND_NAMES)
        if (name == n.name) {
            k = n.kind;
            return true;
        }
    return false;
}

// Thrown by the readers below with what is wrong; caught in ParseReplay only.
struct Bad {
    std::string what;
};

// The result points into the parsed document, so it is valid only while the root in ParseReplay
// lives.
const Json& Member(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) throw Bad{fmt::format("'{}' is missing", key)};
    return *it;
}

std::string Text(const Json& v, const std::string& what) {
    if (!v.is_string()) throw Bad{what + " is not text"};
    return v.get<std::string>();
}

// A stored whole number: any 64-bit value the store can hold.
int64_t StoredWhole(const Json& v, const std::string& what) {
    if (!v.is_number_integer()) throw Bad{what + " is not a whole number"};
    // The library holds numbers above INT64_MAX as unsigned, and converting one would wrap it:
    // 9223372036854775808 would come out as the lowest negative value.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        throw Bad{what + " is beyond a 64-bit whole number"};
    return v.get<int64_t>();
}

long Whole(const Json& v, const std::string& what, long lo, long hi) {
    if (!v.is_number_integer()) throw Bad{what + " is not a whole number"};
    // A number above INT64_MAX turns negative here and then fails the range test, because the
    // callers' lower bounds are 0 or more.
    const auto n = v.get<int64_t>();
    if (n < lo || n > hi) throw Bad{fmt::format("{} is {}, outside {}..{}", what, n, lo, hi)};
    return static_cast<long>(n);
}

// Takes whole numbers too, so a length written as 1 is read as 1.0. The range is tested as a
// double, before the narrowing to float can overflow.
float Real(const Json& v, const std::string& what, float lo, float hi) {
    if (!v.is_number()) throw Bad{what + " is not a number"};
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi)
        throw Bad{fmt::format("{} is {}, outside {}..{}", what, d, lo, hi)};
    return static_cast<float>(d);
}

// A size of 0 means any length. It returns its argument, so a call can stand directly in a
// range-based for loop.
const Json& Array(const Json& v, const std::string& what, size_t size = 0) {
    if (!v.is_array()) throw Bad{what + " is not a list"};
    if (size && v.size() != size)
        throw Bad{fmt::format("{} has {} items instead of {}", what, v.size(), size)};
    return v;
}

// Frames of the timelines come in order and lie within the run.
long TimelineFrame(const Json& v, const std::string& what, long previous, long frames) {
    const long f = Whole(v, what + " frame", 1, frames);
    // Equal frames are allowed, since several events can fall in one frame.
    if (f < previous) throw Bad{fmt::format("{} goes back in time (frame {} after {})", what, f, previous)};
    return f;
}

// Fills r member by member and throws at the first fault, so after a failure r may be half filled
// and must not be used.
void Read(const Json& root, ReplayFile& r) {
    if (!root.is_object()) throw Bad{"it is not a replay (no JSON object)"};
    r.mode = Text(Member(root, "mode"), "mode");
    if (r.mode != "sim" && r.mode != "play") throw Bad{"mode '" + r.mode + "' is neither sim nor play"};
    const Json& seed = Member(root, "seed");
    // A seed may use all 64 bits, so it does not go through Whole: seeds above INT64_MAX come as
    // unsigned numbers and pass the first test.
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<int64_t>() >= 0))
        throw Bad{"seed is not a non-negative whole number"};
    r.seed = seed.get<uint64_t>();
    r.skill = Real(Member(root, "skill"), "skill", 0.0f, 1.0f);
    r.startLevel = static_cast<int>(Whole(Member(root, "start_level"), "start_level", 0, 100000));
    r.ads = Text(Member(root, "ads"), "ads");
    if (r.ads != "always" && r.ads != "never" && r.ads != "random")
        throw Bad{"ads '" + r.ads + "' is unknown"};
    r.cohort = Text(Member(root, "cohort"), "cohort");
    // Older recordings played the stored model.
    if (auto it = root.find("model"); it != root.end()) r.model = Text(*it, "model");
    r.language = Text(Member(root, "language"), "language");
    // Must be read before watch_from and the timelines, which are all checked against it.
    r.frames = Whole(Member(root, "frames"), "frames", 1, REPLAY_MAX_FRAMES);
    r.watchFrom = Whole(Member(root, "watch_from"), "watch_from", 0, r.frames);

    r.store.clear();
    for (const Json& e : Array(Member(root, "store"), "store")) {
        Array(e, "a store value", 3);
        ReplayStoreValue v;
        v.key = Text(e[0], "a store key");
        const std::string type = Text(e[1], "the type of store key '" + v.key + "'");
        const std::string what = "store value '" + v.key + "'";
        if (type == "int") {
            v.type = ReplayStoreValue::Type::Int;
            v.i = StoredWhole(e[2], what);
        } else if (type == "float") {
            v.type = ReplayStoreValue::Type::Float;
            v.f = Real(e[2], what, -3.4e38f, 3.4e38f);
        } else if (type == "text") {
            v.type = ReplayStoreValue::Type::String;
            v.s = Text(e[2], what);
        } else {
            throw Bad{"store key '" + v.key + "' has the unknown type '" + type + "'"};
        }
        r.store.push_back(std::move(v));
    }

    r.frameTimes.clear();
    long previous = 1;
    for (const Json& e : Array(Member(root, "frame_times"), "frame_times")) {
        Array(e, "a frame time", 2);
        ReplayFrameTime t;
        // The old previous goes into the check before the result replaces it. Frames 1, 40, 40, 90
        // pass; a 40 after the 90 is refused.
        t.frame = previous = TimelineFrame(e[0], "a frame time", previous, r.frames);
        t.dt = Real(e[1], "a frame time", 0.0f, 1.0f);
        r.frameTimes.push_back(t);
    }
    // With no entry, BeforeFrame would have no recorded length to return.
    if (r.frameTimes.empty()) throw Bad{"frame_times is empty"};

    r.screens.clear();
    // Starts at 0 so that the entry Begin makes for frame 0 is accepted. It then serves as the
    // lower bound for the next entry, which keeps the screens in order.
    previous = 0;
    for (const Json& e : Array(Member(root, "screens"), "screens")) {
        Array(e, "a screen", 4);
        ReplayScreen s;
        // Frame 0 is the screen the scene was built for.
        s.frame = Whole(e[0], "a screen frame", previous, r.frames);
        previous = s.frame;
        s.width = static_cast<int>(Whole(e[1], "a screen width", 1, MAX_SCREEN_SIDE));
        s.height = static_cast<int>(Whole(e[2], "a screen height", 1, MAX_SCREEN_SIDE));
        s.dpi = Real(e[3], "a screen density", 1.0f, 10000.0f);
        r.screens.push_back(s);
    }
    if (r.screens.empty()) throw Bad{"screens is empty"};

    r.inputs.clear();
    previous = 1;
    for (const Json& e : Array(Member(root, "inputs"), "inputs")) {
        Array(e, "an input event", 5);
        ReplayInput in;
        in.frame = previous = TimelineFrame(e[0], "an input event", previous, r.frames);
        const std::string kind = Text(e[1], "the kind of an input event");
        if (!KindOf(kind, in.event.kind)) throw Bad{"an input event has the unknown kind '" + kind + "'"};
        // The allowed id depends on the kind, which is why the kind is read first: a mouse move
        // must carry 0, a button event a button index, and the touch kinds a finger index.
        const bool mouse = in.event.kind == Kind::MouseDown || in.event.kind == Kind::MouseUp;
        const long maxId = in.event.kind == Kind::MouseMove ? 0
                           : mouse                          ? Input::MOUSE_BUTTONS - 1
                                                            : Input::MAX_TOUCHES - 1;
        in.event.id = static_cast<int>(Whole(e[2], "the finger of an input event", 0, maxId));
        in.event.position.x = Real(e[3], "an input position", -MAX_POSITION, MAX_POSITION);
        in.event.position.y = Real(e[4], "an input position", -MAX_POSITION, MAX_POSITION);
        r.inputs.push_back(in);
    }

    r.lines.clear();
    for (const Json& e : Array(Member(root, "lines"), "lines")) r.lines.push_back(Text(e, "an event line"));
    r.summary = Text(Member(root, "summary"), "summary");
}

}  // namespace

bool ParseReplay(const std::string& text, ReplayFile& r, std::string& error) {
    // With exceptions switched off, broken text comes back as a discarded value and does not
    // throw.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = "it is not a replay (not JSON text, or cut short)";
        return false;
    }
    try {
        if (!root.is_object()) throw Bad{"it is not a replay (no JSON object)"};
        // Format and version are checked before the other members, so a file of another format
        // gets a clear message and not a complaint about some missing member.
        const long format = Whole(Member(root, "format"), "format", 0, 1 << 30);
        if (format != REPLAY_FORMAT)
            throw Bad{
                fmt::format("it has replay format {}, this build reads format {}", format, REPLAY_FORMAT)};
        r.gameVersion = Text(Member(root, "game_version"), "game_version");
        if (r.gameVersion != VORNAK_VERSION)
            throw Bad{fmt::format(
                "it was recorded by vornak {} and this is vornak {}; the game may play differently between "
                "versions, so record it again with this build",
                r.gameVersion, VORNAK_VERSION)};
        Read(root, r);
    } catch (const Bad& b) {
        error = b.what;
        return false;
    } catch (const Json::exception& e) {
        error = std::string("it is damaged (") + e.what() + ")";
        return false;
    }
    return true;
}

bool LoadReplay(const std::string& path, ReplayFile& r, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read it (" + ec.message() + ")";
        return false;
    }
    // The limit is 64 * 1,048,576 = 67,108,864 bytes. It is tested before reading, so a wrong path
    // to a huge file does not fill the memory.
    if (size > MAX_FILE_BYTES) {
        error = fmt::format("it is {} bytes long, far more than any replay", size);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open it";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseReplay(text.str(), r, error);
}

// The members written here must match what Read asks for, in name, type and order within each
// list. A new member has to be added to both, and if some files of the same format may lack it,
// Read must treat it as optional, as it does with model.
bool SaveReplay(const ReplayFile& r, const std::string& path, std::string& error) {
    Json root;
    root["format"] = REPLAY_FORMAT;
    root["game_version"] = VORNAK_VERSION;
    root["mode"] = r.mode;
    root["seed"] = r.seed;
    root["skill"] = r.skill;
    root["start_level"] = r.startLevel;
    root["ads"] = r.ads;
    root["cohort"] = r.cohort;
    root["model"] = r.model;
    root["language"] = r.language;
    root["frames"] = r.frames;
    root["watch_from"] = r.watchFrom;
    Json store = Json::array();
    for (const ReplayStoreValue& v : r.store) {
        switch (v.type) {
            case ReplayStoreValue::Type::Int:
                // Each value becomes a list of three, key, type name and value, which Read picks
                // out by index.
                store.push_back({v.key, "int", v.i});
                break;
            case ReplayStoreValue::Type::Float:
                store.push_back({v.key, "float", v.f});
                break;
            case ReplayStoreValue::Type::String:
                store.push_back({v.key, "text", v.s});
                break;
        }
    }
    root["store"] = std::move(store);
    Json times = Json::array();
    // Each entry is a list [frame, dt]. Only changes of length are in there, so a run at a steady
    // rate needs one.
    for (const ReplayFrameTime& t : r.frameTimes) times.push_back({t.frame, t.dt});
    root["frame_times"] = std::move(times);
    Json screens = Json::array();
    for (const ReplayScreen& s : r.screens) screens.push_back({s.frame, s.width, s.height, s.dpi});
    root["screens"] = std::move(screens);
    Json inputs = Json::array();
    for (const ReplayInput& in : r.inputs)
        inputs.push_back(
            {in.frame, NameOf(in.event.kind), in.event.id, in.event.position.x, in.event.position.y});
    root["inputs"] = std::move(inputs);
    root["lines"] = r.lines;
    root["summary"] = r.summary;

    // Written beside the target and moved over it, so a failed write never leaves half a file.
    const std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot create " + tmp;
            return false;
        }
        // Texts from the store may hold bytes that are not UTF-8; they are kept readable.
        out << root.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        // Closing flushes what is still buffered, so an error that shows only now, such as a full
        // disk, is caught by the test below.
        out.close();
        if (!out) {
            error = "cannot write " + tmp;
            std::filesystem::remove(tmp);
            return false;
        }
    }
    std::error_code ec;
    // The .part file lies in the target's own folder, so this is a plain rename on one file system
    // that puts the new file in the old one's place.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = "cannot move " + tmp + " to " + path + " (" + ec.message() + ")";
        // The message is already built, so ec can be used again; a failure to remove the part file
        // is not reported.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

void ApplyReplayStore(const ReplayFile& r) {
    // A key left over from the current store could change how the run plays, so all are deleted
    // first. The caller must have opened a store whose contents may be lost.
    engine::Store::DeleteAll();
    for (const ReplayStoreValue& v : r.store) {
        switch (v.type) {
            case ReplayStoreValue::Type::Int:
                engine::Store::SetInt64(v.key, v.i);
                break;
            case ReplayStoreValue::Type::Float:
                engine::Store::SetFloat(v.key, v.f);
                break;
            case ReplayStoreValue::Type::String:
                engine::Store::SetString(v.key, v.s);
                break;
        }
    }
}

// Input holds a plain pointer to the recorder, which must not outlast it.
ReplayRecorder::~ReplayRecorder() {
    End();
}

// Copies the store as it stands at this moment, so it has to run before the game changes any
// value. The lists are emptied too, so a second Begin starts a new recording.
void ReplayRecorder::Begin() {
    file.store.clear();
    engine::Store::ForEach([&](std::string_view key, const int64_t* i, const float* f, const std::string* s) {
        ReplayStoreValue v;
        v.key = key;
        // The pointer that is set tells the type of the value; the other two are null.
        if (i) {
            v.type = ReplayStoreValue::Type::Int;
            v.i = *i;
        } else if (f) {
            v.type = ReplayStoreValue::Type::Float;
            v.f = *f;
        } else if (s) {
            v.type = ReplayStoreValue::Type::String;
            v.s = *s;
        }
        file.store.push_back(std::move(v));
    });
    file.frameTimes.clear();
    file.screens.clear();
    file.inputs.clear();
    file.lines.clear();
    // Frame 0 stands for the time before the first step, and BeforeBuild restores this entry on
    // playback.
    file.screens.push_back({0, engine::Screen::width, engine::Screen::height, engine::Screen::dpi});
    // A long run's touches fit without growing the list while it plays.
    file.inputs.reserve(8192);
    file.frameTimes.reserve(1024);
    // Registered last, when the lists are empty and have their room, so the first event goes
    // straight into the new recording.
    Input::SetRecorder(this);
    listening = true;
}

void ReplayRecorder::End() {
    // End may run twice, from Finish and again from the destructor. The second call must not
    // unhook a recorder that was set in the meantime.
    if (!listening) return;
    Input::SetRecorder(nullptr);
    listening = false;
}

void ReplayRecorder::OnFrame(long frame, float dt, int width, int height, float dpi) {
    file.frames = frame;
    // Only a change is stored: 1/60 s for frames 1 to 99 and 1/30 s from frame 100 on give two
    // entries, for frames 1 and 100. The comparison is exact because playback has to step with the
    // very same float.
    if (file.frameTimes.empty() || file.frameTimes.back().dt != dt) file.frameTimes.push_back({frame, dt});
    // The entry from Begin is the first to compare with, so a screen that keeps its size and
    // density adds nothing.
    const ReplayScreen* last = file.screens.empty() ? nullptr : &file.screens.back();
    if (!last || last->width != width || last->height != height || last->dpi != dpi)
        file.screens.push_back({frame, width, height, dpi});
}

void ReplayRecorder::OnInputApplied(long frame, const Input::Queued& event) {
    // A press that found no free finger was never applied as one.
    if (event.id < 0) return;
    file.inputs.push_back({frame, event});
}

void ReplayPlayer::BeforeBuild() {
    // Applies the screen recorded for frame 0. Frame times and inputs start at frame 1 in a file
    // that Read accepted, so none of them is used up here.
    BeforeFrame(0);
}

// Must be called with rising frame numbers, as the cursors do not go back. Each loop takes every
// entry up to and including this frame, so the latest length and screen win. With entries for
// frames 1 and 100, frame 99 still returns the first length and frame 100 the second, because dt
// keeps its value between changes.
float ReplayPlayer::BeforeFrame(long frame) {
    while (nextTime < replay.frameTimes.size() && replay.frameTimes[nextTime].frame <= frame)
        dt = replay.frameTimes[nextTime++].dt;
    while (nextScreen < replay.screens.size() && replay.screens[nextScreen].frame <= frame) {
        const ReplayScreen& s = replay.screens[nextScreen++];
        engine::Screen::width = s.width;
        engine::Screen::height = s.height;
        engine::Screen::dpi = s.dpi;
    }
    // The events go to Input in recorded order, before the caller gets the length to step the
    // frame with.
    while (nextInput < replay.inputs.size() && replay.inputs[nextInput].frame <= frame)
        Input::InjectRecorded(replay.inputs[nextInput++].event);
    return dt;
}

}  // namespace vornak::app
