/*
 * Turns command-line text into checked values: an empty result means accepted, and other text is
 * the error line to show. The checks with an out-parameter write it only after their last test, so
 * a refused value leaves the caller's variable as it was. Whole numbers, seeds and the two sides
 * of a size go through one digit reader, and the cohort check builds on the text check. The
 * language check also looks at the disk, since the tables found there decide which languages it
 * accepts.
 */
#include "app/Validators.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "platform/core/JsonRead.h"
#include "platform/host/Language.h"
#include "scene/AssetPaths.h"

namespace vornak::app {

namespace {

// Digits only, at most 20 of them (2^64-1 has 20), read without overflow.
bool ReadDigits(const std::string& s, size_t from, uint64_t& out) {
    // The length test refuses an empty tail ("" or a lone "-"), which the loop below would
    // otherwise let through as 0. Leading zeros count towards the 20.
    if (from >= s.size() || s.size() - from > 20) return false;
    uint64_t v = 0;
    for (size_t i = from; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        const uint64_t d = static_cast<uint64_t>(s[i] - '0');
        // Tested before multiplying, as the product itself could wrap. With v =
        // 1844674407370955161 a next digit of 5 still fits and gives 2^64-1, while a 6 is refused.
        if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

}  // namespace

std::string CheckWholeNumber(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
    const std::string wanted = fmt::format("a whole number from {} to {}", lo, hi);
    const bool negative = !text.empty() && text[0] == '-';
    uint64_t magnitude = 0;
    // The sign is skipped here and put back after the limit test. A plus sign is not a digit, so
    // "+5" is refused.
    if (!ReadDigits(text, negative ? 1 : 0, magnitude)) return fmt::format("'{}' is not {}", text, wanted);
    // Every bound here fits an int64; a magnitude beyond it is out of range either way.
    constexpr uint64_t LIMIT = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (magnitude > LIMIT) return fmt::format("{} is out of range: give {}", text, wanted);
    // The magnitude is at most 2^63-1 by now, so neither the cast nor the negation can overflow.
    const int64_t v = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (v < lo || v > hi) return fmt::format("{} is out of range: give {}", text, wanted);
    out = v;
    return {};
}

std::string CheckSeed(const std::string& text, uint64_t& out) {
    uint64_t v = 0;
    if (!ReadDigits(text, 0, v))
        return fmt::format("'{}' is not a seed: give a whole number from 0 to {}", text,
                           std::numeric_limits<uint64_t>::max());
    out = v;
    return {};
}

std::string CheckNumber(const std::string& text, double lo, double hi, double& out) {
    const std::string wanted = fmt::format("a number from {} to {}", lo, hi);
    // strtod takes "nan", "inf" and hexadecimal; only plain decimals are wanted here.
    bool digit = false;
    for (char c : text) {
        if ((c >= '0' && c <= '9')) {
            digit = true;
            continue;
        }
        // Signs, points and exponent letters pass in any order here; the end pointer after strtod
        // settles whether they form a number.
        if (c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
            return fmt::format("'{}' is not {}", text, wanted);
    }
    if (!digit || text.size() > 64) return fmt::format("'{}' is not {}", text, wanted);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Refuses a partial read: for "1-2" strtod stops after the 1, short of the end of the text.
    if (end != text.c_str() + text.size()) return fmt::format("'{}' is not {}", text, wanted);
    // "1e999" has only permitted characters but converts to infinity, so finiteness is tested on
    // the result too.
    if (!std::isfinite(v) || v < lo || v > hi)
        return fmt::format("{} is out of range: give {}", text, wanted);
    out = v;
    return {};
}

std::string CheckSize(const std::string& text, int lo, int hi, int& width, int& height) {
    const std::string wanted = fmt::format("WxH with both sides from {} to {} pixels, e.g. 540x960", lo, hi);
    // The first 'x' splits the text; a second one lands in the height and fails its digit check,
    // as in 540x960x2.
    const size_t x = text.find('x');
    if (x == std::string::npos) return fmt::format("'{}' is not a size: give {}", text, wanted);
    int64_t w = 0, h = 0;
    // Both sides are read into locals, so a good width with a bad height changes neither output.
    if (!CheckWholeNumber(text.substr(0, x), lo, hi, w).empty() ||
        !CheckWholeNumber(text.substr(x + 1), lo, hi, h).empty())
        return fmt::format("'{}' is not a size this program can draw: give {}", text, wanted);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return {};
}

std::string CheckText(const std::string& text) {
    if (text.empty()) return "an empty value is not allowed";
    if (!engine::IsValidUtf8(text)) return "the value is not valid UTF-8 text";
    return {};
}

std::string CheckCohort(const std::string& text) {
    std::string e = CheckText(text);
    if (!e.empty()) return e;
    if (text.size() > MAX_COHORT_BYTES)
        return fmt::format("a cohort name is at most {} bytes (this one has {})", MAX_COHORT_BYTES,
                           text.size());
    // The bytes are read as unsigned because those of multi-byte UTF-8 characters are 0x80 or
    // more; as negative chars they would count as below 0x20.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return "a cohort name is one line of printable text";
    return {};
}

std::string CheckLanguage(const std::string& text) {
    std::vector<std::string> tables;
    std::error_code ec;
    const std::filesystem::path folder = scene::AssetPath("Localization");
    // With the error code a folder that cannot be opened gives an empty range instead of an
    // exception, and English stays as the one choice.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".json") tables.push_back(e.path().stem().string());
    std::sort(tables.begin(), tables.end());
    // English first: the game's own texts are English, with or without a table.
    tables.erase(std::remove(tables.begin(), tables.end(), "English"), tables.end());
    tables.insert(tables.begin(), "English");
    std::string names;
    for (const std::string& t : tables) names += (names.empty() ? "" : ", ") + t;
    const std::optional<engine::SystemLanguage> language = engine::Language::FromName(text);
    if (!language || *language == engine::SystemLanguage::Unknown)
        return fmt::format("unknown language '{}'; give a language name, e.g. {}", text, names);
    // The search is an exact comparison, so it uses the name of the language value instead of the
    // text as typed.
    const std::string name(engine::Language::Name(*language));
    if (std::find(tables.begin(), tables.end(), name) == tables.end())
        return fmt::format("the game has no texts in '{}'; give one of {}", text, names);
    return {};
}

}  // namespace vornak::app
