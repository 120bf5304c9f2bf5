#pragma once
// Reading the JSON data files of the scene. A missing or damaged file is never fatal: the
// reader logs a warning that names the file and says that built-in values are used.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vornak::scene {

// Parses assets/<relative>. Returns nothing (after a warning) when the file is missing or is
// not valid JSON.
std::optional<nlohmann::json> LoadJsonAsset(const std::string& relative);

void WarnBadField(const std::string& file, const char* key);

// Reads member `key` of `j` into `out` when it is there and of a fitting type; otherwise leaves
// `out` alone and warns (naming the file) if the member exists with the wrong type.
template <typename T>
void ReadField(const nlohmann::json& j, const char* key, T& out, const std::string& file) {
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
        out = it->template get<T>();
    } catch (const nlohmann::json::exception&) {
        WarnBadField(file, key);
    }
}

}  // namespace vornak::scene
