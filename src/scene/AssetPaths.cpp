/*
 * Forwards the scene code's asset lookups to the engine's asset folder, so both resolve paths
 * alike.
 */
#include "scene/AssetPaths.h"

#include "platform/resources/AssetFolder.h"

namespace vornak::scene {

void SetExecutablePath(const std::string&) {}

const std::string& AssetsDir() {
    return engine::AssetFolder::Dir();
}

std::string AssetPath(const std::string& relative) {
    return engine::AssetFolder::Path(relative);
}

}  // namespace vornak::scene
