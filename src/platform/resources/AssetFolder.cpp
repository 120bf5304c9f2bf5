/*
 * Picks the asset folder once, on the first call of Dir, and builds file paths below it. Later
 * changes to the environment variable have no effect, because the result is held in a static.
 */
#include "platform/resources/AssetFolder.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"

namespace vornak::engine::AssetFolder {

const std::string& Dir() {
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        // The error_code overloads report a failed lookup through ec instead of throwing, so the
        // search moves on to the next candidate.
        std::error_code ec;
        if (const char* env = std::getenv("VORNAK_ASSETS"); env && *env) {
            if (fs::is_directory(env, ec)) return std::string(env);
            Log::Warningf("VORNAK_ASSETS names no folder ({}); the assets are looked for beside the program",
                          env);
        }
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            const fs::path beside = exe.parent_path() / "assets";
            if (fs::is_directory(beside, ec)) return beside.string();
        }
        const fs::path source = fs::path(VORNAK_SOURCE_DIR) / "assets";
        if (fs::is_directory(source, ec)) return source.string();
        return std::string();
    }();
    return dir;
}

std::string Path(const std::string& relative) {
    const std::string& d = Dir();
    // With the folder /data/assets, a.json becomes /data/assets/a.json.
    return d.empty() ? relative : d + "/" + relative;
}

}  // namespace vornak::engine::AssetFolder
