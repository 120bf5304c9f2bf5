#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/host/Language.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/ui/Font.h"
#include "scene/AssetPaths.h"
#include "scene/ui/Screens.h"
#include "ui/LocalizationManager.h"

namespace vornak::scene {
namespace {

// Where the Debian font packages the game installs put their faces.
const char* const DEJAVU_FOLDERS[] = {
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/TTF",
    "/usr/share/fonts/dejavu",
};

std::string DejaVuFace(const char* file) {
    std::error_code ec;
    for (const char* folder : DEJAVU_FOLDERS) {
        std::string path = std::string(folder) + "/" + file;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

// The bold face of the wide-coverage family sits beside its regular face.
std::string WideCoverageBoldPath() {
    const std::string& regular = engine::Font::WideCoveragePath();
    const size_t at = regular.rfind("-Regular");
    if (at == std::string::npos) return {};
    std::string bold = regular;
    bold.replace(at, 8, "-Bold");
    std::error_code ec;
    return std::filesystem::is_regular_file(bold, ec) ? bold : std::string();
}

// The face of the wide-coverage collection drawn in the way readers of `language` expect: the
// collection shapes the same characters differently for Japan, Korea and each Chinese script.
// A single-face file has only its own.
int WideCoverageFace(engine::SystemLanguage language) {
    const std::string& wide = engine::Font::WideCoveragePath();
    if (wide.size() < 4 || wide.compare(wide.size() - 4, 4, ".ttc") != 0) return 0;
    switch (language) {
        case engine::SystemLanguage::Korean:
            return 1;
        case engine::SystemLanguage::Chinese:
        case engine::SystemLanguage::ChineseSimplified:
            return 2;
        case engine::SystemLanguage::ChineseTraditional:
            return 3;
        default:
            return 0;
    }
}

// The wide-coverage face first, so every script of the tables looks alike, with the plain Latin
// face behind it for what the collection lacks. Read once per face: the collection is large, and
// every scene of the program shares the faces and their baked glyphs.
std::shared_ptr<engine::Font> UniversalFont(engine::SystemLanguage language) {
    static std::map<int, std::shared_ptr<engine::Font>> fonts;
    const std::string& wide = engine::Font::WideCoveragePath();
    if (wide.empty()) {
        static bool warned = false;
        if (!warned)
            engine::Log::Warning(
                "No wide-coverage font is installed (fonts-noto-cjk); localised texts keep the default font");
        warned = true;
        return nullptr;
    }
    const int face = WideCoverageFace(language);
    if (auto it = fonts.find(face); it != fonts.end()) return it->second;
    std::shared_ptr<engine::Font> f = engine::Font::Load(wide, face);
    if (f)
        if (const std::string latin = DejaVuFace("DejaVuSans.ttf"); !latin.empty()) f->AddFallback(latin);
    fonts.emplace(face, f);
    return f;
}

// The new interface's heavier lettering: the bold Latin face, bold wide coverage behind it.
const std::shared_ptr<engine::Font>& NewInterfaceFont() {
    static const std::shared_ptr<engine::Font> font = [] {
        std::shared_ptr<engine::Font> f;
        if (const std::string bold = DejaVuFace("DejaVuSans-Bold.ttf"); !bold.empty())
            f = engine::Font::Load(bold);
        if (!f) {
            engine::Log::Warning(
                "No bold interface font is installed (fonts-dejavu-core); the new interface keeps "
                "the default font");
            return engine::Font::Default();
        }
        if (const std::string wideBold = WideCoverageBoldPath(); !wideBold.empty())
            f->AddFallback(wideBold, 0);
        else if (!engine::Font::WideCoveragePath().empty())
            f->AddFallback(engine::Font::WideCoveragePath(), 0);
        return f;
    }();
    return font;
}

// The bold face of the wide-coverage collection (the face a language reads best in), with the
// bold Latin face behind it; read once per face, as the regular ones are.
std::shared_ptr<engine::Font> UniversalBoldFont(engine::SystemLanguage language) {
    static std::map<int, std::shared_ptr<engine::Font>> fonts;
    const std::string wideBold = WideCoverageBoldPath();
    if (wideBold.empty()) return UniversalFont(language);
    const int face = WideCoverageFace(language);
    if (auto it = fonts.find(face); it != fonts.end()) return it->second;
    std::shared_ptr<engine::Font> f = engine::Font::Load(wideBold, face);
    if (f)
        if (const std::string latin = DejaVuFace("DejaVuSans-Bold.ttf"); !latin.empty())
            f->AddFallback(latin);
    fonts.emplace(face, f);
    return f;
}

// The placeholder ads' screens (consent, privacy, the ads themselves) speak the player's
// language too: once the table is loaded, they take their "ads_" and "consent_" words from it.
class AdsWordsBehaviour : public engine::Behaviour {
public:
    void Awake() override {
        if (LocalizationManager* loc = LocalizationManager::Instance()) {
            manager = loc;
            loc->OnLoadLanguage.Add<&AdsWordsBehaviour::Hand>(this);
        }
    }
    // The ads are installed once the scene is built, before its first frame.
    void Start() override {
        if (const LocalizationManager* loc = manager.Get(); loc && loc->LanguageIsLoad) Hand();
    }
    void OnDestroy() override {
        if (LocalizationManager* loc = manager.Get())
            loc->OnLoadLanguage.Remove<&AdsWordsBehaviour::Hand>(this);
        manager.Reset();
    }

private:
    void Hand() {
        engine::PlaceholderAds* ads = engine::PlaceholderAds::Of(*GetGameObject()->GetScene());
        if (!ads) return;
        engine::Ref<LocalizationManager> source = manager;
        ads->SetTextSource([source](std::string_view key) {
            const LocalizationManager* loc = source.Get();
            return loc ? loc->GetText(std::string(key)) : std::string();
        });
    }
    engine::Ref<LocalizationManager> manager;
};

}  // namespace

std::shared_ptr<engine::Font> InPlayFont(const LocalizationManager* manager) {
    const engine::SystemLanguage language = engine::Language::Current();
    std::error_code ec;
    // Languages drawn in the wide-coverage family take its bold face; English the bold Latin one.
    if (manager && language != engine::SystemLanguage::English && !engine::Font::WideCoveragePath().empty() &&
        std::filesystem::is_regular_file(manager->TablePath(language), ec))
        if (std::shared_ptr<engine::Font> f = UniversalBoldFont(language)) return f;
    return NewInterfaceFont();
}

void BuildLocalization(ScreenContext& ctx) {
    engine::GameObject* go = ctx.scene.CreateGameObject("Localization Manager");
    LocalizationManager* manager = go->AddComponent<LocalizationManager>();
    manager->ResourceRoot = AssetsDir();
    manager->Font = engine::Font::Default();
    manager->NewFont = NewInterfaceFont();
    // The wide-coverage face is large: read it only when a table will switch texts to it.
    const engine::SystemLanguage language = engine::Language::Current();
    std::error_code ec;
    if (language != engine::SystemLanguage::English &&
        std::filesystem::is_regular_file(manager->TablePath(language), ec))
        manager->NewUniversalFont = UniversalFont(language);
    ctx.o.localization = manager;
    go->AddComponent<AdsWordsBehaviour>();
}

}  // namespace vornak::scene
