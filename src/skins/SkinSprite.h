#pragma once

#include <string>

#include "skins/SkinColorType.h"

namespace vornak {

// An image asset named by its resource path; the renderer resolves the path to a loaded sprite
// when the image is shown. An empty path is "no image".
struct SpriteRef {
    std::string Path;

    SpriteRef() = default;
    explicit SpriteRef(std::string path) : Path(std::move(path)) {}
    bool IsSet() const { return !Path.empty(); }
    explicit operator bool() const { return IsSet(); }
    bool operator==(const SpriteRef&) const = default;
};

struct SkinSprite {
    vornak::SkinColorType SkinColorType = vornak::SkinColorType::NotSet;
    SpriteRef Sprite;

    SkinSprite() = default;
    SkinSprite(vornak::SkinColorType type, SpriteRef sprite)
        : SkinColorType(type), Sprite(std::move(sprite)) {}
    bool operator==(const SkinSprite&) const = default;
};

}  // namespace vornak
