/*
 * Turns a JSON asset into a parsed document or an empty optional, and words the warnings for bad
 * fields. LoadJsonAsset reads the whole file and hands the text to ParseJsonText with the full
 * path as its name, so both warnings name the same path; no nlohmann exception reaches the caller.
 */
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
    // An empty file passes the open check but gives empty text, which the parser rejects, so it is
    // reported as damaged rather than missing.
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseJsonText(ss.str(), path);
}

std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& name) {
    // Every kind of parse failure: a number beyond a double is valid JSON but nlohmann reports it
    // as out_of_range, not as parse_error.
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        engine::Log::Warningf("Data file '{}' is damaged ({}); using the built-in values", name, e.what());
        return std::nullopt;
    }
}

void WarnBadField(const std::string& file, const char* key) {
    engine::Log::Warningf(
        "Data file '{}': field '{}' has the wrong type or is out of range; using the built-in value", file,
        key);
}

void WarnOutOfRange(const std::string& file, const char* key, const std::string& range,
                    const std::string& kept) {
    engine::Log::Warningf("Data file '{}': field '{}' must be {}; keeping {}", file, key, range, kept);
}

}  // namespace vornak::scene
