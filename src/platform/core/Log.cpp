/*
 * A message passes two separate gates: from warning level up it is stored in the current engine
 * context's recent list, and from the console level up it is printed through spdlog. The list
 * belongs to the context, while the console level and the logger are statics shared by the whole
 * process. Recording comes first, so a level that hides a message on the console does not keep it
 * out of the list.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "platform/core/EngineContext.h"

namespace vornak::engine {
namespace {
std::vector<std::string>& RecentStore() {
    return EngineContext::Current().recentLog;
}
LogLevel& ConsoleLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}
constexpr size_t MAX_RECENT = 256;
// Our own logger on stderr (spdlog's default one writes to stdout); the level is ours to filter.
spdlog::logger& Logger() {
    static const std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>("vornak",
                                                  std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        // An spdlog logger starts at info, which would drop debug lines that ConsoleLevel() lets
        // through.
        l->set_level(spdlog::level::debug);
        l->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%^%l%$] %v");
        return l;
    }();
    return *logger;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    if (level >= LogLevel::Warning) {
        auto& r = RecentStore();
        // At 256 entries the oldest is dropped before the new one is appended.
        if (r.size() >= MAX_RECENT) r.erase(r.begin());
        r.emplace_back(message);
    }
    if (level < ConsoleLevel()) return;
    switch (level) {
        case LogLevel::Debug:
            // Passed as an argument, so braces inside the message are not read as format fields.
            Logger().debug("{}", message);
            break;
        case LogLevel::Info:
            Logger().info("{}", message);
            break;
        case LogLevel::Warning:
            Logger().warn("{}", message);
            break;
        case LogLevel::Error:
            Logger().error("{}", message);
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
}
bool Log::DebugShown() {
    return ConsoleLevel() <= LogLevel::Debug;
}
bool Log::RecentContains(std::string_view text) {
    for (const auto& m : RecentStore())
        if (m.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace vornak::engine
