#pragma once
// The level table of the scene (assets/levels/requirements.json).

#include <vector>

#include "core/LevelProgressRequirement.h"

namespace vornak {
class LevelManager;
}

namespace vornak::scene {

// The table used when the data file is missing or damaged.
std::vector<LevelProgressRequirement> DefaultLevelRequirements();
// Sets the level manager's table and switches from the data file (before it wakes).
void ConfigureLevels(LevelManager& levels);

}  // namespace vornak::scene
