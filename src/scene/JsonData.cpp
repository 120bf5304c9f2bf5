#include "scene/JsonData.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "scene/AssetPaths.h"

namespace vornak::scene {

std::optional<nlohmann::json> LoadJsonAsset(const std::string& relative) {
    const std::string path = AssetPath(relative);
    std::ifstream in(path);
    if (!in) {
        engine::Log::Warningf("Data file '{}' is missing; using the built-in values", path);
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::parse_error& e) {
        engine::Log::Warningf("Data file '{}' is damaged ({}); using the built-in values", path, e.what());
        return std::nullopt;
    }
}

void WarnBadField(const std::string& file, const char* key) {
    engine::Log::Warningf("Data file '{}': field '{}' has the wrong type; using the built-in value", file,
                          key);
}

}  // namespace vornak::scene
