#include "platform/sdk/SdkRecorder.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/EngineContext.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"

namespace vornak::engine {
namespace {

struct RecorderState {
    std::deque<nlohmann::json> records;
    uint64_t seq = 0;
    std::string explicitPath;
    std::string openPath;
    FILE* file = nullptr;
    bool warned = false;
};

RecorderState& S();

std::string WantedPath() {
    RecorderState& s = S();
    if (!s.explicitPath.empty()) return s.explicitPath;
    if (!Store::IsOpen()) return {};
    std::string dir = Application::PersistentDataPath();
    if (dir.empty()) return {};
    return dir + "/" + SdkRecorder::FILE_NAME;
}

void WriteLine(const nlohmann::json& record) {
    RecorderState& s = S();
    const std::string path = WantedPath();
    if (path != s.openPath) {
        if (s.file) std::fclose(s.file);
        s.file = nullptr;
        s.openPath = path;
        s.warned = false;
        if (!path.empty()) s.file = std::fopen(path.c_str(), "a");
    }
    if (s.openPath.empty()) return;
    if (!s.file) {
        if (!s.warned)
            Log::Warningf("Cannot write the analytics log '{}'; events are kept in memory only", path);
        s.warned = true;
        return;
    }
    const std::string line = JsonDumpSafe(record);
    std::fputs(line.c_str(), s.file);
    std::fputc('\n', s.file);
    // Each line is flushed: a crash loses at most the event being written.
    std::fflush(s.file);
}

}  // namespace

namespace detail {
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

const nlohmann::json& SdkRecorder::Record(std::string_view sdk, std::string_view call,
                                          nlohmann::json fields) {
    RecorderState& s = S();
    nlohmann::json record = nlohmann::json::object();
    record["seq"] = ++s.seq;
    record["frame"] = Time::frameCount.Value();
    record["time"] = Time::time.Value();
    record["sdk"] = sdk;
    record["call"] = call;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = std::move(it.value());
    WriteLine(record);
    s.records.push_back(std::move(record));
    while (s.records.size() > MAX_RECORDS) s.records.pop_front();
    return s.records.back();
}

const std::deque<nlohmann::json>& SdkRecorder::Records() {
    return S().records;
}

size_t SdkRecorder::Count(std::string_view call) {
    size_t n = 0;
    for (const auto& r : S().records)
        if (r.value("call", std::string()) == call) ++n;
    return n;
}

const nlohmann::json* SdkRecorder::Last(std::string_view call) {
    const auto& rs = S().records;
    for (auto it = rs.rbegin(); it != rs.rend(); ++it)
        if ((*it).value("call", std::string()) == call) return &*it;
    return nullptr;
}

void SdkRecorder::ClearMemory() {
    S().records.clear();
}

void SdkRecorder::SetFilePath(const std::string& path) {
    CloseFile();
    S().explicitPath = path;
}

std::string SdkRecorder::CurrentFilePath() {
    return S().file ? S().openPath : std::string();
}

void SdkRecorder::CloseFile() {
    RecorderState& s = S();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.openPath.clear();
}

}  // namespace vornak::engine
