/*
 * Keeps texture pixels in memory as four bytes each and maps sprite rectangles onto them. A
 * texture can be given a painter instead of pixels; the pixel methods here run it through Paint()
 * on first use, so an unused texture costs no pixel memory. Each method that changes pixels also
 * raises `version`.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cstring>

#include "platform/render/RenderTypes.h"

namespace vornak::engine {

void ReleaseGpuTexture(Texture2D::Gpu& gpu);  // GlBackend.cpp

namespace {
uint8_t ToByte(float v) {
    // Adding 0.5 before the cut rounds to nearest: 0.5 becomes 128, and 1.0 becomes 255.5, cut to
    // 255.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

// Sizes below 1 are raised to 1, so there is at least one pixel. The buffer size is computed from
// the width and height members, so they must be declared before pixels in the class.
Texture2D::Texture2D(int w, int h, std::string name)
    : Name(std::move(name)),
      width(std::max(1, w)),
      height(std::max(1, h)),
      instanceId(NextAssetInstanceId()),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255) {}

Texture2D::Texture2D(int w, int h, std::string name, PixelPainter paint)
    : Name(std::move(name)),
      width(std::max(1, w)),
      height(std::max(1, h)),
      instanceId(NextAssetInstanceId()) {
    if (paint)
        painter = std::move(paint);
    else
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
}

void Texture2D::Paint() const {
    // The painter is taken out first, so it runs once, its captured data is freed on return, and
    // reading this texture from inside it does not start Paint() again. Callers must check that a
    // painter is set.
    const PixelPainter paint = std::move(painter);
    painter = nullptr;
    // Bytes the painter leaves alone stay 255, opaque white.
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    paint(pixels.data());
}

Texture2D::~Texture2D() {
    ReleaseGpuTexture(gpu);
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    // Writes outside the texture are ignored, whereas GetPixel clamps to the nearest edge pixel.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    if (painter) Paint();
    uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++version;
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    if (painter) Paint();
    const uint8_t* p =
        &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::Fill(const Color& c) {
    const uint8_t b[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    // Needed even though everything is overwritten: before painting the buffer is empty, so the
    // loop would do nothing and a later Paint() would replace the fill.
    if (painter) Paint();
    for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], b, 4);
    ++version;
}

void Texture2D::SetPixels(const uint8_t* rgba, size_t byteCount) {
    if (!rgba) return;
    if (painter) Paint();
    // A short input changes only the leading bytes, and a long one is cut at the buffer's end.
    std::memcpy(pixels.data(), rgba, std::min(byteCount, pixels.size()));
    ++version;
}

const std::shared_ptr<Texture2D>& Texture2D::White() {
    static std::shared_ptr<Texture2D> t = [] {
        auto w = std::make_shared<Texture2D>(1, 1, "White");
        w->Fill(Color::White());
        return w;
    }();
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::Black() {
    static std::shared_ptr<Texture2D> t = [] {
        auto b = std::make_shared<Texture2D>(1, 1, "Black");
        b->Fill(Color::Black());
        return b;
    }();
    return t;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Vector4& rect,
                                       const Vector2& pivot, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->Name = texture ? texture->Name : "Sprite";
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // A zero or negative scale falls back to 100, which keeps it usable as a divisor.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, float pixelsPerUnit) {
    // The size must be read before the texture pointer is moved away below.
    const float w = texture ? static_cast<float>(texture->Width()) : 1.0f;
    const float h = texture ? static_cast<float>(texture->Height()) : 1.0f;
    return Create(std::move(texture), {0, 0, w, h}, {0.5f, 0.5f}, pixelsPerUnit);
}

Vector4 Sprite::UvRect() const {
    if (!texture) return {0, 0, 1, 1};
    const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    // The rectangle is x, y, width, height in pixels: (64, 32, 128, 64) on a 256 by 128 texture
    // gives (0.25, 0.25, 0.5, 0.5).
    return {rect.x / tw, rect.y / th, rect.z / tw, rect.w / th};
}

}  // namespace vornak::engine
