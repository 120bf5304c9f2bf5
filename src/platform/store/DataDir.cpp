/*
 * Picks one candidate folder from the argument or the environment, then creates and checks it in
 * one shared step; a candidate that fails there is not replaced by the next.
 */
#include "platform/store/DataDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"

namespace vornak::engine {

namespace fs = std::filesystem;

std::string ResolveDataDir(const std::string& overrideDir) {
    fs::path dir;
    if (!overrideDir.empty()) {
        dir = overrideDir;
    } else {
        // A relative XDG_DATA_HOME is invalid by the XDG rules and would move with the working folder.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // An empty variable counts as unset: XDG_DATA_HOME="" with HOME=/home/a gives
        // /home/a/.local/share/vornak.
        if (xdg && *xdg && fs::path(xdg).is_absolute()) {
            dir = fs::path(xdg) / "vornak";
        } else if (home && *home) {
            dir = fs::path(home) / ".local" / "share" / "vornak";
        } else {
            Log::Warning(
                "Save data: neither XDG_DATA_HOME nor HOME is set; nothing will be saved (use --data-dir)");
            return "";
        }
    }

    std::error_code ec;
    fs::create_directories(dir, ec);
    // A creation error short-circuits the test, so is_directory cannot overwrite ec before the
    // warning prints it.
    if (ec || !fs::is_directory(dir, ec)) {
        Log::Warningf("Save data: cannot create the folder {} ({}); nothing will be saved", dir.string(),
                      ec ? ec.message() : "a file is in the way");
        return "";
    }
    return dir.string();
}

}  // namespace vornak::engine
