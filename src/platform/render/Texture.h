#pragma once
// Images in memory (RGBA, 8 bits a channel) and sprites cut from them. The pixels stay on the
// CPU; the GL backend uploads a texture the first time it is drawn and again after a change.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace vornak::engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture2D {
public:
    Texture2D(int width, int height, std::string name = "Texture");
    // Fills the w x h x 4 bytes of a texture (rows from the bottom up).
    using PixelPainter = std::function<void(uint8_t* rgba)>;
    // A texture whose pixels are painted when first read (drawn, uploaded or looked at), not
    // when made: a picture nobody looks at, as in a run that draws nothing, costs no painting.
    Texture2D(int width, int height, std::string name, PixelPainter painter);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    std::string Name;
    FilterMode Filter = FilterMode::Bilinear;
    WrapMode Wrap = WrapMode::Clamp;

    int Width() const { return width; }
    int Height() const { return height; }
    int GetInstanceID() const { return instanceId; }

    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    void Fill(const Color& c);
    // Rows from the bottom up, 4 bytes a pixel.
    const std::vector<uint8_t>& Pixels() const {
        if (painter) Paint();
        return pixels;
    }
    // True while the pixels of a texture made with a painter wait to be painted.
    bool PixelsPending() const { return static_cast<bool>(painter); }
    void SetPixels(const uint8_t* rgba, size_t byteCount);
    // Counts changes, so the backend knows when to upload again.
    uint64_t Version() const { return version; }
    void MarkChanged() { ++version; }

    // Shared 1x1 textures for unset texture properties.
    static const std::shared_ptr<Texture2D>& White();
    static const std::shared_ptr<Texture2D>& Black();

    // Backend bookkeeping (the GL texture name, the context it lives in).
    struct Gpu {
        uint32_t handle = 0;
        uint64_t uploadedVersion = 0;
        uint32_t epoch = 0;
    };
    mutable Gpu gpu;

private:
    int width, height;
    int instanceId;
    uint64_t version = 1;
    mutable std::vector<uint8_t> pixels;
    mutable PixelPainter painter;
    void Paint() const;
};

// A rectangle of a texture with a pivot, shown by a sprite renderer.
class Sprite {
public:
    // rect in pixels (x, y from the bottom left, width, height); pivot in 0..1 of the rect.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Vector4& rect,
                                          const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    // The whole texture, centred.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, float pixelsPerUnit = 100.0f);

    std::string Name;
    const std::shared_ptr<Texture2D>& Texture() const { return texture; }
    const Vector4& Rect() const { return rect; }
    const Vector2& Pivot() const { return pivot; }
    float PixelsPerUnit() const { return pixelsPerUnit; }
    // Size in world units.
    Vector2 Size() const { return {rect.z / pixelsPerUnit, rect.w / pixelsPerUnit}; }
    // Texture coordinates: offset (x, y) and scale (z, w).
    Vector4 UvRect() const;

private:
    std::shared_ptr<Texture2D> texture;
    Vector4 rect{0.0f};
    Vector2 pivot{0.5f};
    float pixelsPerUnit = 100.0f;
};

}  // namespace vornak::engine
