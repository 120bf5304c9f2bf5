#pragma once
// Every call the game makes into the publisher and analytics SDK stand-ins is recorded: kept in
// memory (the last MAX_RECORDS, for tests and the developer overlay; a few hundred kilobytes at most) and
// appended as one JSON object per line to analytics.jsonl in the data directory.
//
// The file is written only where the game keeps persistent data: once the persistent store is
// open (the program), or at a path given explicitly. Tests that keep the store in memory leave
// no files behind.

#include <cstddef>
#include <deque>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace vornak::engine {

class SdkRecorder {
public:
    static constexpr size_t MAX_RECORDS = 512;
    static constexpr const char* FILE_NAME = "analytics.jsonl";

    // Adds "seq" (running number), "frame" and "time" (game time) and the SDK's name and call,
    // then keeps and writes the record. Returns the stored record.
    static const nlohmann::json& Record(std::string_view sdk, std::string_view call, nlohmann::json fields);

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
