#pragma once
// The engine log: every line goes to stderr through spdlog (standard output is kept for what a
// mode was asked to print), from Info up unless SetConsoleLevel says otherwise (`--verbose`
// shows Debug). Warnings and errors are also kept in a short ring so that tests can check what a
// component reported.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace vornak::engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    static void Write(LogLevel level, std::string_view message);
    static void Debug(std::string_view m) { Write(LogLevel::Debug, m); }
    static void Info(std::string_view m) { Write(LogLevel::Info, m); }
    static void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
    static void Error(std::string_view m) { Write(LogLevel::Error, m); }

    template <typename... A>
    static void Warningf(fmt::format_string<A...> f, A&&... a) {
        Warning(fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void Debugf(fmt::format_string<A...> f, A&&... a) {
        if (DebugShown()) Debug(fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void Infof(fmt::format_string<A...> f, A&&... a) {
        Info(fmt::format(f, std::forward<A>(a)...));
    }

    // Messages at warning level and above since the last Clear (kept for tests and the dev overlay).
    static const std::vector<std::string>& Recent();
    static void ClearRecent();
    // Below this level nothing is printed (messages are still recorded from Warning up).
    static void SetConsoleLevel(LogLevel level);
    // Whether debug lines are printed (`--verbose`); formatting them is skipped otherwise.
    static bool DebugShown();
    // True when a recent warning or error contains the text.
    static bool RecentContains(std::string_view text);
};

}  // namespace vornak::engine
