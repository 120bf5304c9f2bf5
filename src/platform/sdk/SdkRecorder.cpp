/*
 * Keeps the latest SDK calls in a ring in memory and appends each one as a line of JSON to a log
 * file. Both Record forms take a slot from NextSlot, fill it through AddField and finish with
 * WriteLine, which opens the file when the wanted path changes. The line is written straight from
 * the slot's plain values; nlohmann objects are built from the same slots only when Records or
 * Last asks. AppendObject and SlotJson are therefore two renderings of one record, and a change to
 * the record's shape has to be made in both. All state hangs off the current EngineContext.
 */
#include "platform/sdk/SdkRecorder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/core/EngineContext.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"

namespace vornak::engine {
namespace {

// A record as kept: plain values in reused storage. The JSON form is built only when asked
// for (tests, the developer overlay); the line in the file is written straight from here.
struct StoredField {
    std::string key;
    SdkField::Kind kind = SdkField::Kind::Int;
    // Holds an Int, or a Bool as 0 or 1.
    int64_t i = 0;
    double d = 0.0;
    std::string text;
    // True for a field of the nested object named by the slot's groupKey.
    bool inGroup = false;
    // Values of other shapes (lists, deeper objects), from the JSON form of Record only.
    bool isJson = false;
    // Meaningful only while isJson is set; a reused field may still hold an old value here.
    nlohmann::json json;
};

struct Slot {
    uint64_t seq = 0;
    long frame = 0;
    double time = 0.0;
    std::string sdk, call, groupKey;
    bool hasGroup = false;
    std::vector<StoredField> fields;
    // How many entries of fields are in use. The vector is not shrunk between records, so the
    // strings in it keep their room.
    size_t count = 0;
};

// Room made once for every slot, so that recording in play finds it there.
constexpr size_t FIELD_ROOM = 8;
constexpr size_t TEXT_ROOM = 32;
constexpr size_t LINE_ROOM = 1024;

struct RecorderState {
    std::vector<Slot> slots;  // a ring of MAX_RECORDS, oldest at `first`
    size_t first = 0, size = 0;
    uint64_t seq = 0;
    std::string explicitPath;
    std::string openPath;
    std::string wantedPath;  // worked out again only when what it depends on changes
    // The directory wantedPath was built from, compared on each call to notice a change.
    std::string wantedDir;
    bool wantedFromStore = false;
    bool wantedKnown = false;
    std::string line;
    FILE* file = nullptr;
    bool warned = false;
    // The JSON form of the kept records, made when asked for and kept until the next record.
    std::deque<nlohmann::json> json;
    // The seq at which json was built; the starting value matches no real seq, which forces a
    // first build.
    uint64_t jsonSeq = ~0ull;
};

RecorderState& S();

// Claims the place for a new record, overwriting the oldest once the ring is full. The caller must
// still set sdk and call, which hold the previous record's text.
Slot& NextSlot() {
    RecorderState& s = S();
    // Built on the first record. The ring's size stays fixed afterwards, so a reference to a slot
    // stays good.
    if (s.slots.empty()) {
        s.slots.resize(SdkRecorder::MAX_RECORDS);
        for (Slot& slot : s.slots) {
            slot.sdk.reserve(TEXT_ROOM);
            slot.call.reserve(TEXT_ROOM);
            slot.fields.resize(FIELD_ROOM);
            for (StoredField& f : slot.fields) {
                f.key.reserve(TEXT_ROOM);
                f.text.reserve(TEXT_ROOM);
            }
        }
        s.line.reserve(LINE_ROOM);
    }
    size_t at;
    if (s.size < s.slots.size()) {
        // Still filling: the place after the newest. At the size limit the oldest is reused
        // instead and first moves on: in a ring of 4 with first 1, the record goes to place 1 and
        // first becomes 2.
        at = (s.first + s.size) % s.slots.size();
        ++s.size;
    } else {
        at = s.first;
        s.first = (s.first + 1) % s.slots.size();
    }
    Slot& slot = s.slots[at];
    // The first record gets 1. The number runs on through ClearMemory, so it also works as a
    // change mark for the JSON cache.
    slot.seq = ++s.seq;
    slot.frame = Time::frameCount;
    slot.time = Time::time;
    slot.groupKey.clear();
    slot.hasGroup = false;
    slot.count = 0;
    return slot;
}

// Counts from the oldest record, and i must be below size. In a ring of 4 with first 3, i = 2
// gives (3 + 2) % 4 = place 1.
const Slot& SlotAt(size_t i) {
    RecorderState& s = S();
    return s.slots[(s.first + i) % s.slots.size()];
}

// A group field and a plain field may share a key, since both must match for a replacement. The
// reference returned holds until the next AddField, which may grow the vector.
StoredField& AddField(Slot& slot, std::string_view key, bool inGroup) {
    // A later value under the same key replaces the earlier one, as in a JSON object.
    for (size_t i = 0; i < slot.count; ++i)
        if (slot.fields[i].inGroup == inGroup && slot.fields[i].key == key) return slot.fields[i];
    if (slot.count == slot.fields.size()) slot.fields.emplace_back();
    StoredField& f = slot.fields[slot.count++];
    f.key.assign(key);
    f.inGroup = inGroup;
    f.isJson = false;
    return f;
}

void Put(StoredField& f, const SdkField& v) {
    f.kind = v.kind;
    f.i = v.i;
    f.d = v.d;
    // The text is copied because the slot outlives the caller's arguments.
    if (v.kind == SdkField::Kind::Text) f.text.assign(v.text);
}

void PutJson(StoredField& f, const nlohmann::json& v) {
    if (v.is_boolean()) {
        f.kind = SdkField::Kind::Bool;
        f.i = v.get<bool>() ? 1 : 0;
    } else if (v.is_number_integer()) {
        f.kind = SdkField::Kind::Int;
        f.i = v.get<int64_t>();
    } else if (v.is_number_float()) {
        f.kind = SdkField::Kind::Real;
        f.d = v.get<double>();
    } else if (v.is_string()) {
        f.kind = SdkField::Kind::Text;
        f.text.assign(v.get_ref<const std::string&>());
    } else {
        // Null, lists and objects end up here and are kept as they are.
        f.isJson = true;
        f.json = v;
    }
}

nlohmann::json FieldJson(const StoredField& f) {
    if (f.isJson) return f.json;
    switch (f.kind) {
        case SdkField::Kind::Int:
            return f.i;
        case SdkField::Kind::Real:
            return f.d;
        case SdkField::Kind::Bool:
            return f.i != 0;
        case SdkField::Kind::Text:
            return f.text;
    }
    return nullptr;
}

nlohmann::json SlotJson(const Slot& slot) {
    nlohmann::json record = nlohmann::json::object();
    record["seq"] = slot.seq;
    record["frame"] = slot.frame;
    // Narrowed to float as in AppendObject, so the file and the JSON form show the same time.
    record["time"] = static_cast<float>(slot.time);
    record["sdk"] = slot.sdk;
    record["call"] = slot.call;
    // Made even without fields, so an empty group still shows as an empty object.
    if (slot.hasGroup) record[slot.groupKey] = nlohmann::json::object();
    for (size_t i = 0; i < slot.count; ++i) {
        const StoredField& f = slot.fields[i];
        // Plain fields are set after the record's own keys, so a field called "time" replaces the
        // record's time; AppendObject follows the same rule.
        if (f.inGroup)
            record[slot.groupKey][f.key] = FieldJson(f);
        else
            record[f.key] = FieldJson(f);
    }
    return record;
}

// As a JSON writer puts a number: the shortest form that reads back the same, with a point.
void AppendNumber(std::string& out, double v) {
    // The search below starts here, since the line already holds earlier text with points and
    // letters in it.
    const size_t from = out.size();
    fmt::format_to(std::back_inserter(out), "{}", v);
    // A whole number written as 3 becomes 3.0, so that it reads back as a real and not an integer.
    // An exponent (e) or the n of nan and inf means nothing is appended.
    if (out.find_first_of(".en", from) == std::string::npos) out.append(".0");
}

void AppendEscaped(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char ch : text) {
        // As unsigned, bytes from 0x80 up are not mistaken for control characters and pass through
        // unchanged, which keeps UTF-8 sequences whole.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            default:
                if (c < 0x20)
                    fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<unsigned>(c));
                else
                    out.push_back(ch);
        }
    }
    out.push_back('"');
}

