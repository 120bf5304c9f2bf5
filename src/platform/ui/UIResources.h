#pragma once
// Sprites by resource path for the interface. A path names a registered sprite, one of the
// toolkit's generated shapes ("UI/Circle", "UI/Ring", "UI/Rounded"), or a PNG file below the
// assets folder ("Icons/Star" reads assets/Icons/Star.png). Sprites are loaded once and kept.
// "UI/Rounded" comes with a slice border, for buttons and panels of any size.

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Texture.h"

namespace vornak::engine {

class UIResources {
public:
    // The sprite of a path, or null (with a warning) when there is none.
    static std::shared_ptr<Sprite> LoadSprite(std::string_view path);
    // The slice border (left, bottom, right, top, in sprite pixels) of a path's sprite; zero
    // when it has none.
    static Vector4 SliceBorderOf(std::string_view path);
    static void SetSliceBorder(std::string_view path, const Vector4& border);
    // Makes a sprite known under a path (replacing an earlier one).
    static void RegisterSprite(std::string_view path, std::shared_ptr<Sprite> sprite);
    // Folder searched for image files; defaults to the assets folder beside the program, else
    // in the source tree.
    static void SetAssetDirectory(std::string dir);
    static const std::string& AssetDirectory();
    // Forgets every sprite (tests).
    static void Clear();
};

}  // namespace vornak::engine
