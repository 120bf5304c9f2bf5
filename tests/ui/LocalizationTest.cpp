// Language tables: the device language from the locale, the table it loads (or the scene's own
// texts when there is none or it is broken), the font switch for languages other than English,
// and the shipped tables against every key the assembled game scene asks for.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Language.h"
#include "platform/input/Input.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestSupport.h"
#include "scene/AssetPaths.h"
#include "scene/GameScene.h"
#include "scene/ui/Screens.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizationTextSetterBehaviour.h"
#include "ui/NewUIFontBehaviour.h"

namespace vornak {
namespace {

using engine::Language;
using engine::SystemLanguage;
namespace fs = std::filesystem;

// The locale variables as they were, put back when the test ends.
class ScopedLocale {
public:
    // Remembers the three variables. An unset variable is kept apart from one set to an empty
    // text, so that the destructor can restore either state exactly.
    ScopedLocale() {
        for (const char* var : VARS) {
            const char* v = std::getenv(var);
            // The value is copied into a string, because the pointer from getenv may no longer be
            // valid once the variable is changed.
            saved.emplace_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    // The saved values are in the order of VARS, so the index pairs each one with its variable.
    // This also runs when an assertion ends the test early.
    ~ScopedLocale() {
        for (size_t i = 0; i < std::size(VARS); ++i) Set(VARS[i], saved[i]);
    }
    // No value removes the variable, while an empty text sets it to empty. The change applies to
    // the whole process, which is why a ScopedLocale should surround any use.
    static void Set(const char* var, const std::optional<std::string>& value) {
        if (value)
            setenv(var, value->c_str(), 1);
        else
            unsetenv(var);
    }
    // A null argument means unset and "" means set but empty. The tests need both, since the
    // lookup has to pass over either.
    void Use(const char* lcAll, const char* lcMessages, const char* lang) {
        Set("LC_ALL", lcAll ? std::optional<std::string>(lcAll) : std::nullopt);
        Set("LC_MESSAGES", lcMessages ? std::optional<std::string>(lcMessages) : std::nullopt);
        Set("LANG", lang ? std::optional<std::string>(lang) : std::nullopt);
    }

private:
    static constexpr const char* VARS[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // One entry for each name in VARS, in the same order.
    std::vector<std::optional<std::string>> saved;
};

// The contract's keys with their English wording: the words the scene and the panels show.
const std::map<std::string, std::string>& ContractKeys() {
    // Built on the first call and shared from then on. The wording matters as well as the keys:
    // the English table is compared with it entry by entry.
    static const std::map<std::string, std::string> keys = {
        {"best", "Best"},
        {"completed", "COMPLETED"},
        {"level", "Level"},
        {"perfect", "PERFECT!"},
        {"hold_to_smash", "HOLD TO SMASH"},
        {"settings", "Settings"},
        {"sound", "Sound"},
        {"vibration", "Vibration"},
        {"leaderboard", "Leaderboard"},
        {"privacy", "Privacy"},
        {"shop", "Shop"},
        {"spree", "Winning spree"},
        {"map", "Map"},
        {"menu", "Menu"},
        {"play", "Play"},
        {"restart", "Restart"},
        {"revive", "Revive"},
        {"no_thanks", "No, thanks"},
        {"continue", "Continue"},
        {"next", "Next"},
        {"claim_x2", "Claim x2"},
        {"crystals", "Crystals"},
        {"level_complete", "Level complete!"},
        {"near_miss", "Close call!"},
        {"fever", "FEVER!"},
        {"close", "Close"},
        {"try_again", "Try again"},
        {"new_best", "New best!"},
        {"game_service", "Game service"},
    };
    return keys;
}

// A file that cannot be opened reads as an empty text, which then fails to parse as JSON.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every shipped table, by language name.
std::map<std::string, nlohmann::json> ShippedTables() {
    std::map<std::string, nlohmann::json> tables;
    const fs::path dir = fs::path(scene::AssetsDir()) / "Localization";
    // With an error code a missing directory gives an empty result instead of an exception, and
    // the test that requires certain languages reports it.
    std::error_code ec;
    // The file name without its extension becomes the language name. Parsing does not throw: a
    // broken file is stored as a discarded value, so callers check is_object before they read a
    // table.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json")
            tables[entry.path().stem().string()] =
                nlohmann::json::parse(ReadFile(entry.path()), nullptr, false);
    return tables;
}

// ---------------------------------------------------------------------------------------------
// The engine's language

TEST(LocalizationLanguageTest, NamesFollowTheEnumerationInBothDirections) {
    // The numbers are fixed, not just the names: values are cast to and from int, and English has
    // to stay at 10.
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    EXPECT_EQ(Language::Name(SystemLanguage::Afrikaans), "Afrikaans");
    EXPECT_EQ(Language::Name(SystemLanguage::SerboCroatian), "SerboCroatian");
    // Unknown is a member in the middle of the numbering, with Hungarian after it at 42. Numbers
    // outside the enumeration, such as 43 and -1, also give "Unknown".
    EXPECT_EQ(Language::Name(static_cast<SystemLanguage>(41)), "Unknown");
    EXPECT_EQ(Language::Name(static_cast<SystemLanguage>(42)), "Hungarian");
    EXPECT_EQ(Language::Name(static_cast<SystemLanguage>(43)), "Unknown");
    EXPECT_EQ(Language::Name(static_cast<SystemLanguage>(-1)), "Unknown");

    // Walks the whole enumeration: the set refuses a name seen before, and each name has to lead
    // back to its own value. The views are kept across the loop, so the names need lasting
    // storage.
    std::set<std::string_view> seen;
    for (int v = 0; v < Language::COUNT; ++v) {
        const auto language = static_cast<SystemLanguage>(v);
        const std::string_view name = Language::Name(language);
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(Language::FromName(name), language) << name;
    }
    EXPECT_EQ(Language::FromName("chinesetraditional"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(Language::FromName("FRENCH"), SystemLanguage::French);
    // Case is ignored, but the rest must match in full: abbreviations, locale codes, extra letters
    // and a leading space give no language.
    for (const char* bad : {"", "Fr", "fr_FR", "Frenchh", " French", "Klingon"})
        EXPECT_EQ(Language::FromName(bad), std::nullopt) << bad;
}

TEST(LocalizationLanguageTest, LocalesMapToLanguages) {
    // The language code decides, in either case and with "_" or "-"; an encoding or modifier after
    // it is ignored. Chinese needs more: the region picks the script, but a script that is named
    // wins, so zh_HK is traditional and zh-Hans-HK simplified. Older codes such as iw and in still
    // count. Full names like "english" and the three-letter gsw are not recognised.
    const std::vector<std::pair<const char*, SystemLanguage>> cases = {
        {"fr_FR.UTF-8", SystemLanguage::French},
        {"fr", SystemLanguage::French},
        {"de_DE@euro", SystemLanguage::German},
        {"en_US.UTF-8", SystemLanguage::English},
        {"EN-gb", SystemLanguage::English},
        {"pt_BR.UTF-8", SystemLanguage::Portuguese},
        {"ja_JP.eucJP", SystemLanguage::Japanese},
        {"ru_RU.KOI8-R", SystemLanguage::Russian},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::ChineseSimplified},
        {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
        {"zh_HK.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified},
        {"he_IL", SystemLanguage::Hebrew},
        {"iw_IL", SystemLanguage::Hebrew},
        {"id_ID", SystemLanguage::Indonesian},
        {"in_ID", SystemLanguage::Indonesian},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"nn_NO", SystemLanguage::Norwegian},
        {"no_NO", SystemLanguage::Norwegian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"hr_HR", SystemLanguage::SerboCroatian},
        {"bs_BA", SystemLanguage::SerboCroatian},
        {"sh", SystemLanguage::SerboCroatian},
        {"eu_ES", SystemLanguage::Basque},
        {"fo_FO", SystemLanguage::Faroese},
        {"hu_HU", SystemLanguage::Hungarian},
        {"C", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {".UTF-8", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
        {"english", SystemLanguage::Unknown},
        {"gsw_CH", SystemLanguage::Unknown},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(Language::FromLocale(locale), language) << '"' << locale << '"';
}

TEST(LocalizationLanguageTest, DeviceLanguageTakesTheFirstSetOfLcAllLcMessagesLang) {
    ScopedLocale locale;
    // An override would hide the environment, so it has to be gone before the variables can be
    // tested.
    Language::ClearOverride();
    locale.Use("de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8");
    EXPECT_EQ(Language::Current(), SystemLanguage::German);
    // An empty LC_ALL counts as not set, so the choice passes to LC_MESSAGES.
    locale.Use("", "fr_FR.UTF-8", "ja_JP.UTF-8");
    EXPECT_EQ(Language::Current(), SystemLanguage::French);
    locale.Use(nullptr, nullptr, "ja_JP.UTF-8");
    EXPECT_EQ(Language::Current(), SystemLanguage::Japanese);
    // Unset and empty variables mixed: nothing is left to choose from, so the locale is empty and
    // the language Unknown.
    locale.Use(nullptr, "", "");
    EXPECT_EQ(Language::EnvironmentLocale(), "");
    EXPECT_EQ(Language::Current(), SystemLanguage::Unknown);
    // A set but unusable LC_ALL still decides: it is the one the user chose.
    locale.Use("C", "fr_FR.UTF-8", "ja_JP.UTF-8");
    EXPECT_EQ(Language::Current(), SystemLanguage::Unknown);
}

TEST(LocalizationLanguageTest, OverrideByNameWinsOverTheDeviceAndRejectsUnknownNames) {
    ScopedLocale locale;
    // The device says Japanese throughout, so any other result must come from the override, and
    // Japanese must return once it is cleared.
    locale.Use(nullptr, nullptr, "ja_JP.UTF-8");
    Language::ClearOverride();
    EXPECT_TRUE(Language::SetOverride("russian"));
    EXPECT_TRUE(Language::HasOverride());
    EXPECT_EQ(Language::Current(), SystemLanguage::Russian);
    // A bad name changes nothing: the earlier choice stands.
    EXPECT_FALSE(Language::SetOverride("ru_RU"));
    EXPECT_FALSE(Language::SetOverride(""));
    EXPECT_EQ(Language::Current(), SystemLanguage::Russian);
    // "Unknown" is an accepted name, unlike a name that is not known: it replaces Russian and also
    // hides the device's Japanese.
    EXPECT_TRUE(Language::SetOverride("Unknown"));
    EXPECT_EQ(Language::Current(), SystemLanguage::Unknown);
    Language::ClearOverride();
    EXPECT_FALSE(Language::HasOverride());
    EXPECT_EQ(Language::Current(), SystemLanguage::Japanese);
}

// ---------------------------------------------------------------------------------------------
// The manager on tables written by the test

class LocalizationManagerTest : public engine::enginetest::UIHarness {
protected:
    void SetUp() override {
        UIHarness::SetUp();
        Language::ClearOverride();
        // The process id and the test name make the directory unique, so tests running at the same
        // time do not write over each other's tables.
        root = fs::temp_directory_path() / ("vornak_loc_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "Localization");
        sceneFont = engine::Font::Default();
        // The path is empty where no wide-coverage font is installed. The font then stays null,
        // and the test that compares fonts skips itself.
        const std::string& wide = engine::Font::WideCoveragePath();
        universalFont = wide.empty() ? nullptr : engine::Font::Load(wide, 0);
    }
    // The scene goes before the files it may have read from. Removal uses an error code, so a
    // directory that cannot be deleted does not fail the test.
    void TearDown() override {
        Language::ClearOverride();
        UIHarness::TearDown();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a manager looks for it. The name must be the language's own name in its exact case.
    void WriteTable(const std::string& language, const std::string& content) {
        std::ofstream(root / "Localization" / (language + ".json"), std::ios::binary) << content;
    }
    // The fields are set after the component is added. That is early enough, because the table is
    // not loaded until the first update, so a test must call this before it steps a frame.
    LocalizationManager* MakeManager(const char* language) {
        EXPECT_TRUE(Language::SetOverride(language));
        LocalizationManager* m = Make("Localization Manager")->AddComponent<LocalizationManager>();
        m->ResourceRoot = root.string();
        m->Font = sceneFont;
        m->NewUniversalFont = universalFont;
        // Counts across every manager the test makes, so a loop over several languages can check
        // the total at its end.
        m->OnLoadLanguage.Add([this] { ++notifications; });
        return m;
    }
    engine::Text* MakeText(const std::string& sceneText, const std::string& key) {
        // Set up as the scene would have it before the setter wakes.
        engine::Scene::BuildScope build(*scene);
        engine::GameObject* go = Make("Caption " + key, canvas->GetTransform());
        engine::Text* text = go->AddComponent<engine::Text>();
        text->SetText(sceneText);
        go->AddComponent<LocalizationTextSetterBehaviour>()->TextField = key;
        return text;
    }

    fs::path root;
    std::shared_ptr<engine::Font> sceneFont, universalFont;
    int notifications = 0;
};

TEST_F(LocalizationManagerTest, TableLoadsAtTheFirstUpdateAndTextsFollowIt) {
    // The null entry counts as a missing translation: it reads as an empty text and, as the empty
    // log below shows, brings no warning.
    WriteTable("English", R"({"play": "Play now", "best": "Top", "nothing": null})");
    LocalizationManager* m = MakeManager("English");
    engine::Text* early = MakeText("Play", "play");
    engine::Text* missing = MakeText("Shop", "shop");
    EXPECT_FALSE(m->LanguageIsLoad);
    // Until the table is loaded, a key that it does contain still gives an empty text.
    EXPECT_EQ(m->GetText("play"), "");
    StepFrames(1);
    ASSERT_TRUE(m->LanguageIsLoad);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(early->GetText(), "Play now");
    // A key the table lacks gives an empty text, as a missing translation should show.
    EXPECT_EQ(missing->GetText(), "");
    EXPECT_EQ(m->GetText("best"), "Top");
    EXPECT_EQ(m->GetText("nothing"), "");
    EXPECT_EQ(m->GetText("absent"), "");
    // English keeps the scene's fonts.
    EXPECT_EQ(m->Font, sceneFont);
    EXPECT_EQ(early->GetFont(), sceneFont);
    // A setter made after the table was loaded reads it at once.
    engine::Text* late = MakeText("Best", "best");
    EXPECT_EQ(late->GetText(), "Top");
    // Loading once per start: asking again neither reloads nor notifies.
    m->CheckLanguage();
    EXPECT_EQ(notifications, 1);
    // The log's first entry is read only when the check fails, which is when there is one.
    EXPECT_TRUE(engine::Log::Recent().empty()) << engine::Log::Recent().front();
    EXPECT_TRUE(m->RequestedKeys().count("play"));
    // A key is recorded when it is asked for, even if the table lacks it. The scene tests below
    // rely on this to find untranslated keys.
    EXPECT_TRUE(m->RequestedKeys().count("shop"));
}

TEST_F(LocalizationManagerTest, FrenchTableSwitchesEveryLocalisedTextToTheUniversalFont) {
    // Without the fonts both pointers could be null and the comparisons would say nothing.
    if (!sceneFont || !universalFont) GTEST_SKIP() << "interface fonts are not installed";
    WriteTable("French", R"({"play": "Jouer", "settings": "Paramètres"})");
    // The override is in lower case but the file is French.json: the table is looked up by the
    // language's proper name, not by the text that was typed.
    LocalizationManager* m = MakeManager("french");
    engine::Text* play = MakeText("Play", "play");
    StepFrames(1);
    // Made after the load, while the first caption was made before it, so both ways of receiving
    // the universal font are covered.
    engine::Text* settings = MakeText("Settings", "settings");
    EXPECT_EQ(m->Font, universalFont);
    EXPECT_EQ(play->GetText(), "Jouer");
    EXPECT_EQ(play->GetFont(), universalFont);
    EXPECT_EQ(settings->GetText(), "Paramètres");
    EXPECT_EQ(settings->GetFont(), universalFont);
}

TEST_F(LocalizationManagerTest, WithoutATableTheSceneTextsAndFontsStayAndNobodyIsTold) {
    // Japanese has no table here, and Unknown never has one.
    for (const char* language : {"Japanese", "Unknown"}) {
        LocalizationManager* m = MakeManager(language);
        engine::Text* text = MakeText("Play", "play");
        StepFrames(1);
        EXPECT_FALSE(m->LanguageIsLoad) << language;
        EXPECT_TRUE(m->Localization.is_null()) << language;
        EXPECT_EQ(text->GetText(), "Play") << language;
        EXPECT_EQ(m->Font, sceneFont) << language;
        EXPECT_EQ(m->GetText("play"), "") << language;
        engine::Scene::DestroyImmediate(m->GetGameObject());
        engine::Scene::DestroyImmediate(text->GetGameObject());
        // Each language gets an empty scene. The old canvas went with the old scene, and MakeText
        // hangs its captions on the canvas, so it is made again as well.
        scene = std::make_unique<engine::Scene>();
        canvas = Make("Canvas")->AddComponent<engine::Canvas>();
    }
    // Two managers ran and neither loaded a table, so the event was not raised, and a language
    // without a file is no reason for a warning.
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(engine::Log::Recent().empty()) << engine::Log::Recent().front();
}

TEST_F(LocalizationManagerTest, BrokenTablesWarnWithTheFileAndCountAsNoTable) {
    // Five ways to be unusable: cut short, the wrong kind of JSON twice, nothing at all, and bytes
    // that are not UTF-8.
    const std::vector<std::pair<const char*, std::string>> broken = {
        {"not JSON", R"({"play": "Jouer",)"},
        {"a list", R"(["Jouer", "Paramètres"])"},
        {"a bare text", R"("Jouer")"},
        {"empty file", ""},
        {"bad UTF-8", "{\"play\": \"Jou\xff\xfe r\"}"},
    };
    for (const auto& [what, content] : broken) {
        // Cleared for each case, so the warning found below was written for this file and not for
        // an earlier one.
        engine::Log::ClearRecent();
        WriteTable("French", content);
        LocalizationManager* m = MakeManager("French");
        engine::Text* text = MakeText("Play", "play");
        StepFrames(1);
        EXPECT_FALSE(m->LanguageIsLoad) << what;
        EXPECT_EQ(text->GetText(), "Play") << what;
        EXPECT_EQ(m->Font, sceneFont) << what;
        // The caption was given no font of its own, and without a table its setter must not assign
        // one.
        EXPECT_EQ(text->GetFont(), nullptr) << what;
        // The full path has to be in the warning, so that whoever reads it can find the broken
        // file.
        EXPECT_TRUE(engine::Log::RecentContains((root / "Localization" / "French.json").string())) << what;
        scene = std::make_unique<engine::Scene>();
        canvas = Make("Canvas")->AddComponent<engine::Canvas>();
    }
    EXPECT_EQ(notifications, 0);
}

TEST_F(LocalizationManagerTest, MembersThatAreNotTextsAreReadAsEmptyAndNamed) {
    // One valid text among a number, an object and a list: the table still loads, and just the
    // three unusable members read as empty.
    WriteTable("English", R"({"play": "Play", "best": 3, "level": {"one": "Level"}, "menu": ["Menu"]})");
    LocalizationManager* m = MakeManager("English");
    engine::Text* best = MakeText("Best", "best");
    StepFrames(1);
    ASSERT_TRUE(m->LanguageIsLoad);
    EXPECT_EQ(m->GetText("play"), "Play");
    EXPECT_EQ(m->GetText("best"), "");
    EXPECT_EQ(m->GetText("level"), "");
    EXPECT_EQ(m->GetText("menu"), "");
    EXPECT_EQ(best->GetText(), "");
    // One warning covers all three members, instead of one for each. The count must hold before
    // the first entry is read.
    ASSERT_EQ(engine::Log::Recent().size(), 1u);
    const std::string& warning = engine::Log::Recent().front();
    for (const char* key : {"\"best\"", "\"level\"", "\"menu\"", "English.json"})
        EXPECT_NE(warning.find(key), std::string::npos) << key << " in " << warning;
    EXPECT_EQ(warning.find("\"play\""), std::string::npos) << warning;
}

TEST_F(LocalizationManagerTest, SetterGoneBeforeTheTableLoadsIsNotCalled) {
    WriteTable("English", R"({"play": "Play now"})");
    LocalizationManager* m = MakeManager("English");
    engine::Text* kept = MakeText("Play", "play");
    engine::Text* gone = MakeText("Play", "play");
    // The destroyed setter was waiting for the same table as the one that stays. Loading must
    // reach the second without calling into the first.
    engine::Scene::DestroyImmediate(gone->GetGameObject());
    StepFrames(1);
    EXPECT_TRUE(m->LanguageIsLoad);
    EXPECT_EQ(kept->GetText(), "Play now");
}

// ---------------------------------------------------------------------------------------------
// The shipped tables

TEST(LocalizationTablesTest, EveryShippedTableIsAnObjectOfTextsWithEveryKey) {
    const auto tables = ShippedTables();
    for (const char* required : {"English", "French", "German", "Spanish", "Russian", "Japanese"})
        EXPECT_TRUE(tables.count(required)) << required << " table is missing";
    for (const auto& [name, table] : tables) {
        EXPECT_TRUE(Language::FromName(name).has_value()) << name << " is not a language name";
        // FromName ignores case, so going back through Name catches a file such as english.json,
        // which a case-sensitive file system would not find under "English".
        EXPECT_EQ(Language::Name(*Language::FromName(name)), name) << "file names are case-sensitive";
        // Stops here for a file that did not parse or is not an object, because the lookups below
        // need one.
        ASSERT_TRUE(table.is_object()) << name;
        for (const auto& [key, english] : ContractKeys()) {
            ASSERT_TRUE(table.contains(key)) << name << " lacks \"" << key << "\"";
            ASSERT_TRUE(table[key].is_string()) << name << " \"" << key << "\"";
            EXPECT_FALSE(table[key].get<std::string>().empty()) << name << " \"" << key << "\"";
        }
        // The check in the other direction: a table may have more keys than the contract, but only
        // ones that English has too.
        for (const auto& [key, value] : table.items())
            EXPECT_TRUE(ContractKeys().count(key) || tables.at("English").contains(key))
                << name << " has \"" << key << "\", which English lacks";
    }
    // English says what the scene says without a table.
    ASSERT_TRUE(tables.count("English"));
    for (const auto& [key, english] : ContractKeys()) EXPECT_EQ(tables.at("English")[key], english) << key;
}

// Every character of a table is drawn by the font its language is shown in: the scene's font for
// English, the wide-coverage one for the rest. A character no face has shows as a box.
TEST(LocalizationTablesTest, EveryCharacterOfEveryTableHasAGlyphInItsFont) {
    if (!engine::Font::Default() || engine::Font::WideCoveragePath().empty())
        GTEST_SKIP() << "the interface fonts are not installed";
    for (const auto& [name, table] : ShippedTables()) {
        ASSERT_TRUE(table.is_object()) << name;
        // The fonts the scene sets up when the game runs in this language.
        ASSERT_TRUE(Language::SetOverride(name));
        // A scene for this language alone. The manager that objects points to lives in it, so the
        // font is used before the iteration ends.
        engine::Scene holder;
        engine::UIFactory factory(holder);
        scene::GameSceneObjects objects;
        const scene::GameSceneOptions options;
        scene::ScreenContext ctx{holder, factory, nullptr, objects, options};
        scene::BuildLocalization(ctx);
        // Cleared right after the build and before the assertions that can end the test, so a
        // failure there leaves no override behind.
        Language::ClearOverride();
        ASSERT_NE(objects.localization, nullptr);
        // No frame is stepped here, so no table has been loaded and no font switched. The font the
        // language would be shown in is picked by hand instead.
        const std::shared_ptr<engine::Font> font =
            name == "English" ? objects.localization->Font : objects.localization->NewUniversalFont;
        ASSERT_NE(font, nullptr) << name;

        for (const auto& [key, value] : table.items()) {
            // Members that are not texts have no characters to look up; the test above reports
            // those the contract names.
            if (!value.is_string()) continue;
            const std::string text = value.get<std::string>();
            // DecodeUtf8 moves the index past the character it reads, so the loop has no step of
            // its own. The start is kept for the message.
            for (size_t i = 0; i < text.size();) {
                const size_t at = i;
                const uint32_t c = engine::DecodeUtf8(text, i);
                // U+FFFD is the Unicode replacement character, taken here as the sign of bytes
                // that could not be decoded.
                EXPECT_NE(c, 0xFFFDu) << name << " \"" << key << "\" has broken UTF-8 at byte " << at;
                // Glyph index 0 is a font's glyph for missing characters, so it means that the
                // font cannot draw this one.
                EXPECT_NE(font->GetGlyph(c).glyphIndex, 0) << name << " \"" << key << "\": U+" << std::hex
                                                           << c << " has no glyph in " << font->Name();
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The assembled game scene against the shipped tables

class LocalizationSceneTest : public vornak::test::SceneHarness {
protected:
    void SetUp() override { SceneHarness::SetUp(); }
    // Build sets a process-wide override, so it is cleared even when a test ends early.
    void TearDown() override {
        Language::ClearOverride();
        SceneHarness::TearDown();
    }

    // Builds the game in `language`, lets it load its table, and returns the manager.
    LocalizationManager* Build(const char* language) {
        EXPECT_TRUE(Language::SetOverride(language));
        objects = scene::BuildGameScene(*scene);
        // The manager loads its table in its first update, so texts and fonts can be checked only
        // after the scene has been stepped.
        StepFrames(2);
        return objects.localization;
    }
    // Every key the scene holds: its text setters' and those its panels asked for. A panel
    // whose key field was left empty keeps its own caption, so an empty key is not counted; a
    // text setter without a key would blank its text, which is a fault of the scene.
    std::set<std::string> SceneKeys(const LocalizationManager& m) const {
        // Holds what the manager has been asked for so far, so this is useful only on a scene that
        // has already run.
        std::set<std::string> keys(m.RequestedKeys().begin(), m.RequestedKeys().end());
        std::vector<LocalizationTextSetterBehaviour*> setters;
        // Inactive objects are included because the captions of closed panels need translating
        // too.
        scene->FindObjectsOfType(setters, /*includeInactive=*/true);
        for (const LocalizationTextSetterBehaviour* s : setters) {
            EXPECT_FALSE(s->TextField.empty())
                << "the text setter on \"" << s->GetGameObject()->Name << "\" has no key";
            keys.insert(s->TextField);
        }
        keys.erase("");
        return keys;
    }

    scene::GameSceneObjects objects;
};

TEST_F(LocalizationSceneTest, EveryKeyOfTheSceneIsInEveryShippedTable) {
    LocalizationManager* m = Build("English");
    ASSERT_NE(m, nullptr);
    // The panels reach the manager through Instance, so it must be the very one the scene was
    // built with.
    ASSERT_EQ(m, LocalizationManager::Instance());
    ASSERT_TRUE(m->LanguageIsLoad);
    const std::set<std::string> keys = SceneKeys(*m);
    // The keys do not depend on the language, so one run in English is enough to check every table
    // against them.
    for (const auto& [name, table] : ShippedTables()) {
        ASSERT_TRUE(table.is_object()) << name;
        for (const std::string& key : keys)
            EXPECT_TRUE(table.contains(key) && table[key].is_string())
                << "\"" << key << "\" is used in the scene but not translated in " << name;
    }
    // English keeps the scene's font on every localised text.
    EXPECT_EQ(m->Font, engine::Font::Default());
    std::vector<LocalizationTextSetterBehaviour*> setters;
    scene->FindObjectsOfType(setters);
    for (const LocalizationTextSetterBehaviour* s : setters) {
        // The texts over the play field keep their bold face instead.
        if (const engine::Text* text = s->GetComponent<engine::Text>()) {
            EXPECT_TRUE(text->GetFont() == m->Font || text->GetFont() == scene::InPlayFont(m))
                << s->TextField;
        }
    }
}

TEST_F(LocalizationSceneTest, FrenchSceneShowsTheFrenchTableInTheUniversalFont) {
    LocalizationManager* m = Build("French");
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->LanguageIsLoad);
    // Comes after the check that the table loaded, so that part is still tested on a machine
    // without the font.
    if (!m->NewUniversalFont) GTEST_SKIP() << "no wide-coverage font is installed";
    EXPECT_EQ(m->Font, m->NewUniversalFont);
    EXPECT_NE(m->Font, engine::Font::Default());
    const nlohmann::json& french = m->Localization;
    EXPECT_EQ(m->GetText("best"), french["best"].get<std::string>());
    std::vector<LocalizationTextSetterBehaviour*> setters;
    scene->FindObjectsOfType(setters);
    for (const LocalizationTextSetterBehaviour* s : setters) {
        const engine::Text* text = s->GetComponent<engine::Text>();
        if (!text) continue;
        EXPECT_TRUE(text->GetFont() == m->NewUniversalFont || text->GetFont() == scene::InPlayFont(m))
            << s->TextField;
        // Compared with the manager's own lookup and not with fixed words, so a translation can be
        // reworded without changing this test.
        EXPECT_EQ(text->GetText(), m->GetText(s->TextField)) << s->TextField;
    }
}

TEST_F(LocalizationSceneTest, SceneOfALanguageWithoutATableKeepsItsOwnTexts) {
    // Hungarian is a language the engine knows and has no shipped table. If one is added, this
    // test needs another language.
    LocalizationManager* m = Build("Hungarian");
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->LanguageIsLoad);
    EXPECT_EQ(m->Font, engine::Font::Default());
    std::vector<LocalizationTextSetterBehaviour*> setters;
    scene->FindObjectsOfType(setters);
    for (const LocalizationTextSetterBehaviour* s : setters) {
        if (const engine::Text* text = s->GetComponent<engine::Text>()) {
            EXPECT_FALSE(text->GetText().empty()) << s->TextField << " has no scene text";
        }
    }
}

TEST_F(LocalizationSceneTest, InterfaceFontFollowsTheNewInterfaceSwitchAtTheFirstUpdate) {
    // No table is loaded for Unknown, so localization leaves the fonts alone and what changes
    // below comes from the interface switch.
    LocalizationManager* m = Build("Unknown");
    ASSERT_NE(m, nullptr);
    ASSERT_NE(objects.vornak, nullptr);
    const std::shared_ptr<engine::Font> newFont = m->NewFont;
    const std::shared_ptr<engine::Font> oldFont = engine::Font::Default();
    if (!newFont || !oldFont || newFont == oldFont) GTEST_SKIP() << "the interface fonts are not installed";

    auto makeText = [&](const char* name) {
        // The scope keeps the behaviour from waking before both of its fonts are set.
        engine::Scene::BuildScope build(*scene);
        engine::GameObject* go = scene->CreateGameObject(name, objects.canvas->GetTransform());
        engine::Text* text = go->AddComponent<engine::Text>();
        NewUIFontBehaviour* upgrade = go->AddComponent<NewUIFontBehaviour>();
        upgrade->NewFont = newFont;
        upgrade->OldFont = oldFont;
        return std::make_pair(text, upgrade);
    };
    // Set before the caption is made, because the behaviour consults the switch at its first
    // update.
    objects.vornak->UseNewUI = true;
    auto [newText, newUpgrade] = makeText("New Caption");
    EXPECT_EQ(newText->GetFont(), nullptr);  // nothing until the first update
    StepFrames(1);
    EXPECT_EQ(newText->GetFont(), newFont);

    // From here on the two captions differ: the new one starts with the old font, while the first
    // keeps what it was given until its layout is updated.
    objects.vornak->UseNewUI = false;
    auto [oldText, oldUpgrade] = makeText("Old Caption");
    StepFrames(1);
    EXPECT_EQ(oldText->GetFont(), oldFont);
    // A later change of the switch shows at the next layout.
    EXPECT_EQ(newText->GetFont(), newFont);
    // Updating the layout consults the switch again, so the first caption now changes to the old
    // font.
    newUpgrade->UpdateLayout();
    EXPECT_EQ(newText->GetFont(), oldFont);
    (void)oldUpgrade;
}

}  // namespace
}  // namespace vornak
