#pragma once
// Where the game's data files live: the engine's asset folder (platform/resources/AssetFolder.h),
// which the shaders are read from too.

#include <string>

namespace vornak::scene {

// The assets folder in use ("" when none was found; callers then fall back to built-in data).
const std::string& AssetsDir();
// Full path of a file below the assets folder.
std::string AssetPath(const std::string& relative);
// Kept for callers from before the engine found its executable itself; does nothing.
void SetExecutablePath(const std::string& argv0);

}  // namespace vornak::scene
