#pragma once
// The background pictures the skins show behind the tower. They are drawn by our own code when
// first asked for (nothing is read from disk): soft patterns in shades of white, which the sprite
// background tints with the skin's background gradient, so one picture suits every palette.
// The patterns stay within a narrow band of lightness: the rings must keep their contrast
// against whatever part of the picture lies beside them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vornak::engine {
class Sprite;
}

namespace vornak::scene {

// Resource paths of the pictures, in the order the skin creator steps through them.
const std::vector<std::string>& BackgroundPictureNames();
bool IsBackgroundPicture(std::string_view path);
// The picture of a path (made once and kept), or null for a path that names none.
std::shared_ptr<engine::Sprite> BackgroundPicture(std::string_view path);

// Lightness of a picture at a point of it (0..1 across and up), 0..1: what its pixels hold.
float BackgroundPictureShade(std::string_view path, float u, float v);

// Size of the pictures in pixels: soft patterns need little resolution, and the plane that shows
// them fills the screen far behind the tower.
inline constexpr int BACKGROUND_PICTURE_WIDTH = 256;
inline constexpr int BACKGROUND_PICTURE_HEIGHT = 512;

}  // namespace vornak::scene
