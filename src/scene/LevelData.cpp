/*
 * Sets the level manager's height table and switches from built-in values, then from the JSON file
 * where that can be used. ConfigureLevels installs the default table, loads the document and lets
 * ReadLevelRows check the rows. The table is taken whole or not at all, while each switch stands
 * on its own.
 */
#include "scene/LevelData.h"

#include "core/LevelManager.h"
#include "platform/core/Log.h"
#include "scene/JsonData.h"

namespace vornak::scene {

static constexpr const char* LEVELS_FILE = "levels/requirements.json";
static constexpr int MAX_LEVEL = 1000000;
static constexpr float MAX_HEIGHT = 100000.0f;

std::vector<LevelProgressRequirement> DefaultLevelRequirements() {
    return {{1, 250.0f}, {4, 290.0f}, {8, 330.0f}, {13, 380.0f}, {20, 430.0f}, {30, 480.0f}};
}

bool ReadLevelRows(const nlohmann::json& j, const std::string& file,
                   std::vector<LevelProgressRequirement>& out) {
    // On a document that is not an object, find returns end(), so such a file ends in the same
    // warning as a missing key.
    auto rows = j.find("LevelProgressRequirements");
    if (rows == j.end() || !rows->is_array() || rows->empty()) {
        engine::Log::Warningf("Data file '{}' has no level rows; using the built-in table", file);
        return false;
    }
    // Rows gather in a local table, so a bad row late in the list leaves `out` untouched.
    std::vector<LevelProgressRequirement> table;
    for (const auto& r : *rows) {
        LevelProgressRequirement req;
        // Level numbers and heights feed sums and divisions every frame: both stay far from the
        // ends of their types.
        if (!r.is_object() || !engine::JsonMember(r, "FromLevel", req.FromLevel) ||
            !engine::JsonMember(r, "RequiredProgress", req.RequiredProgress) || req.FromLevel < 0 ||
            req.FromLevel > MAX_LEVEL || req.RequiredProgress > MAX_HEIGHT) {
            engine::Log::Warningf(
                "Data file '{}' has a malformed level row (FromLevel a whole number from 0 to {}, "
                "RequiredProgress a number up to {}); using the built-in table",
                file, MAX_LEVEL, MAX_HEIGHT);
            return false;
        }
        // Levels must rise strictly: after a row for level 4, another 4 is refused as well as a 3.
        if (req.RequiredProgress <= 0.0f || (!table.empty() && req.FromLevel <= table.back().FromLevel)) {
            engine::Log::Warningf(
                "Data file '{}': level rows must ascend and have positive heights; using the built-in table",
                file);
            return false;
        }
        table.push_back(req);
    }
    out = std::move(table);
    return true;
}

void ConfigureLevels(LevelManager& levels) {
    levels.LevelProgressRequirements = DefaultLevelRequirements();
    auto j = LoadJsonAsset(LEVELS_FILE);
    if (!j) return;
    ReadField(*j, "automaticLeveling", levels.automaticLeveling, LEVELS_FILE);
    ReadField(*j, "StoreLevelInSettings", levels.StoreLevelInSettings, LEVELS_FILE);
    std::vector<LevelProgressRequirement> table;
    // The switches are set by now, so a refused table costs only the rows.
    if (!ReadLevelRows(*j, LEVELS_FILE, table)) return;
    levels.LevelProgressRequirements = std::move(table);
}

}  // namespace vornak::scene
