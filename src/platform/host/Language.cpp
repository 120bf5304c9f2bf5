/*
 * Converts between language names, locale strings and SystemLanguage values, and settles which
 * language is in force. A locale loses its codeset or modifier, is lower-cased and split at the
 * first separator, then looked up by its code; Chinese is decided by the subtags that remain.
 * Current prefers the override kept in two file-wide variables and otherwise reads the environment
 * afresh, so a changed variable shows at the next call.
 */
#include "platform/host/Language.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace vornak::engine {
namespace {

// Indexed by the numeric value of SystemLanguage, so the order must follow the enum: Unknown is
// entry 41 and Hungarian 42. A forgotten entry would still compile, shifting the later names and
// leaving an empty one at the end.
constexpr std::array<std::string_view, Language::COUNT> NAMES = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
    "Hungarian",
};

// One row of the lookup below. Several codes may share a language; "zh" has no row because its
// script has to be examined first.
struct CodeLanguage {
    std::string_view code;
    SystemLanguage language;
};

// ISO 639-1 codes, with the retired ones a few systems still report (iw, in) and the codes
// of the languages the engine counts as one (Norwegian, Serbo-Croatian).
constexpr CodeLanguage CODES[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"no", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},    {"hu", SystemLanguage::Hungarian},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The inner cast matters: tolower is undefined for negative values other than EOF, which a
    // plain char above 127 can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Kept apart from the value because Unknown can itself be an override: FromName accepts "unknown",
// and the environment must then not be consulted.
bool overrideSet = false;
SystemLanguage overrideLanguage = SystemLanguage::Unknown;

// Traditional script, or a region that writes it.
bool IsTraditionalChinese(std::string_view rest) {
    // `rest` holds the lower-cased subtags after the language code, each led by '_' or '-'.
    size_t i = 0;
    // Each turn starts on a separator and j stops at the next one or at the end. For "_tw", i is
    // 0, j becomes 3 and the tag is "tw".
    while (i < rest.size()) {
        size_t j = i + 1;
        while (j < rest.size() && rest[j] != '_' && rest[j] != '-') ++j;
        const std::string_view tag = rest.substr(i + 1, j - i - 1);
        if (tag == "hant" || tag == "tw" || tag == "hk" || tag == "mo") return true;
        // The first decisive subtag wins, so "-hans-hk" is simplified although "hk" alone would
        // mean traditional.
        if (tag == "hans") return false;
        i = j;
    }
    return false;
}

}  // namespace

std::string_view Language::Name(SystemLanguage language) {
    const auto v = static_cast<int32_t>(language);
    // Tested while still signed; a negative value cast to size_t would become a huge index.
    if (v < 0 || v >= COUNT) return NAMES[static_cast<size_t>(SystemLanguage::Unknown)];
    return NAMES[static_cast<size_t>(v)];
}

std::optional<SystemLanguage> Language::FromName(std::string_view name) {
    const std::string wanted = Lower(name);
    // The position of the match is the enum value, which again relies on the order of NAMES.
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (Lower(NAMES[i]) == wanted) return static_cast<SystemLanguage>(i);
    return std::nullopt;
}

SystemLanguage Language::FromLocale(std::string_view locale) {
    // The codeset (".UTF-8") and modifier ("@euro") say nothing of the language, except that
    // "@latin" and "@cyrillic" on Serbian only pick a script.
    const size_t cut = locale.find_first_of(".@");
    // Without a cut, npos makes substr take the whole locale. This string must outlive `code` and
    // `rest`, which are views into it.
    const std::string tag = Lower(locale.substr(0, cut));
    if (tag.empty() || tag == "c" || tag == "posix") return SystemLanguage::Unknown;

    const size_t sep = tag.find_first_of("_-");
    const std::string_view code = std::string_view(tag).substr(0, sep);
    // The separator stays at the front, as IsTraditionalChinese expects: "zh_tw" gives "zh" and
    // "_tw". The npos case is split off because substr would throw on it.
    const std::string_view rest =
        sep == std::string::npos ? std::string_view() : std::string_view(tag).substr(sep);

    if (code == "zh")
        return IsTraditionalChinese(rest) ? SystemLanguage::ChineseTraditional
                                          : SystemLanguage::ChineseSimplified;
    for (const CodeLanguage& c : CODES)
        if (c.code == code) return c.language;
    return SystemLanguage::Unknown;
}

std::string Language::EnvironmentLocale() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) return value;
    }
    return {};
}

SystemLanguage Language::FromEnvironment() {
    return FromLocale(EnvironmentLocale());
}

bool Language::SetOverride(std::string_view name) {
    const std::optional<SystemLanguage> language = FromName(name);
    if (!language) return false;
    // Reached only with a known name, so a bad one leaves an earlier override in force.
    overrideSet = true;
    overrideLanguage = *language;
    return true;
}

void Language::ClearOverride() {
    overrideSet = false;
    overrideLanguage = SystemLanguage::Unknown;
}

bool Language::HasOverride() {
    return overrideSet;
}

SystemLanguage Language::Current() {
    return overrideSet ? overrideLanguage : FromEnvironment();
}

}  // namespace vornak::engine