void AppendValue(std::string& out, const StoredField& f) {
    if (f.isJson) {
        out.append(JsonDumpSafe(f.json));
        return;
    }
    switch (f.kind) {
        case SdkField::Kind::Int:
            fmt::format_to(std::back_inserter(out), "{}", f.i);
            return;
        case SdkField::Kind::Real:
            // JSON has no way to write NaN or infinity.
            if (std::isfinite(f.d))
                AppendNumber(out, f.d);
            else
                out.append("null");
            return;
        case SdkField::Kind::Bool:
            out.append(f.i != 0 ? "true" : "false");
            return;
        case SdkField::Kind::Text:
            // AppendEscaped copies high bytes as they are, so text that is not valid UTF-8 takes
            // the other route.
            if (IsValidUtf8(f.text))
                AppendEscaped(out, f.text);
            else
                out.append(JsonDumpSafe(nlohmann::json(f.text)));
            return;
    }
}

// One object of fields, keys in order as a JSON object keeps them. `fixed` is the record's own
// keys (top level only); a field of the same name takes their place.
void AppendObject(std::string& out, const Slot& slot, bool group) {
    enum Fixed { SEQ, FRAME, TIME, SDK, CALL, GROUP, FIXED_COUNT };
    static constexpr std::string_view FIXED_KEYS[FIXED_COUNT - 1] = {"seq", "frame", "time", "sdk", "call"};
    struct Entry {
        std::string_view key;
        int fixed;  // a Fixed, or -1 for a field
        const StoredField* field;
    };
    // On the stack, to keep the writing of a line free of heap use. There is room for 6 + 64 = 70
    // keys; add leaves out new keys beyond that.
    Entry entries[FIXED_COUNT + 64];
    size_t n = 0;
    auto add = [&](std::string_view key, int fixed, const StoredField* field) {
        for (size_t i = 0; i < n; ++i)
            if (entries[i].key == key) {
                entries[i] = {key, fixed, field};
                return;
            }
        if (n < std::size(entries)) entries[n++] = {key, fixed, field};
    };
    if (!group) {
        // Entered before the fields so that a field of the same name finds the entry and takes it
        // over. The list stops short of GROUP, whose key comes from the slot.
        for (int k = 0; k < GROUP; ++k) add(FIXED_KEYS[k], k, nullptr);
        if (slot.hasGroup) add(slot.groupKey, GROUP, nullptr);
    }
    for (size_t i = 0; i < slot.count; ++i)
        if (slot.fields[i].inGroup == group) add(slot.fields[i].key, -1, &slot.fields[i]);
    // Matches the order of nlohmann's default object, which sorts its keys: call, frame, sdk, seq,
    // time, with a field "ad" ahead of them. Keys are unique by now, so ties cannot occur.
    std::sort(entries, entries + n, [](const Entry& a, const Entry& b) { return a.key < b.key; });
    out.push_back('{');
    for (size_t i = 0; i < n; ++i) {
        if (i) out.push_back(',');
        AppendEscaped(out, entries[i].key);
        out.push_back(':');
        const Entry& e = entries[i];
        switch (e.fixed) {
            case SEQ:
                fmt::format_to(std::back_inserter(out), "{}", slot.seq);
                break;
            case FRAME:
                fmt::format_to(std::back_inserter(out), "{}", slot.frame);
                break;
            case TIME:
                AppendNumber(out, static_cast<double>(static_cast<float>(slot.time)));
                break;
            case SDK:
                AppendEscaped(out, slot.sdk);
                break;
            case CALL:
                AppendEscaped(out, slot.call);
                break;
            case GROUP:
                // Goes one level deep only: the inner call takes just the group's fields and adds
                // no group entry of its own.
                AppendObject(out, slot, true);
                break;
            default:
                AppendValue(out, *e.field);
        }
    }
    out.push_back('}');
}

