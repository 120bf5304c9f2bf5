#include "scene/BackgroundPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

#include "platform/render/RenderBackend.h"
#include "platform/render/Texture.h"

namespace vornak::scene {

namespace {

constexpr float TAU = 6.2831853f;

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A small integer hash: the same pattern on every machine, whatever its standard library.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float Unit(uint32_t h) {
    return static_cast<float>(h & 0xffffffU) / static_cast<float>(0xffffff);
}

// x runs 0..0.5 across and y 0..1 up, so that the pattern's units are square on the picture.

// Dunes: four soft ridges low in the picture, each a shade darker than the one behind it.
float Dunes(float x, float y) {
    float v = 1.0f;
    for (int k = 0; k < 4; ++k) {
        const float fk = static_cast<float>(k);
        const float ridge = 0.46f - 0.1f * fk +
                            0.035f * std::sin(TAU * (x * (1.1f + 0.45f * fk) + 0.23f * fk)) +
                            0.015f * std::sin(TAU * (x * 3.3f + 0.41f * fk));
        v -= 0.032f * (1.0f - Smooth(ridge - 0.006f, ridge + 0.006f, y));
    }
    return v;
}

// Rays: a slow sunburst from above the top of the picture, fading towards the bottom.
float Rays(float x, float y) {
    const float dx = x - 0.25f, dy = y - 1.12f;
    const float angle = std::atan2(dx, -dy);
    const float stripes = 0.5f + 0.5f * std::cos(16.0f * angle);
    const float reach = std::exp(-std::sqrt(dx * dx + dy * dy) * 1.1f);
    return 1.0f - 0.075f * Smooth(0.35f, 0.65f, stripes) * (0.45f + 0.55f * reach);
}

// Bubbles: light discs with a brighter rim, scattered over a slightly darker ground.
float Bubbles(float x, float y) {
    float v = 0.915f;
    for (uint32_t i = 0; i < 34; ++i) {
        const float cx = Unit(Hash(i * 3 + 1)) * 0.56f - 0.03f;
        const float cy = Unit(Hash(i * 3 + 2)) * 1.06f - 0.03f;
        const float r = 0.018f + 0.05f * Unit(Hash(i * 3 + 3));
        // Beyond its soft edge a disc adds nothing: most pixels skip most discs.
        if (std::abs(x - cx) > r + 0.002f || std::abs(y - cy) > r + 0.002f) continue;
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        const float inside = 1.0f - Smooth(r - 0.004f, r + 0.002f, d);
        const float rim = inside * Smooth(r - 0.012f, r - 0.003f, d);
        v = std::max(v, 0.915f + 0.05f * inside + 0.02f * rim);
    }
    return std::min(v, 1.0f);
}

// Waves: wide bands that sway a little across the picture.
float Waves(float x, float y) {
    const float phase = 7.0f * y + 0.09f * std::sin(TAU * 2.2f * x) + 0.04f * std::sin(TAU * 5.0f * x + 1.3f);
    return 0.95f + 0.045f * std::sin(TAU * phase);
}

// Lattice: thin diagonal lines in a diamond grid over faint alternate cells.
float Lattice(float x, float y) {
    const float a = (x + y) * 8.0f, b = (x - y) * 8.0f;
    const float fa = a - std::floor(a), fb = b - std::floor(b);
    const float d = std::min(std::min(fa, 1.0f - fa), std::min(fb, 1.0f - fb));
    const bool odd = ((static_cast<int>(std::floor(a)) + static_cast<int>(std::floor(b))) & 1) != 0;
    return (odd ? 0.975f : 1.0f) - 0.055f * (1.0f - Smooth(0.015f, 0.05f, d));
}

// Stars: small soft points of full light on a dimmer sky, for the darker palettes.
float Stars(float x, float y) {
    constexpr int CELLS_X = 24, CELLS_Y = 48;
    float v = 0.94f;
    const int cx = static_cast<int>(x * 2.0f * CELLS_X), cy = static_cast<int>(y * CELLS_Y);
    for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) {
            const int gx = cx + ox, gy = cy + oy;
            if (gx < 0 || gy < 0 || gx >= CELLS_X || gy >= CELLS_Y) continue;
            const uint32_t h = Hash(static_cast<uint32_t>(gy * CELLS_X + gx) * 7919U + 17U);
            if (Unit(h) > 0.3f) continue;
            const float sx = (static_cast<float>(gx) + Unit(Hash(h + 1))) / (2.0f * CELLS_X);
            const float sy = (static_cast<float>(gy) + Unit(Hash(h + 2))) / CELLS_Y;
            const float size = 0.0025f + 0.004f * Unit(Hash(h + 3));
            const float d = std::sqrt((x - sx) * (x - sx) + (y - sy) * (y - sy));
            v = std::max(v, 0.94f + 0.06f * (1.0f - Smooth(0.0f, size, d)));
        }
    return v;
}

using Pattern = float (*)(float, float);

struct Entry {
    const char* path;
    Pattern pattern;
};

constexpr std::array<Entry, 6> PICTURES = {{{"Backgrounds/Dunes", Dunes},
                                            {"Backgrounds/Rays", Rays},
                                            {"Backgrounds/Bubbles", Bubbles},
                                            {"Backgrounds/Waves", Waves},
                                            {"Backgrounds/Lattice", Lattice},
                                            {"Backgrounds/Stars", Stars}}};

Pattern Find(std::string_view path) {
    for (const Entry& e : PICTURES)
        if (path == e.path) return e.pattern;
    return nullptr;
}

}  // namespace

