#pragma once
// Assets loaded by resource path. The game asks for a mesh or an object template by a path such
// as "ShopItemModels/Cube"; whoever owns the asset registers a maker for it once, and the first
// load makes it (meshes are made once and shared; templates build a fresh copy each time they
// are instantiated). A path that nothing registered loads as nothing.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Scene.h"

namespace vornak::engine {

class Mesh;

class Resources {
public:
    using MeshMaker = std::function<std::shared_ptr<Mesh>()>;

    // A second registration under the same path replaces the first (with a warning).
    static void AddMesh(std::string path, MeshMaker make);
    static void AddTemplate(std::string path, Prefab prefab);

    // Null when no mesh is registered at the path.
    static std::shared_ptr<Mesh> LoadMesh(std::string_view path);
    // Null when no template is registered at the path.
    static const Prefab* LoadTemplate(std::string_view path);
    static bool Exists(std::string_view path);
    // The registered paths that begin with `prefix`, in registration order.
    static std::vector<std::string> Paths(std::string_view prefix = {});
    static void Clear();
};

}  // namespace vornak::engine