// An explicit path wins; otherwise the file lies in the data directory, and only while the store
// is open. An empty result means no file.
const std::string& WantedPath() {
    RecorderState& s = S();
    if (!s.explicitPath.empty()) return s.explicitPath;
    // Static because the function returns a reference.
    static const std::string none;
    if (!Store::IsOpen()) return none;
    const char* dir = Application::PersistentDataPath();
    if (!dir || !*dir) return none;
    if (!s.wantedKnown || s.wantedDir != dir) {
        s.wantedDir = dir;
        s.wantedPath = s.wantedDir + "/" + SdkRecorder::FILE_NAME;
        s.wantedKnown = true;
    }
    return s.wantedPath;
}

void WriteLine(const Slot& slot) {
    RecorderState& s = S();
    const std::string& path = WantedPath();
    // The file is opened only when the path changes, so a failed open is not retried on each
    // record. CloseFile clears openPath and so allows a new attempt.
    if (path != s.openPath) {
        if (s.file) std::fclose(s.file);
        s.file = nullptr;
        s.openPath = path;
        s.warned = false;
        // Append mode keeps the lines of earlier runs.
        if (!path.empty()) s.file = std::fopen(path.c_str(), "a");
    }
    // Records made while there is no path stay in memory and are not written later.
    if (s.openPath.empty()) return;
    if (!s.file) {
        // One warning for each path opened, not one for each record.
        if (!s.warned)
            Log::Warningf("Cannot write the analytics log '{}'; events are kept in memory only", path);
        s.warned = true;
        return;
    }
    s.line.clear();
    AppendObject(s.line, slot, false);
    s.line.push_back('\n');
    std::fwrite(s.line.data(), 1, s.line.size(), s.file);
    // Each line is flushed: a crash loses at most the event being written.
    std::fflush(s.file);
}

