#pragma once
// Fonts for interface text, read from TrueType files (or collections) with stb_truetype.
// Glyphs are baked on demand, as signed distance fields, into atlas pages (textures) shared by
// every text of the font; a distance field keeps edges sharp at any size and gives outlines
// for free in the shader. A font has a chain of fallback faces: a character missing from the
// main face is taken from the first fallback that has it (the default font falls back to a
// face with wide coverage for Japanese, Chinese and Korean), else shown as the main face's
// missing-glyph box.
//
// Metrics are given per em: multiply by the font size.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace vornak::engine {

class Font {
public:
    // Pixel size glyphs are baked at and the distance field's reach around them, in baked pixels.
    static constexpr int BAKE_SIZE = 40;
    static constexpr int SDF_PADDING = 6;
    static constexpr int PAGE_SIZE = 1024;

    struct Glyph {
        bool valid = false;
        // Advance and box relative to the pen on the baseline, per em (box includes the padding).
        float advance = 0;
        Vector2 boxMin{0.0f}, boxMax{0.0f};
        Vector2 uvMin{0.0f}, uvMax{0.0f};
        int page = -1;  // -1: nothing to draw (a space)
        int face = 0;
        int glyphIndex = 0;
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // A font from a file; `index` picks the face of a collection. Null (with a warning) when
    // the file cannot be read or is not a font.
    static std::shared_ptr<Font> Load(const std::string& path, int index = 0);
    // The interface's default font: a Latin/Cyrillic/Greek face with the wide-coverage face as
    // fallback, found among the system's font folders. Null (with one warning) when neither is
    // installed.
    static const std::shared_ptr<Font>& Default();
    // The wide-coverage face (for scripts the default face lacks), or null.
    static const std::string& WideCoveragePath();

    // Adds a face tried for characters the faces before it lack. False when it cannot be read.
    bool AddFallback(const std::string& path, int index = 0);

    const std::string& Name() const { return name; }
    // Baked on first use. Never null: a character no face has gives the missing-glyph box.
    const Glyph& GetGlyph(uint32_t codepoint);
    // Extra advance between two glyphs of the same face, per em.
    float Kerning(const Glyph& a, const Glyph& b) const;
    // Of the main face, per em.
    float Ascent() const { return ascent; }
    float Descent() const { return descent; }  // negative
    float LineHeight() const { return ascent - descent + lineGap; }

    // The atlas pages, every glyph handed out so far drawn into them. A glyph gets its place on
    // a page (and its box, advance and coordinates) when first asked for; its distance field is
    // worked out when the pages are first wanted after that, so text that is only measured or
    // laid out (a headless run, a check of the layout) costs no baking.
    const std::vector<std::shared_ptr<Texture2D>>& Pages();
    // The pages as they stand, glyphs placed since the last drawing still blank: for meshes the
    // render system draws, which draws every font's waiting glyphs before it draws a frame.
    const std::vector<std::shared_ptr<Texture2D>>& PageTextures() const { return pages; }
    size_t GlyphCount() const { return glyphs.size(); }
    // Glyphs placed on a page whose distance field is not drawn yet.
    size_t PendingGlyphs() const { return pending.size(); }
    // Draws the waiting glyphs of every font there is.
    static void DrawAllPending();

private:
    struct Face;
    Font();
    bool AddFace(const std::string& path, int index);
    // Places the glyph on a page and sets its metrics; its pixels wait in `pending`.
    bool Bake(int face, int glyphIndex, Glyph& out);
    bool Allocate(int w, int h, int& page, int& x, int& y);
    // A glyph placed on a page whose distance field is still to be drawn there.
    struct Pending {
        int face, glyphIndex;
        int x0, y0, x1, y1;  // the glyph's box at the high-resolution scale
        int page, px, py;    // where on the page
    };
    void DrawPending(const Pending& p);

    std::string name;
    std::vector<std::unique_ptr<Face>> faces;
    std::unordered_map<uint32_t, Glyph> glyphs;
    std::vector<std::shared_ptr<Texture2D>> pages;
    std::vector<Pending> pending;
    // Every font there is, for DrawAllPending (a plain list: fonts made before main or freed after
    // it need no other object alive).
    Font* previousFont = nullptr;
    Font* nextFont = nullptr;
    // Shelf packing of the newest page.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    float ascent = 0.8f, descent = -0.2f, lineGap = 0.0f;
    // Buffers of the baking, kept between glyphs.
    std::vector<uint8_t> scratch;
    std::vector<float> toInside, toOutside, edtF, edtD, edtZ;
    std::vector<int> edtV;
};

// Decodes one UTF-8 character at `i` and moves past it. Broken sequences give U+FFFD and move
// on by one byte, so bad text shows a replacement box instead of stopping.
uint32_t DecodeUtf8(std::string_view s, size_t& i);

}  // namespace vornak::engine
