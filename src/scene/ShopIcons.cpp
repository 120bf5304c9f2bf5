/*
 * Turns a model's name into a small sprite, cached by name. A first request picks or loads the
 * mesh, wraps a painting function for it in a texture, and builds the sprite on that texture. The
 * painter works entirely on the CPU: it lays down a round backdrop, turns the mesh, fits it to the
 * picture, then fills its triangles through a depth buffer and writes RGBA bytes.
 */
#include "scene/ShopIcons.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Texture.h"
#include "platform/resources/Resources.h"
#include "scene/SceneLook.h"
#include "scene/ShopModelMeshes.h"
#include "scene/ShopModels.h"
#include "shop/ShopPanel.h"

namespace vornak::scene {

using engine::Color;
using engine::Vector3;

// Three names are matched exactly and built directly; any other is loaded by path. Registration
// runs before each such load, so it has to tolerate being repeated.
std::shared_ptr<engine::Mesh> ShopIconMesh(const std::string& name) {
    if (name == "Knife") return KnifeMesh();
    if (name == "Jackhammer") return JackhammerMesh();
    if (name == "Rolling") return BandedBallMesh();
    RegisterShopModels();
    return engine::Resources::LoadMesh(std::string(ShopPanel::MODELS_PATH) + name);
}

namespace {

constexpr Color BACKDROP{0.93f, 0.94f, 0.97f, 1.0f};
constexpr Color MODEL{0.96f, 0.40f, 0.45f, 1.0f};

// Fills SHOP_ICON_SIZE squared pixels of four bytes, so `rgba` must hold 65,536 bytes. A null or
// empty mesh leaves the plain backdrop. Row 0 is the bottom of the model, since y grows with the
// row.
void Paint(const engine::Mesh* mesh, uint8_t* rgba) {
    constexpr int N = SHOP_ICON_SIZE;
    std::vector<Color> pixels(static_cast<size_t>(N * N), Color(0.0f, 0.0f, 0.0f, 0.0f));
    // The round backdrop, smoothed at its rim.
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / N - 0.5f,
                        dy = (static_cast<float>(y) + 0.5f) / N - 0.5f;
            // Coverage falls from 1 to 0 across the last pixel before the rim: a pixel centre half
            // a pixel inside it gets 0.5.
            const float edge = engine::Mathf::Clamp01((0.5f - std::hypot(dx, dy)) * N);
            Color c = BACKDROP;
            c.a = edge;
            pixels[static_cast<size_t>(y * N + x)] = c;
        }
    if (mesh && mesh->VertexCount() > 0) {
        // Seen a little from above and turned, lit from the upper left.
        const engine::Quaternion view = engine::Quat::Euler(Vector3(-22.0f, 0.0f, 0.0f)) *
                                        engine::Quat::Euler(Vector3(0.0f, 32.0f, 0.0f));
        std::vector<Vector3> p;
        p.reserve(mesh->Positions().size());
        Vector3 lo(1e9f), hi(-1e9f);
        for (const Vector3& v : mesh->Positions()) {
            p.push_back(view * v);
            lo = glm::min(lo, p.back());
            hi = glm::max(hi, p.back());
        }
        const Vector3 centre = (lo + hi) * 0.5f;
        // The floor keeps the division below finite when all points coincide on screen.
        const float extent = std::max({hi.x - lo.x, hi.y - lo.y, 1e-4f});
        // The larger of width and height fills 64 % of the picture, about 82 of 128 pixels. Even
        // the corners of that square lie 0.45 from the middle, inside the backdrop's 0.5 radius.
        const float scale = N * 0.64f / extent;
        for (Vector3& v : p)
            v = Vector3((v.x - centre.x) * scale + N * 0.5f, (v.y - centre.y) * scale + N * 0.5f, v.z);
        const Vector3 light = glm::normalize(Vector3(-0.45f, 0.7f, -0.55f));
        std::vector<float> depth(static_cast<size_t>(N * N), 1e9f);
        const auto& idx = mesh->Indices();
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            // These points have x and y in pixels but z in model units, so a normal taken from
            // them would be skewed.
            const Vector3 a = p[idx[i]], b = p[idx[i + 1]], c = p[idx[i + 2]];
            // The facing of the model's own triangle, unscaled, gives the light.
            Vector3 n = glm::cross(view * (mesh->Positions()[idx[i + 1]] - mesh->Positions()[idx[i]]),
                                   view * (mesh->Positions()[idx[i + 2]] - mesh->Positions()[idx[i]]));
            if (glm::dot(n, n) < 1e-16f) continue;
            n = glm::normalize(n);
            if (n.z > 0.0f) continue;  // faces away from the viewer, who looks along +Z
            // Unlit faces keep 38 % of the colour and a face square to the light gets all of it.
            const float shade = 0.38f + 0.62f * std::max(0.0f, glm::dot(n, light));
            const Color colour(MODEL.r * shade, MODEL.g * shade, MODEL.b * shade, 1.0f);
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
            const int x1 = std::min(N - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
            const int y1 = std::min(N - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
            // Twice the signed area in pixels; a triangle seen edge-on has none and could not be
            // divided by.
            const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (std::abs(area) < 1e-8f) continue;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                    // Dividing by the signed area makes the weights positive inside for either
                    // winding. Zero weights pass, so neighbouring triangles leave no gap along a
                    // shared edge.
                    const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                    const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                    const float w2 = 1.0f - w0 - w1;
                    if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                    const float z = w0 * a.z + w1 * b.z + w2 * c.z;
                    float& d = depth[static_cast<size_t>(y * N + x)];
                    // Smaller z is nearer; on a tie the triangle drawn first stays.
                    if (z >= d) continue;
                    d = z;
                    pixels[static_cast<size_t>(y * N + x)] = colour;
                }
        }
    }
    // Adding 0.5 rounds to nearest: 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (size_t i = 0; i < pixels.size(); ++i) {
        const Color& c = pixels[i];
        uint8_t* p = rgba + i * 4;
        p[0] = byte(c.r);
        p[1] = byte(c.g);
        p[2] = byte(c.b);
        p[3] = byte(c.a);
    }
}

// The painting function shares ownership of the mesh, because it may run after this function has
// returned.
std::shared_ptr<engine::Sprite> Draw(std::shared_ptr<engine::Mesh> mesh) {
    constexpr int N = SHOP_ICON_SIZE;
    auto texture = std::make_shared<engine::Texture2D>(
        N, N, "Shop Icon", [mesh = std::move(mesh)](uint8_t* rgba) { Paint(mesh.get(), rgba); });
    // Painted now where something draws (the shop then opens without painting); a run that
    // draws nothing never needs the pixels.
    if (!engine::RenderBackend::Current().IsNull()) texture->Pixels();
    return engine::Sprite::Create(texture, static_cast<float>(N));
}

}  // namespace

std::shared_ptr<engine::Sprite> ShopIcon(const std::string& name) {
    static std::map<std::string, std::shared_ptr<engine::Sprite>> icons;
    // A new name inserts a null entry, which the test below then fills; the map keeps each sprite
    // alive afterwards.
    auto& icon = icons[name];
    if (!icon) {
        icon = Draw(ShopIconMesh(name));
    }
    return icon;
}

}  // namespace vornak::scene