// Rebuilds the whole list if a record was added since the last build: three reads in a row cost
// one build. A rebuild clears the list, so references into it do not survive the next record and
// read.
const std::deque<nlohmann::json>& JsonRecords() {
    RecorderState& s = S();
    if (s.jsonSeq != s.seq) {
        s.json.clear();
        for (size_t i = 0; i < s.size; ++i) s.json.push_back(SlotJson(SlotAt(i)));
        s.jsonSeq = s.seq;
    }
    return s.json;
}

}  // namespace

namespace detail {
// Gives other files a type to declare by name while the fields stay private to this one.
struct RecorderState : engine::RecorderState {};
RecorderState* NewRecorderState() {
    return new RecorderState();
}
void Free(RecorderState* s) {
    delete s;
}
}  // namespace detail

namespace {
RecorderState& S() {
    return *EngineContext::Current().recorder;
}
}  // namespace

void SdkRecorder::Record(std::string_view sdk, std::string_view call, nlohmann::json fields) {
    Slot& slot = NextSlot();
    slot.sdk.assign(sdk);
    slot.call.assign(call);
    // Anything but an object, null included, gives a record without fields.
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it)
            PutJson(AddField(slot, it.key(), false), it.value());
    WriteLine(slot);
}

void SdkRecorder::Record(std::string_view sdk, std::string_view call, std::initializer_list<SdkField> fields,
                         std::string_view groupKey, std::initializer_list<SdkField> group) {
    Slot& slot = NextSlot();
    slot.sdk.assign(sdk);
    slot.call.assign(call);
    for (const SdkField& f : fields) Put(AddField(slot, f.key, false), f);
    if (!groupKey.empty()) {
        // The group takes the place of a plain field of the same name.
        for (size_t i = 0; i < slot.count; ++i)
            if (!slot.fields[i].inGroup && slot.fields[i].key == groupKey) {
                // The last field fills the gap; order is free because the keys are sorted on
                // output. With 3 fields and a match at 0, field 2 moves to 0 and the count becomes
                // 2.
                slot.fields[i] = std::move(slot.fields[--slot.count]);
                break;
            }
        slot.groupKey.assign(groupKey);
        slot.hasGroup = true;
        for (const SdkField& f : group) Put(AddField(slot, f.key, true), f);
    }
    // Must come last, as the line is built from the finished slot.
    WriteLine(slot);
}

const std::deque<nlohmann::json>& SdkRecorder::Records() {
    return JsonRecords();
}

// Counts only records still in the ring, whichever SDK made them.
size_t SdkRecorder::Count(std::string_view call) {
    RecorderState& s = S();
    size_t n = 0;
    for (size_t i = 0; i < s.size; ++i)
        if (SlotAt(i).call == call) ++n;
    return n;
}

// Searches from the newest back and builds the JSON only on a match. The index serves both lists,
// as each runs from oldest to newest. The pointer is good until the JSON list is rebuilt or
// cleared.
const nlohmann::json* SdkRecorder::Last(std::string_view call) {
    RecorderState& s = S();
    for (size_t i = s.size; i-- > 0;)
        if (SlotAt(i).call == call) return &JsonRecords()[i];
    return nullptr;
}

// Drops the records but keeps the slots' storage and leaves the file alone.
void SdkRecorder::ClearMemory() {
    RecorderState& s = S();
    s.first = s.size = 0;
    // No record was added, so seq is unchanged and the cache has to be marked stale by hand.
    s.jsonSeq = ~0ull;
    s.json.clear();
}

// The new file is opened by the next record, not here. An empty path goes back to the default
// location.
void SdkRecorder::SetFilePath(const std::string& path) {
    CloseFile();
    S().explicitPath = path;
}

// Empty until a record has opened the file, and also when opening failed.
std::string SdkRecorder::CurrentFilePath() {
    return S().file ? S().openPath : std::string();
}

void SdkRecorder::CloseFile() {
    RecorderState& s = S();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    // Makes the next record see a changed path and open the file again.
    s.openPath.clear();
}

}  // namespace vornak::engine
