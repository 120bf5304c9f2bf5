#pragma once
// The interface texts in the device's language. At its first update the manager reads the
// language's table, "Localization/<language name>.json" below the game's assets, picks the
// font with wide coverage for any language but English, and tells the panels and text setters
// through OnLoadLanguage, which then fetch their texts by key. Without a table nothing is
// loaded and nobody is told, so the words written in the scene and the panels' own defaults
// stay. The language is chosen once per start of the game.
//
//   void Awake() override { LocalizationManager::Instance()->OnLoadLanguage.Add<&MyPanel::LoadText>(this); }
//   void LoadText() { caption = LocalizationManager::Instance()->GetText(TextFieldCaption); }

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "core/Singleton.h"
#include "platform/core/Event.h"
#include "platform/host/Language.h"
#include "platform/ui/Font.h"

namespace vornak {

class LocalizationManager : public Singleton<LocalizationManager> {
public:
    static constexpr const char* TypeName = "LocalizationManager";
    static constexpr const char* RESOURCE_FOLDER = "Localization/";

    // Called once, when a table has been loaded.
    engine::Event<> OnLoadLanguage;
    // The loaded table, an object of key -> text; null while none is loaded.
    nlohmann::json Localization;
    bool LanguageIsLoad = false;
    // The font localised texts take; replaced by NewUniversalFont for every language but English.
    std::shared_ptr<engine::Font> Font;
    // The new interface's font, kept here for the scene; the manager itself does not use it.
    std::shared_ptr<engine::Font> NewFont;
    std::shared_ptr<engine::Font> NewUniversalFont;
    // The folder the resource path is relative to; empty: the game's assets folder.
    std::string ResourceRoot;

    void Start() override;

    // Reads the table of the current language (engine::Language::Current()). Does nothing once
    // a table is loaded.
    void CheckLanguage();
    // Reads the table of `language`. Does nothing once a table is loaded.
    void LoadLanguage(engine::SystemLanguage language);
    // The text stored under `field`; "" when no table is loaded, or the key is missing, null or
    // not a text.
    std::string GetText(std::string_view field) const;

    // Every key asked for through GetText since the manager was made, so a check of the shipped
    // tables can see the keys the panels actually use.
    const std::set<std::string, std::less<>>& RequestedKeys() const { return requestedKeys; }
    // The file of `language`'s table (whether it exists or not).
    std::string TablePath(engine::SystemLanguage language) const;

private:
    mutable std::set<std::string, std::less<>> requestedKeys;
};

}  // namespace vornak
