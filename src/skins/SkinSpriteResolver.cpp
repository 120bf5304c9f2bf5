/*
 * Keeps one loader for the whole program, created on first use, so installing it does not depend
 * on static initialisation order.
 */
#include "skins/SkinSpriteResolver.h"

namespace vornak {

namespace {
SkinSpriteLoader& Loader() {
    static SkinSpriteLoader loader;
    return loader;
}
}  // namespace

void SetSkinSpriteLoader(SkinSpriteLoader loader) {
    Loader() = std::move(loader);
}

std::shared_ptr<engine::Sprite> ResolveSkinSprite(const SpriteRef& sprite) {
    if (!sprite.IsSet() || !Loader()) return nullptr;
    return Loader()(sprite);
}

}  // namespace vornak
