#pragma once
// Every call the game makes into the publisher and analytics SDK stand-ins is recorded: kept in
// memory (the last MAX_RECORDS, for tests and the developer overlay; a few hundred kilobytes at most) and
// appended as one JSON object per line to analytics.jsonl in the data directory.
//
// The file is written only where the game keeps persistent data: once the persistent store is
// open (the program), or at a path given explicitly. Tests that keep the store in memory leave
// no files behind.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace vornak::engine {

// One named value of a record, given without building anything on the heap: the calls the game
// makes in play (a level started or ended) record through these.
struct SdkField {
    enum class Kind : uint8_t { Int, Real, Bool, Text };
    std::string_view key;
    Kind kind = Kind::Int;
    int64_t i = 0;
    double d = 0.0;
    std::string_view text;

    SdkField(std::string_view k, int v) : key(k), kind(Kind::Int), i(v) {}
    SdkField(std::string_view k, int64_t v) : key(k), kind(Kind::Int), i(v) {}
    SdkField(std::string_view k, uint64_t v) : key(k), kind(Kind::Int), i(static_cast<int64_t>(v)) {}
    SdkField(std::string_view k, double v) : key(k), kind(Kind::Real), d(v) {}
    SdkField(std::string_view k, bool v) : key(k), kind(Kind::Bool), i(v ? 1 : 0) {}
    SdkField(std::string_view k, std::string_view v) : key(k), kind(Kind::Text), text(v) {}
    SdkField(std::string_view k, const char* v) : key(k), kind(Kind::Text), text(v) {}
};

class SdkRecorder {
public:
    static constexpr size_t MAX_RECORDS = 512;
    static constexpr const char* FILE_NAME = "analytics.jsonl";

    // Adds "seq" (running number), "frame" and "time" (game time) and the SDK's name and call,
    // then keeps and writes the record.
    static void Record(std::string_view sdk, std::string_view call, nlohmann::json fields);
    // The same record from plain fields, with an optional object of more fields under `groupKey`
    // (written even when empty). Kept in reused slots and written through a reused line: once
    // the slots have been round once, recording allocates nothing (unless a value outgrows the
    // room its slot had).
    static void Record(std::string_view sdk, std::string_view call, std::initializer_list<SdkField> fields,
                       std::string_view groupKey = {}, std::initializer_list<SdkField> group = {});

    static const std::deque<nlohmann::json>& Records();
    // Records of one call name, oldest first.
    static size_t Count(std::string_view call);
    // The latest record of a call; null json when there is none.
    static const nlohmann::json* Last(std::string_view call);
    static void ClearMemory();

    // Writes to this file from now on ("" goes back to the default choice above).
    static void SetFilePath(const std::string& path);
    // The file written to, or "" while none is used.
    static std::string CurrentFilePath();
    static void CloseFile();
};

}  // namespace vornak::engine
