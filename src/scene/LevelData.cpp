#include "scene/LevelData.h"

#include "core/LevelManager.h"
#include "platform/core/Log.h"
#include "scene/JsonData.h"

namespace vornak::scene {

static constexpr const char* LEVELS_FILE = "levels/requirements.json";

std::vector<LevelProgressRequirement> DefaultLevelRequirements() {
    return {{1, 250.0f}, {4, 290.0f}, {8, 330.0f}, {13, 380.0f}, {20, 430.0f}, {30, 480.0f}};
}

void ConfigureLevels(LevelManager& levels) {
    levels.LevelProgressRequirements = DefaultLevelRequirements();
    auto j = LoadJsonAsset(LEVELS_FILE);
    if (!j) return;
    ReadField(*j, "automaticLeveling", levels.automaticLeveling, LEVELS_FILE);
    ReadField(*j, "StoreLevelInSettings", levels.StoreLevelInSettings, LEVELS_FILE);
    auto rows = j->find("LevelProgressRequirements");
    if (rows == j->end() || !rows->is_array() || rows->empty()) {
        engine::Log::Warningf("Data file '{}' has no level rows; using the built-in table", LEVELS_FILE);
        return;
    }
    std::vector<LevelProgressRequirement> table;
    for (const auto& r : *rows) {
        LevelProgressRequirement req;
        if (!r.is_object() || !r.contains("FromLevel") || !r.contains("RequiredProgress") ||
            !r["FromLevel"].is_number_integer() || !r["RequiredProgress"].is_number()) {
            engine::Log::Warningf("Data file '{}' has a malformed level row; using the built-in table",
                                  LEVELS_FILE);
            return;
        }
        req.FromLevel = r["FromLevel"].get<int>();
        req.RequiredProgress = r["RequiredProgress"].get<float>();
        if (req.RequiredProgress <= 0.0f || (!table.empty() && req.FromLevel <= table.back().FromLevel)) {
            engine::Log::Warningf(
                "Data file '{}': level rows must ascend and have positive heights; using the built-in table",
                LEVELS_FILE);
            return;
        }
        table.push_back(req);
    }
    levels.LevelProgressRequirements = std::move(table);
}

}  // namespace vornak::scene