const std::vector<std::string>& BackgroundPictureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Entry& e : PICTURES) n.emplace_back(e.path);
        return n;
    }();
    return names;
}

bool IsBackgroundPicture(std::string_view path) {
    return Find(path) != nullptr;
}

float BackgroundPictureShade(std::string_view path, float u, float v) {
    const Pattern p = Find(path);
    return p ? std::clamp(p(u * 0.5f, v), 0.0f, 1.0f) : 1.0f;
}

std::shared_ptr<engine::Sprite> BackgroundPicture(std::string_view path) {
    static std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> made;
    if (auto it = made.find(path); it != made.end()) return it->second;
    if (!Find(path)) return nullptr;
    constexpr int W = BACKGROUND_PICTURE_WIDTH, H = BACKGROUND_PICTURE_HEIGHT;
    auto paint = [name = std::string(path)](uint8_t* pixels) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const float shade = BackgroundPictureShade(name, (static_cast<float>(x) + 0.5f) / W,
                                                           (static_cast<float>(y) + 0.5f) / H);
                // Half a step of noise: soft ramps in 8 bits would show bands.
                const float dither = Unit(Hash(static_cast<uint32_t>(y * W + x))) - 0.5f;
                const auto level =
                    static_cast<uint8_t>(std::clamp(shade * 255.0f + dither, 0.0f, 255.0f) + 0.5f);
                uint8_t* p = &pixels[(static_cast<size_t>(y) * W + x) * 4];
                p[0] = p[1] = p[2] = level;
                p[3] = 255;
            }
    };
    auto texture = std::make_shared<engine::Texture2D>(W, H, std::string(path), std::move(paint));
    texture->Filter = engine::FilterMode::Bilinear;
    // Painted now where something draws (a level start that first shows it then paints nothing);
    // a run that draws nothing never needs the pixels.
    if (!engine::RenderBackend::Current().IsNull()) texture->Pixels();
    // One unit tall: the plane that shows it is scaled to the view.
    auto sprite = engine::Sprite::Create(texture, static_cast<float>(H));
    sprite->Name = std::string(path);
    made.emplace(std::string(path), sprite);
    return sprite;
}

}  // namespace vornak::scene
