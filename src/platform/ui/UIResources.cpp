/*
 * Finds sprites by path and keeps them in one registry shared by the whole program, along with
 * slice borders and the asset directory. LoadSprite looks in the cache, then among shapes drawn in
 * code, then for a PNG file, and caches what it finds. Borders are kept apart from sprites, so
 * they can be set before a sprite is loaded.
 */
#include "platform/ui/UIResources.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Shader.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace vornak::engine {

namespace {

struct Registry {
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
    std::map<std::string, Vector4, std::less<>> borders{{"UI/Rounded", Vector4(24.0f)}};
    std::string directory;
};
Registry& TheRegistry() {
    // Made on first use, so other static initialisers can call in here at any time.
    static Registry r;
    return r;
}

// A white shape with soft edges on a clear background; `inside` gives the signed distance in
// pixels (positive inside).
template <typename F>
std::shared_ptr<Sprite> Shape(const char* name, int size, F inside) {
    auto tex = std::make_shared<Texture2D>(size, size, name);
    std::vector<uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples the centre of the pixel, hence the half.
            const float d = inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // The edge fades over one pixel: -0.5 is clear, 0 gives 128 of 255, and 0.5 is opaque.
            const float a = Mathf::Clamp01(d + 0.5f);
            uint8_t* p =
                &px[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            // White even where alpha is 0, so filtering across the edge mixes in no dark colour.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    tex->SetPixels(px.data(), px.size());
    auto s = Sprite::Create(tex);
    s->Name = name;
    return s;
}

std::shared_ptr<Sprite> BuiltIn(std::string_view path) {
    if (path == "UI/Circle")
        return Shape("UI/Circle", 128,
                     [](float x, float y) { return 63.0f - std::hypot(x - 64.0f, y - 64.0f); });
    if (path == "UI/Ring")
        return Shape("UI/Ring", 128, [](float x, float y) {
            // The smaller distance to the two circles wins, leaving a band from radius 47 to 63,
            // deepest at 55.
            const float r = std::hypot(x - 64.0f, y - 64.0f);
            return std::min(63.0f - r, r - 47.0f);
        });
    if (path == "UI/Rounded")
        return Shape("UI/Rounded", 64, [](float x, float y) {
            // A square with corners of radius 24 (its slice border).
            const float qx = std::max(std::fabs(x - 32.0f) - 7.0f, 0.0f);
            // The corner centres lie 7 from the middle, and 7 + 24.5 = 31.5 puts the edge on the
            // centres of the outermost pixels.
            const float qy = std::max(std::fabs(y - 32.0f) - 7.0f, 0.0f);
            return 24.5f - std::hypot(qx, qy);
        });
    return nullptr;
}

std::shared_ptr<Sprite> FromFile(std::string_view path) {
    const std::filesystem::path file =
        std::filesystem::path(UIResources::AssetDirectory()) / (std::string(path) + ".png");
    // With an error code the check reports failure instead of throwing. A missing file returns
    // null quietly, and LoadSprite warns.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);  // textures keep their rows from the bottom up
    // Four channels are asked for whatever the file holds, so the byte count below uses 4 and not
    // n.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Warningf("Sprite \"{}\": {} is not a readable PNG image", path, file.string());
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(w, h, std::string(path));
    tex->SetPixels(data, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    auto s = Sprite::Create(tex);
    s->Name = std::string(path);
    return s;
}

}  // namespace

// Built-in names win over files, but RegisterSprite can replace them because the cache comes
// first. Failures are not cached: each further call searches and warns again, and finds a file
// added meanwhile.
std::shared_ptr<Sprite> UIResources::LoadSprite(std::string_view path) {
    Registry& r = TheRegistry();
    if (auto it = r.sprites.find(path); it != r.sprites.end()) return it->second;
    std::shared_ptr<Sprite> s = BuiltIn(path);
    if (!s) s = FromFile(path);
    if (!s) {
        Log::Warningf("Sprite \"{}\" was not found; the image shows its plain colour", path);
        return nullptr;
    }
    r.sprites.emplace(std::string(path), s);
    return s;
}

Vector4 UIResources::SliceBorderOf(std::string_view path) {
    const Registry& r = TheRegistry();
    auto it = r.borders.find(path);
    return it == r.borders.end() ? Vector4(0.0f) : it->second;
}

void UIResources::SetSliceBorder(std::string_view path, const Vector4& border) {
    TheRegistry().borders[std::string(path)] = border;
}

void UIResources::RegisterSprite(std::string_view path, std::shared_ptr<Sprite> sprite) {
    TheRegistry().sprites[std::string(path)] = std::move(sprite);
}

// Sprites already cached stay as they are until Clear.
void UIResources::SetAssetDirectory(std::string dir) {
    TheRegistry().directory = std::move(dir);
}

const std::string& UIResources::AssetDirectory() {
    Registry& r = TheRegistry();
    // Worked out when first needed, as the folder that holds the shader directory, and then kept.
    if (r.directory.empty()) r.directory = std::filesystem::path(Shader::Directory()).parent_path().string();
    return r.directory;
}

// Drops registered sprites as well as loaded ones, while borders and the directory stay. Sprites
// still held elsewhere live on through their shared pointers.
void UIResources::Clear() {
    TheRegistry().sprites.clear();
}

}  // namespace vornak::engine
