#pragma once
// Turns a skin's image reference into a loaded sprite. The program installs the loader of its
// resources; without one (headless tools, tests) images are not shown and setters fall back to
// the role's colour.

#include <functional>
#include <memory>

#include "platform/render/Texture.h"
#include "skins/SkinSprite.h"

namespace vornak {

using SkinSpriteLoader = std::function<std::shared_ptr<engine::Sprite>(const SpriteRef&)>;

void SetSkinSpriteLoader(SkinSpriteLoader loader);
// Null for an unset reference, without a loader, or when the loader finds nothing.
std::shared_ptr<engine::Sprite> ResolveSkinSprite(const SpriteRef& sprite);

}  // namespace vornak
