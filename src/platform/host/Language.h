#pragma once
// The device's language as the engine names it. Language tables are found by these names
// ("Localization/French"), so the order and the spelling are fixed: stored data and shipped
// files depend on them.
//
// On the desktop the device language comes from the POSIX locale variables, the first
// non-empty of LC_ALL, LC_MESSAGES and LANG. The "C" and "POSIX" locales mean no language was
// chosen and give Unknown, as do an empty or unrecognised locale: no table is found for
// Unknown, so the scene's own texts are shown. A name given on the command line overrides the
// device.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornak::engine {

enum class SystemLanguage : int32_t {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Icelandic = 18,
    Indonesian = 19,
    Italian = 20,
    Japanese = 21,
    Korean = 22,
    Latvian = 23,
    Lithuanian = 24,
    Norwegian = 25,
    Polish = 26,
    Portuguese = 27,
    Romanian = 28,
    Russian = 29,
    SerboCroatian = 30,
    Slovak = 31,
    Slovenian = 32,
    Spanish = 33,
    Swedish = 34,
    Thai = 35,
    Turkish = 36,
    Ukrainian = 37,
    Vietnamese = 38,
    ChineseSimplified = 39,
    ChineseTraditional = 40,
    Unknown = 41,
    Hungarian = 42,
};

class Language {
public:
    static constexpr int COUNT = 43;

    // "French" for French; "Unknown" for a value outside the enumeration.
    static std::string_view Name(SystemLanguage language);
    // The value of a name, ignoring case ("french", "FRENCH"); none for anything else.
    static std::optional<SystemLanguage> FromName(std::string_view name);
    // A POSIX locale ("fr_FR.UTF-8", "pt_BR", "sr_RS@latin", "zh_TW.Big5", "de") or a
    // tag with a hyphen ("zh-Hant-TW"). Chinese of Taiwan, Hong Kong and Macau, or written in
    // the traditional script, is ChineseTraditional; other Chinese is ChineseSimplified.
    static SystemLanguage FromLocale(std::string_view locale);
    // The first non-empty of LC_ALL, LC_MESSAGES and LANG, read now; "" when all are unset.
    static std::string EnvironmentLocale();
    // The device's language from the environment, ignoring the override.
    static SystemLanguage FromEnvironment();

    // The language the game runs in from now on, by name (ignoring case). False, and nothing
    // changed, for a name that is not one of the enumeration.
    static bool SetOverride(std::string_view name);
    static void ClearOverride();
    static bool HasOverride();
    // The override when one is set, else the device's language.
    static SystemLanguage Current();
};

}  // namespace vornak::engine
