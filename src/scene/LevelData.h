#pragma once
// The level table of the scene (assets/levels/requirements.json).

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/LevelProgressRequirement.h"

namespace vornak {
class LevelManager;
}

namespace vornak::scene {

// The table used when the data file is missing or damaged.
std::vector<LevelProgressRequirement> DefaultLevelRequirements();
// Reads the "LevelProgressRequirements" rows of `j` (ascending levels, positive heights).
// False, after a warning naming `file`, when they are missing or malformed; `out` is then
// untouched.
bool ReadLevelRows(const nlohmann::json& j, const std::string& file,
                   std::vector<LevelProgressRequirement>& out);
// Sets the level manager's table and switches from the data file (before it wakes).
void ConfigureLevels(LevelManager& levels);

}  // namespace vornak::scene
