#pragma once
// The pictures of the shop's items: each model drawn small, shaded, on a round backdrop, by a
// tiny software rasteriser at start-up (the same picture with or without a screen).

#include <memory>
#include <string>

namespace vornak::engine {
class Mesh;
class Sprite;
}  // namespace vornak::engine

namespace vornak::scene {

inline constexpr int SHOP_ICON_SIZE = 128;

// The mesh that shows a model of the catalogue (for a whole template, its model's mesh).
std::shared_ptr<engine::Mesh> ShopIconMesh(const std::string& modelName);
// Made once per model and shared.
std::shared_ptr<engine::Sprite> ShopIcon(const std::string& modelName);

}  // namespace vornak::scene
