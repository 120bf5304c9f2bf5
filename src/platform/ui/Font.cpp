/*
 * Reads faces with stb_truetype, decodes UTF-8 and turns glyphs into signed distance fields on
 * atlas pages. The work has two halves: GetGlyph picks a face and has Bake measure the glyph,
 * reserve a rectangle through Allocate and queue a Pending entry; later Pages, called directly or
 * through DrawAllPending, empties the queue with DrawPending. Both halves work out the rectangle
 * from the same box, scale and padding, so those formulas must change together. Fonts link
 * themselves into a global list, which is how DrawAllPending finds them.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/core/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace vornak::engine {

// One face of a font file, opened on demand. `loaded` says that opening was tried and `broken`
// that it failed, so `info` and `emScale` are usable when the first is set and the second is not.
// `info` points into the bytes of `data`, which must therefore be held as long as the face is
// used.
struct Font::Face {
    std::string path;
    int index = 0;
    bool loaded = false;
    bool broken = false;
    // The file's bytes, shared by every face read from the same file (a collection's faces,
    // and the same face in several fonts): the wide-coverage collection alone is ~20 MB.
    std::shared_ptr<const std::vector<unsigned char>> data;
    stbtt_fontinfo info{};
    float emScale = 0;  // font units to ems

    // The map holds weak references: it lets a new face share bytes that another face still holds,
    // but does not keep them alive. Once the last holder is gone, the next request reads the file
    // again. A missing, empty or partly read file gives null and is not entered in the map.
    static std::shared_ptr<const std::vector<unsigned char>> ReadShared(const std::string& path) {
        static std::map<std::string, std::weak_ptr<const std::vector<unsigned char>>> files;
        if (auto it = files.find(path); it != files.end())
            if (auto held = it->second.lock()) return held;
        auto bytes = std::make_shared<std::vector<unsigned char>>();
        // Opened at the end so that tellg gives the size; the seek back to 0 must come before the
        // read.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (in) {
            const std::streamoff size = in.tellg();
            if (size > 0) {
                bytes->resize(static_cast<size_t>(size));
                in.seekg(0);
                if (!in.read(reinterpret_cast<char*>(bytes->data()), size)) bytes->clear();
            }
        }
        if (bytes->empty()) return nullptr;
        files[path] = bytes;
        return bytes;
    }

    bool Load() {
        if (loaded) return !broken;
        // Set before the attempt, so that a bad file is read and reported once, not again for each
        // character looked up.
        loaded = true;
        data = ReadShared(path);
        // stb_truetype answers -1 for a face index the file does not have. Missing bytes are given
        // the same value, so one test covers both.
        const int offset = !data ? -1 : stbtt_GetFontOffsetForIndex(data->data(), index);
        if (offset < 0 || !stbtt_InitFont(&info, data->data(), offset)) {
            broken = true;
            data.reset();
            Log::Warningf("Font \"{}\" (face {}) cannot be read; its characters are not shown", path, index);
            return false;
        }
        // Mapping the em to one pixel gives 1 / units per em. In a face of 2048 units, an advance
        // of 1024 becomes 0.5 em.
        emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
        return true;
    }
};

// `i` must be less than the size, as the first byte is read unchecked. The lead byte gives the
// length and the top bits, and each following byte adds six. For E2 82 AC, `extra` is 2 and `cp`
// goes from 0x02 to 0x82 to 0x20AC, and `i` moves on by 3.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = 0;
    uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The last byte needed is at i + extra. A three-byte lead at index 0 of a two-byte string
    // gives 2 >= 2 and is refused before anything past the end is read.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = byte(i + static_cast<size_t>(k));
        // Following bytes must have the form 10xxxxxx. Stepping over the lead alone lets a good
        // character that starts at this byte be decoded next.
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are not characters.
    static constexpr uint32_t MIN[4] = {0, 0x80, 0x800, 0x10000};
    // MIN holds the smallest value that needs each length. C0 80 decodes to 0, below the 0x80 a
    // two-byte form must reach, and is refused.
    if (cp < MIN[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

namespace {
Font* firstFont = nullptr;
}

// New fonts go in at the head of the list. The list holds plain addresses, so the destructor has
// to unlink the font again.
Font::Font() : nextFont(firstFont) {
    if (firstFont) firstFont->previousFont = this;
    firstFont = this;
}

Font::~Font() {
    if (previousFont) previousFont->nextFont = nextFont;
    if (nextFont) nextFont->previousFont = previousFont;
    if (firstFont == this) firstFont = nextFont;
}

void Font::DrawAllPending() {
    for (Font* f = firstFont; f; f = f->nextFont)
        if (!f->pending.empty()) f->Pages();
}

bool Font::AddFace(const std::string& path, int index) {
    auto f = std::make_unique<Face>();
    f->path = path;
    // The first face added becomes the main one, and without it the font is of no use, so a
    // failure here ends the call.
    f->index = index;
    // The main face is read at once (its metrics set the line); fallbacks when first needed.
    if (faces.empty() && !f->Load()) return false;
    if (!faces.empty()) {
        // A fallback is checked for existence alone, with the overload that reports errors instead
        // of throwing. Whether it is a font shows at its first Load, and GetGlyph passes over it
        // if it is not.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            Log::Warningf("Fallback font \"{}\" does not exist", path);
            return false;
        }
    }
    if (faces.empty()) {
        // Line metrics come from the main face alone, so adding a fallback does not change the
        // line height.
        int a = 0, d = 0, g = 0;
        stbtt_GetFontVMetrics(&f->info, &a, &d, &g);
        ascent = static_cast<float>(a) * f->emScale;
        descent = static_cast<float>(d) * f->emScale;
        lineGap = static_cast<float>(g) * f->emScale;
    }
    faces.push_back(std::move(f));
    return true;
}

std::shared_ptr<Font> Font::Load(const std::string& path, int index) {
    // The constructor is private and out of reach of std::make_shared, hence the plain new.
    std::shared_ptr<Font> font(new Font());
    font->name = std::filesystem::path(path).stem().string();
    if (!font->AddFace(path, index)) return nullptr;
    return font;
}

bool Font::AddFallback(const std::string& path, int index) {
    return AddFace(path, index);
}

namespace {
const char* const MAIN_CANDIDATES[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};
const char* const WIDE_CANDIDATES[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJKjp-Regular.otf",
};
std::string FirstExisting(const char* const* list, size_t n) {
    std::error_code ec;
    for (size_t i = 0; i < n; ++i)
        if (std::filesystem::is_regular_file(list[i], ec)) return list[i];
    return {};
}
}  // namespace

const std::string& Font::WideCoveragePath() {
    // Searched once, in list order, and kept for the rest of the run. The path is empty when none
    // of the candidates exists.
    static const std::string path = FirstExisting(WIDE_CANDIDATES, std::size(WIDE_CANDIDATES));
    return path;
}

const std::shared_ptr<Font>& Font::Default() {
    // Built on the first call and kept, a null result included, so the warning is given once.
    static std::shared_ptr<Font> font = [] {
        const std::string main = FirstExisting(MAIN_CANDIDATES, std::size(MAIN_CANDIDATES));
        const std::string& wide = WideCoveragePath();
        std::shared_ptr<Font> f;
        if (!main.empty()) f = Load(main);
        if (f && !wide.empty()) f->AddFallback(wide, 0);
        // Without a usable main face the wide one takes its place and then also sets the line
        // metrics.
        if (!f && !wide.empty()) f = Load(wide, 0);
        if (!f)
            Log::Warning(
                "No interface font was found (install fonts-dejavu-core and fonts-noto-cjk); texts are "
                "laid out empty");
        return f;
    }();
    return font;
}

float Font::Kerning(const Glyph& a, const Glyph& b) const {
    // Glyph indices have a meaning within one face only, so a pair from two faces gets no kerning.
    if (a.face != b.face || a.face < 0 || a.face >= static_cast<int>(faces.size())) return 0;
    const Face& f = *faces[static_cast<size_t>(a.face)];
    if (!f.loaded || f.broken) return 0;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&f.info, a.glyphIndex, b.glyphIndex)) * f.emScale;
}

const Font::Glyph& Font::GetGlyph(uint32_t codepoint) {
    // Results are kept, missing characters included, so a fallback added later does not change a
    // character already looked up. References into an unordered_map survive later insertions, so
    // the returned glyph stays valid while the font lives.
    if (auto it = glyphs.find(codepoint); it != glyphs.end()) return it->second;
    Glyph g;
    for (size_t i = 0; i < faces.size(); ++i) {
        Face& f = *faces[i];
        if (!f.Load()) continue;
        const int gi = stbtt_FindGlyphIndex(&f.info, static_cast<int>(codepoint));
        // Glyph 0 is the face's missing-glyph entry, so it means that this face lacks the
        // character.
        if (gi == 0) continue;
        Bake(static_cast<int>(i), gi, g);
        break;
    }
    // Nobody has it: the main face's missing-glyph box.
    if (!g.valid && !faces.empty() && faces[0]->Load()) Bake(0, 0, g);
    // Set even when no face could be used. Such a glyph has no advance and page -1, and callers
    // can treat it like a space.
    g.valid = true;
    return glyphs.emplace(codepoint, g).first->second;
}

// Packs glyphs in shelves, left to right, with a new shelf starting above the tallest glyph of the
// last one. On a fresh page two glyphs of 30 by 40 land at (1, 1) and (32, 1), leaving shelfX at
// 62 and shelfHeight at 41. Once a new page is started, the space left on the old one is not used
// again. A glyph too large for an empty page gives false.
bool Font::Allocate(int w, int h, int& page, int& x, int& y) {
    // The free texel between neighbours keeps texture filtering from mixing their edges.
    constexpr int GUTTER = 1;
    if (w + GUTTER > PAGE_SIZE || h + GUTTER > PAGE_SIZE) return false;
    auto newPage = [&] {
        auto tex = std::make_shared<Texture2D>(PAGE_SIZE, PAGE_SIZE,
                                               name + " glyphs " + std::to_string(pages.size()));
        // Far outside every glyph: no coverage, white so that the vertex colour shows as is.
        tex->Fill(Color(1, 1, 1, 0));
        pages.push_back(std::move(tex));
        shelfX = shelfY = shelfHeight = 0;
    };
    if (pages.empty()) newPage();
    if (shelfX + w + GUTTER > PAGE_SIZE) {
        shelfY += shelfHeight;
        shelfX = 0;
        shelfHeight = 0;
    }
    if (shelfY + h + GUTTER > PAGE_SIZE) newPage();
    page = static_cast<int>(pages.size()) - 1;
    x = shelfX + GUTTER;
    y = shelfY + GUTTER;
    shelfX += w + GUTTER;
    shelfHeight = std::max(shelfHeight, h + GUTTER);
    return true;
}

namespace {

// Squared distances along one line (the lower envelope of parabolas); f holds 0 at the
// feature and a large value elsewhere.
void Distance1D(const float* f, int n, float* d, int* v, float* z) {
    // `v` lists the parabolas of the envelope by their position, and parabola k is the lowest from
    // z[k] to z[k + 1], so `z` needs n + 1 entries. For f = {0, large, large} the parabola at 0
    // stays lowest over the whole line and the result is 0, 1, 4.
    constexpr float INF = 1e20f;
    int k = 0;
    v[0] = 0;
    z[0] = -INF;
    z[1] = INF;
    for (int q = 1; q < n; ++q) {
        const float fq = f[q] + static_cast<float>(q) * static_cast<float>(q);
        float s = (fq - (f[v[k]] + static_cast<float>(v[k]) * static_cast<float>(v[k]))) /
                  static_cast<float>(2 * q - 2 * v[k]);
        // `s` is where the new parabola crosses the last one kept. If that lies at or before the
        // start of the last one's stretch, the last one is nowhere lowest and is dropped. The -INF
        // in z[0] ends the loop before k falls below 0.
        while (s <= z[k]) {
            --k;
            s = (fq - (f[v[k]] + static_cast<float>(v[k]) * static_cast<float>(v[k]))) /
                static_cast<float>(2 * q - 2 * v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = INF;
    }
    // The boundaries rise with k, so one forward sweep finds the parabola for each position.
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < static_cast<float>(q)) ++k;
        const float dq = static_cast<float>(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
}

// Squared distance of every pixel to the nearest pixel where `feature` is true.
void Distance2D(const std::vector<uint8_t>& mask, bool feature, int w, int h, std::vector<float>& out,
                std::vector<float>& f, std::vector<float>& d, std::vector<int>& v, std::vector<float>& z) {
    constexpr float INF = 1e20f;
    // The line buffers serve both passes, so the longer side sets their size.
    const int n = std::max(w, h);
    out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    f.resize(static_cast<size_t>(n));
    d.resize(static_cast<size_t>(n));
    v.resize(static_cast<size_t>(n));
    z.resize(static_cast<size_t>(n) + 1);
    for (size_t i = 0; i < out.size(); ++i) out[i] = (mask[i] != 0) == feature ? 0.0f : INF;
    // Columns first, then rows over their results, which adds up dx² + dy². For a single feature
    // pixel 3 columns and 4 rows away, the first pass leaves 16 in the feature's column and the
    // second gives 9 + 16 = 25.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[static_cast<size_t>(y)] = out[static_cast<size_t>(y * w + x)];
        Distance1D(f.data(), h, d.data(), v.data(), z.data());
        for (int y = 0; y < h; ++y) out[static_cast<size_t>(y * w + x)] = d[static_cast<size_t>(y)];
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) f[static_cast<size_t>(x)] = out[static_cast<size_t>(y * w + x)];
        Distance1D(f.data(), w, d.data(), v.data(), z.data());
        for (int x = 0; x < w; ++x) out[static_cast<size_t>(y * w + x)] = d[static_cast<size_t>(x)];
    }
}

}  // namespace

namespace {
// Glyphs are rasterised at four times the baked size (the distance field's source).
constexpr int OVER = 4;
}  // namespace

bool Font::Bake(int faceIndex, int glyphIndex, Glyph& out) {
    Face& f = *faces[static_cast<size_t>(faceIndex)];
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&f.info, glyphIndex, &adv, &lsb);
    out.valid = true;
    out.face = faceIndex;
    out.glyphIndex = glyphIndex;
    out.advance = static_cast<float>(adv) * f.emScale;
    // Stays -1 for an empty box or when no page can hold the glyph; the advance is set already, so
    // the pen still moves on.
    out.page = -1;
    const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(BAKE_SIZE * OVER));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&f.info, glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return true;  // nothing to draw (a space)

    // The glyph with the field's reach around it, in whole blocks of the high-resolution canvas.
    const int pad = SDF_PADDING * OVER;
    // Rounded up to whole blocks of OVER. With a padding of 6 * 4 = 24, a box 61 wide gives (61 +
    // 48 + 3) / 4 = 28 texels.
    const int outW = (x1 - x0 + 2 * pad + OVER - 1) / OVER, outH = (y1 - y0 + 2 * pad + OVER - 1) / OVER;
    int page = 0, px = 0, py = 0;
    if (!Allocate(outW, outH, page, px, py)) return true;
    pending.push_back({faceIndex, glyphIndex, x0, y0, x1, y1, page, px, py});
    const float inv = 1.0f / static_cast<float>(BAKE_SIZE);
    // Goes from high-resolution pixels to baked pixels to ems, so x0 = 8 gives (8 - 24) / 4 / 40 =
    // -0.1. The bitmap's y runs down and the em box's y runs up, hence the minus sign for `top`.
    const float left = static_cast<float>(x0 - pad) / static_cast<float>(OVER) * inv;
    const float top = -static_cast<float>(y0 - pad) / static_cast<float>(OVER) * inv;
    out.boxMin = {left, top - static_cast<float>(outH) * inv};
    out.boxMax = {left + static_cast<float>(outW) * inv, top};
    const float ip = 1.0f / static_cast<float>(PAGE_SIZE);
    out.uvMin = {static_cast<float>(px) * ip, static_cast<float>(py) * ip};
    out.uvMax = {static_cast<float>(px + outW) * ip, static_cast<float>(py + outH) * ip};
    out.page = page;
    return true;
}

const std::vector<std::shared_ptr<Texture2D>>& Font::Pages() {
    // Entries refer to faces and pages by index, which holds because both lists only grow.
    // Clearing the queue afterwards means each glyph is drawn once.
    for (const Pending& p : pending) DrawPending(p);
    pending.clear();
    return pages;
}

// The distance field is computed from a coverage bitmap rendered at four times the baked size,
// rather than from the outlines: the rasteriser copes with every outline kind (cubic ones of
// OpenType faces included), where distances taken from the curves show streaks on some faces.
void Font::DrawPending(const Pending& p) {
    Face& f = *faces[static_cast<size_t>(p.face)];
    const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(BAKE_SIZE * OVER));
    const int pad = SDF_PADDING * OVER;
    // The same sum as in Bake, which reserved exactly this many texels.
    const int outW = (p.x1 - p.x0 + 2 * pad + OVER - 1) / OVER,
              outH = (p.y1 - p.y0 + 2 * pad + OVER - 1) / OVER;
    const int w = outW * OVER, h = outH * OVER;
    std::vector<uint8_t>& coverage = scratch;
    coverage.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    // The glyph starts `pad` pixels in from the left and top of the zeroed canvas, and the stride
    // is the full width `w`. The empty border is where the outside distances are measured.
    stbtt_MakeGlyphBitmap(&f.info, coverage.data() + pad * w + pad, p.x1 - p.x0, p.y1 - p.y0, w, scale, scale,
                          p.glyphIndex);
    // Pixels at least about half covered count as inside, which leaves a plain 0 or 1 mask for the
    // distance passes.
    for (uint8_t& c : coverage) c = c >= 128 ? 1 : 0;
    Distance2D(coverage, true, w, h, toInside, edtF, edtD, edtV, edtZ);
    Distance2D(coverage, false, w, h, toOutside, edtF, edtD, edtV, edtZ);

    Texture2D& tex = *pages[static_cast<size_t>(p.page)];
    // The field's reach of 24 high-resolution pixels is spread over 128 steps, about 5.33 a pixel.
    const float toValue = 128.0f / static_cast<float>(SDF_PADDING * OVER);
    for (int j = 0; j < outH; ++j)
        for (int i = 0; i < outW; ++i) {
            // The block's mean signed distance stands for its centre.
            float sum = 0;
            for (int bj = 0; bj < OVER; ++bj)
                for (int bi = 0; bi < OVER; ++bi) {
                    const size_t k = static_cast<size_t>((j * OVER + bj) * w + i * OVER + bi);
                    // Distances run between pixel centres, but the edge lies halfway between an
                    // inside and an outside pixel, so half a pixel is taken off. Pixels on either
                    // side of a straight edge get +0.5 and -0.5; inside is positive.
                    sum += coverage[k] ? std::sqrt(toOutside[k]) - 0.5f : 0.5f - std::sqrt(toInside[k]);
                }
            const float d = sum / static_cast<float>(OVER * OVER);
            // The edge sits at 128: a mean distance of 12 gives 192, and -24 gives 0. Clamping
            // also takes in the huge distances of a mask with no inside pixels, which end up as 0.
            const float value = std::clamp(128.0f + d * toValue, 0.0f, 255.0f);
            // Bitmap rows run top-down; texture rows bottom-up.
            tex.SetPixel(p.px + i, p.py + (outH - 1 - j), Color(1, 1, 1, value / 255.0f));
        }
}

}  // namespace vornak::engine
