#pragma once
// The one place the data files are looked for, by the game's tables and the engine's shaders
// alike: where VORNAK_ASSETS points, else the assets/ folder beside the executable (the build
// links it there), else the source tree's (development runs). Decided on first use.

#include <string>

namespace vornak::engine::AssetFolder {

// The folder in use ("" when none was found; callers then fall back to built-in data).
const std::string& Dir();
// Full path of a file below the folder (the relative path itself when there is none).
std::string Path(const std::string& relative);

}  // namespace vornak::engine::AssetFolder
