#pragma once
// Reading the JSON data files of the scene. A missing or damaged file is never fatal: the
// reader logs a warning that names the file and says that built-in values are used.

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/core/JsonRead.h"

namespace vornak::scene {

// Parses assets/<relative>. Returns nothing (after a warning) when the file is missing or is
// not valid JSON (a number beyond a double included).
std::optional<nlohmann::json> LoadJsonAsset(const std::string& relative);
// The same for text already read; `name` is the file named in the warning.
std::optional<nlohmann::json> ParseJsonText(const std::string& text, const std::string& name);

void WarnBadField(const std::string& file, const char* key);
void WarnOutOfRange(const std::string& file, const char* key, const std::string& range,
                    const std::string& kept);

// Reads member `key` of `j` into `out` when it is there, of a fitting type and within the range
// of `out`'s type; otherwise leaves `out` alone and warns (naming the file and the field) if the
// member exists.
template <typename T>
bool ReadField(const nlohmann::json& j, const char* key, T& out, const std::string& file) {
    bool present = false;
    if (engine::JsonMember(j, key, out, &present)) return true;
    if (present) WarnBadField(file, key);
    return false;
}

// The same, refusing values outside [lo, hi] as well.
template <typename T>
bool ReadField(const nlohmann::json& j, const char* key, T& out, const std::string& file, T lo, T hi) {
    bool present = false;
    T v = out;
    if (!engine::JsonMember(j, key, v, &present)) {
        if (present) WarnBadField(file, key);
        return false;
    }
    if (!(v >= lo && v <= hi)) {
        WarnOutOfRange(file, key, fmt::format("from {} to {}", lo, hi), fmt::format("{}", out));
        return false;
    }
    out = v;
    return true;
}

}  // namespace vornak::scene
