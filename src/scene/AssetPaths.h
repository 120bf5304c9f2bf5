#pragma once
// Where the data files live: beside the executable (assets/ is linked there by the build), or
// in the source tree for development runs, or where VORNAK_ASSETS points.

#include <string>

namespace vornak::scene {

// The assets folder in use ("" when none was found; callers then fall back to built-in data).
const std::string& AssetsDir();
// Full path of a file below the assets folder.
std::string AssetPath(const std::string& relative);
// Lets the program say where its executable is (argv[0]) before the first lookup.
void SetExecutablePath(const std::string& argv0);

}  // namespace vornak::scene
