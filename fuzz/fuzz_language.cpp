// A language table as the game reads it from its resources.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/host/Language.h"
#include "ui/LocalizationManager.h"

using namespace vornak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never destroyed: at exit the engine's object table may go first, and the scene's teardown
    // would reach into it.
    static engine::Scene& scene = *new engine::Scene;
    static LocalizationManager* texts = [] {
        engine::Scene::BuildScope build(scene);
        auto* m = scene.CreateGameObject("Localization")->AddComponent<LocalizationManager>();
        m->ResourceRoot = fuzz::ScratchDir().string();
        std::filesystem::create_directories(fuzz::ScratchDir() / LocalizationManager::RESOURCE_FOLDER);
        return m;
    }();
    const std::string name = std::string(LocalizationManager::RESOURCE_FOLDER) + "French.json";
    fuzz::WriteScratch(name, data, size);
    texts->LanguageIsLoad = false;
    texts->LoadLanguage(engine::SystemLanguage::French);
    (void)texts->GetText("Tap to play");
    (void)texts->GetText(std::string_view(reinterpret_cast<const char*>(data), size < 16 ? size : 16));
    fuzz::ForgetLog();
    return 0;
}
