#include "scene/AssetPaths.h"

#include <cstdlib>
#include <filesystem>

namespace vornak::scene {
namespace {
std::string& ExePath() {
    static std::string p;
    return p;
}
}  // namespace

void SetExecutablePath(const std::string& argv0) {
    ExePath() = argv0;
}

const std::string& AssetsDir() {
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (const char* env = std::getenv("VORNAK_ASSETS"); env && *env && fs::is_directory(env, ec))
            return std::string(env);
        if (!ExePath().empty()) {
            fs::path beside = fs::absolute(fs::path(ExePath()), ec).parent_path() / "assets";
            if (fs::is_directory(beside, ec)) return beside.string();
        }
        fs::path source = fs::path(VORNAK_SOURCE_DIR) / "assets";
        if (fs::is_directory(source, ec)) return source.string();
        return std::string();
    }();
    return dir;
}

std::string AssetPath(const std::string& relative) {
    const std::string& d = AssetsDir();
    return d.empty() ? relative : d + "/" + relative;
}

}  // namespace vornak::scene
