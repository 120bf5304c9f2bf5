// Every loader of the game's data files, fed one file: the ball, the run, the levels' skins
// index and a skin file, the tower's difficulty, segments and generation files.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.h"
#include "core/DifficultyManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "scene/AssetPaths.h"
#include "scene/BallTemplate.h"
#include "scene/JsonData.h"
#include "scene/SceneLook.h"
#include "scene/TowerData.h"
#include "skins/Skin.h"
#include "tower/SegmentsManager.h"
#include "tower/generation/GenerationManager.h"

using namespace vornak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never destroyed: at exit the engine's object table may go first, and the scene's teardown
    // would reach into it.
    static engine::Scene& scene = *new engine::Scene;
    static auto* managers = [] {
        engine::Scene::BuildScope build(scene);
        return scene.CreateGameObject("Managers");
    }();
    static DifficultyManager* difficulty = managers->AddComponent<DifficultyManager>();
    static SegmentsManager* segments = managers->AddComponent<SegmentsManager>();
    static GenerationManager* generation = managers->AddComponent<GenerationManager>();

    const std::string path = fuzz::WriteScratch("asset.json", data, size);
    std::string relative = path;
    if (!scene::AssetsDir().empty()) relative = std::filesystem::relative(path, scene::AssetsDir()).string();

    (void)scene::LoadJsonAsset(relative);
    (void)scene::BallSettings::Load(relative);
    (void)scene::LoadSkinFiles(relative);
    scene::ApplyDefaultDifficulty(*difficulty);
    (void)scene::LoadDifficultyData(*difficulty, relative);
    scene::ApplyDefaultSegments(*segments);
    (void)scene::LoadSegmentsData(*segments, relative);
    (void)scene::LoadGenerationData(*generation, relative);
    // The same text as a skin file's contents.
    Skin skin;
    (void)skin.OverwriteFromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)skin.ToJsonText();
    fuzz::ForgetLog();
    return 0;
}
