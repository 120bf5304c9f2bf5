#include "ui/LocalizationManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "scene/AssetPaths.h"

namespace vornak {

void LocalizationManager::Start() {
    CheckLanguage();
}

void LocalizationManager::CheckLanguage() {
    LoadLanguage(engine::Language::Current());
}

std::string LocalizationManager::TablePath(engine::SystemLanguage language) const {
    const std::string relative =
        std::string(RESOURCE_FOLDER) + std::string(engine::Language::Name(language)) + ".json";
    if (!ResourceRoot.empty()) return ResourceRoot + "/" + relative;
    return scene::AssetPath(relative);
}

void LocalizationManager::LoadLanguage(engine::SystemLanguage language) {
    if (LanguageIsLoad) return;
    // No language at all (a C or POSIX locale, or none set) is a plain English system.
    if (language == engine::SystemLanguage::Unknown) language = engine::SystemLanguage::English;
    const std::string path = TablePath(language);

    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        engine::Log::Debugf("No language table for {} ({}); the scene's texts stay",
                            engine::Language::Name(language), path);
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in.good() && !in.eof()) {
        engine::Log::Warningf("Language table {} could not be read; the scene's texts stay", path);
        return;
    }

    // A broken table must not blank every caption: it counts as no table at all. The font is
    // changed only for a table that will be used, so a broken one leaves the scene as it was.
    nlohmann::json table = nlohmann::json::parse(content.str(), nullptr, /*allow_exceptions=*/false);
    if (table.is_discarded()) {
        engine::Log::Warningf("Language table {} is not valid JSON; the scene's texts stay", path);
        return;
    }
    if (!table.is_object()) {
        engine::Log::Warningf("Language table {} is not an object of key to text; the scene's texts stay",
                              path);
        return;
    }
    // One wrong member spoils only its own caption; the rest of the table is good.
    std::string notTexts;
    for (const auto& [key, value] : table.items()) {
        if (value.is_string() || value.is_null()) continue;
        if (!notTexts.empty()) notTexts += ", ";
        notTexts += '"' + key + '"';
    }
    if (!notTexts.empty())
        engine::Log::Warningf("Language table {}: not a text under {}; read as empty", path, notTexts);

    if (language != engine::SystemLanguage::English) {
        if (NewUniversalFont)
            Font = NewUniversalFont;
        else
            engine::Log::Warningf("No wide-coverage font is set for {}; texts keep their font",
                                  engine::Language::Name(language));
    }
    Localization = std::move(table);
    LanguageIsLoad = true;
    OnLoadLanguage.Invoke();
}

std::string LocalizationManager::GetText(std::string_view field) const {
    if (requestedKeys.find(field) == requestedKeys.end()) requestedKeys.emplace(field);
    if (!LanguageIsLoad || !Localization.is_object()) return {};
    const auto it = Localization.find(field);
    if (it == Localization.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

}  // namespace vornak
