#include "platform/core/Log.h"

#include <spdlog/spdlog.h>

namespace vornak::engine {
namespace {
std::vector<std::string>& RecentStore() {
    static std::vector<std::string> recent;
    return recent;
}
LogLevel& ConsoleLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}
constexpr size_t MAX_RECENT = 256;
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    if (level >= LogLevel::Warning) {
        auto& r = RecentStore();
        if (r.size() >= MAX_RECENT) r.erase(r.begin());
        r.emplace_back(message);
    }
    if (level < ConsoleLevel()) return;
    switch (level) {
        case LogLevel::Debug:
            spdlog::debug("{}", message);
            break;
        case LogLevel::Info:
            spdlog::info("{}", message);
            break;
        case LogLevel::Warning:
            spdlog::warn("{}", message);
            break;
        case LogLevel::Error:
            spdlog::error("{}", message);
            break;
    }
}

const std::vector<std::string>& Log::Recent() {
    return RecentStore();
}
void Log::ClearRecent() {
    RecentStore().clear();
}
void Log::SetConsoleLevel(LogLevel level) {
    ConsoleLevel() = level;
    spdlog::set_level(level == LogLevel::Debug ? spdlog::level::debug : spdlog::level::info);
}
bool Log::RecentContains(std::string_view text) {
    for (const auto& m : RecentStore())
        if (m.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace vornak::engine
