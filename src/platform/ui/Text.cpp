/*
 * Turns a UTF-8 string into lines and glyph quads inside the rectangle, and from those into mesh
 * vertices. Setters that affect layout only mark it stale through Changed; Layout runs later, when
 * a getter or PrepareMesh finds the flag set or the rectangle resized. BreakLines does the line
 * splitting for both measuring and layout, so the two agree on where lines end. OnPopulateMesh
 * only copies the finished quads, so PrepareMesh has to run before it.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UIShaders.h"

namespace vornak::engine {

namespace {
const int OUTLINE_COLOR = Shader::PropertyToID("_OutlineColor");
const int OUTLINE_WIDTH = Shader::PropertyToID("_OutlineWidth");

// 0x3000 also lies inside the first IsWide range, so BreakLines tests for a space first. Line
// feeds are left out because callers treat them as forced breaks.
bool IsSpace(uint32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}
// Scripts written without spaces: a line may break before or after any of their characters.
bool IsWide(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}
}  // namespace

const std::shared_ptr<Material>& Text::DefaultTextMaterial() {
    // Built on the first call and then kept, so OwnMaterial can recognise the shared material by
    // comparing pointers.
    static std::shared_ptr<Material> m =
        std::make_shared<Material>(UIShaders::Get(UIShaders::TEXT, UIShaders::TEXT_FILE), "UI Text Default");
    return m;
}

Text::Text() {
    RaycastTarget = false;
}

const std::shared_ptr<Material>& Text::FallbackMaterial() const {
    return DefaultTextMaterial();
}

// A negative cached value means "measure again". Nothing is laid out here, so several setters in a
// row cost one layout.
void Text::Changed() {
    layoutDirty = true;
    preferredWidth = -1;
    preferredHeightWidth = -1;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetText(std::string_view value) {
    if (value == text) return;
    text.assign(value.data(), value.size());
    Changed();
}
void Text::SetFont(std::shared_ptr<Font> f) {
    if (f == font) return;
    font = std::move(f);
    Changed();
}
void Text::SetFontSize(float size) {
    // Clamped before the comparison, so a negative size on a text already at 0 counts as no
    // change.
    size = std::max(0.0f, size);
    if (size == fontSize) return;
    fontSize = size;
    Changed();
}
void Text::SetAlignment(TextAnchor a) {
    if (a == alignment) return;
    alignment = a;
    Changed();
}
void Text::SetLineSpacing(float s) {
    if (s == lineSpacing) return;
    lineSpacing = s;
    Changed();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    if (m == horizontalOverflow) return;
    horizontalOverflow = m;
    Changed();
}
void Text::SetVerticalOverflow(VerticalWrapMode m) {
    if (m == verticalOverflow) return;
    verticalOverflow = m;
    Changed();
}
void Text::SetBestFit(bool on, float minSize, float maxSize) {
    // The minimum is settled first because the maximum is then raised to it: 0.5 and 0 become 1
    // and 1.
    minSize = std::max(1.0f, minSize);
    maxSize = std::max(minSize, maxSize);
    if (on == bestFit && minSize == bestFitMin && maxSize == bestFitMax) return;
    bestFit = on;
    bestFitMin = minSize;
    bestFitMax = maxSize;
    Changed();
}

Color Text::OutlineColor() const {
    return GetFontMaterial()->GetColor(OUTLINE_COLOR);
}
float Text::OutlineWidth() const {
    return GetFontMaterial()->GetFloat(OUTLINE_WIDTH);
}

// Copies on first write, and only from the shared default, which other texts use too. Any other
// material is written in place.
Material& Text::OwnMaterial() {
    if (GetMaterial() == DefaultTextMaterial()) SetMaterial(Material::Copy(*DefaultTextMaterial()));
    return *GetMaterial();
}

void Text::SetOutlineColor(const Color& c) {
    OwnMaterial().SetColor(OUTLINE_COLOR, c);
}
void Text::SetOutlineWidth(float w) {
    OwnMaterial().SetFloat(OUTLINE_WIDTH, Mathf::Clamp01(w));
}

// Callers still test the result for null.
const std::shared_ptr<Font>& Text::UsedFont() const {
    return font ? font : Font::Default();
}

// Only the first page; OnPopulateMesh picks the page of each quad itself.
std::shared_ptr<Texture2D> Text::MainTexture() const {
    const auto& f = UsedFont();
    return f && !f->Pages().empty() ? f->Pages().front() : nullptr;
}

// preferredWidth survives because it is measured without wrapping; only the wrapped height depends
// on the rectangle.
void Text::OnRectTransformDimensionsChange() {
    layoutDirty = true;
    preferredHeightWidth = -1;
    SetVerticesDirty();
}

// Greedy: glyphs are added until the next one would pass maxWidth, then the line goes back to the
// last place it may break. With advances of 30 and a width of 100, "ab cd" reaches 90 after the
// space and 120 at "c", so the first line is "ab" with width 60 and the next starts at "c". Given
// a font, even an empty string yields one line, which callers rely on when they compute size() -
// 1.
float Text::BreakLines(std::string_view s, float size, float maxWidth, std::vector<Line>& out) {
    out.clear();
    const std::shared_ptr<Font>& f = UsedFont();
    if (!f) return 0;
    constexpr size_t NONE = static_cast<size_t>(-1);
    const size_t n = s.size();
    float widest = 0;
    size_t i = 0;
    for (;;) {
        const size_t start = i;
        // pen counts spaces, while visible stops at the last drawn glyph. breakVisible remembers
        // visible as it was at breakAt, so going back also restores the width.
        float pen = 0, visible = 0, breakVisible = 0;
        size_t breakAt = NONE, lineEnd = NONE, nextStart = NONE;
        int drawn = 0;
        bool hardBreak = false;
        const Font::Glyph* prev = nullptr;
        while (i < n) {
            const size_t at = i;
            const uint32_t c = DecodeUtf8(s, i);
            // A line feed at the very end still sets nextStart, so "a\n" gives two lines, the
            // second empty.
            if (c == '\n') {
                lineEnd = at;
                nextStart = i;
                hardBreak = true;
                break;
            }
            // Skipped without a glyph, so "\r\n" breaks just like "\n".
            if (c == '\r') continue;
            const Font::Glyph& g = f->GetGlyph(c);
            const float adv = g.advance * size + (prev ? f->Kerning(*prev, g) * size : 0.0f);
            // A space never wraps by itself, even past maxWidth; the next drawn glyph does.
            if (IsSpace(c)) {
                pen += adv;
                prev = &g;
                breakAt = i;  // after the space
                breakVisible = visible;
                continue;
            }
            // Needs a drawn glyph before it, or the break would leave an empty line.
            if (IsWide(c) && drawn > 0) {
                breakAt = at;  // before a wide character
                breakVisible = visible;
            }
            // The last condition lets the first glyph of a line stay however narrow the limit is.
            // Without it the line would end where it began and the loop would not advance. The
            // small tolerance absorbs float rounding.
            if (maxWidth > 0 && pen + adv > maxWidth + 0.001f && (drawn > 0 || breakAt != NONE)) {
                if (breakAt != NONE && breakAt > start) {
                    lineEnd = nextStart = breakAt;
                    visible = breakVisible;
                } else {
                    lineEnd = nextStart = at;  // one word wider than the line: cut it here
                }
                break;
            }
            pen += adv;
            visible = pen;
            prev = &g;
            ++drawn;
            if (IsWide(c)) {
                breakAt = i;  // after a wide character
                breakVisible = visible;
            }
        }
        // The string ran out. nextStart stays NONE, which ends the outer loop below.
        if (lineEnd == NONE) lineEnd = n;
        // Trailing spaces are neither drawn nor counted.
        size_t end = lineEnd;
        while (end > start && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
        Line line;
        line.start = start;
        line.end = end;
        line.width = visible;
        out.push_back(line);
        widest = std::max(widest, visible);
        if (nextStart == NONE) break;
        // Spaces that follow a line feed are kept, as indentation.
        i = nextStart;
        // A wrapped line does not start with the spaces it wrapped at.
        if (!hardBreak)
            while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    return widest;
}

// Works in scratchLines, so measuring during a best fit or between frames leaves the laid-out
// lines alone.
Vector2 Text::Measure(std::string_view s, float size, float maxWidth) {
    const std::shared_ptr<Font>& f = UsedFont();
    if (!f || s.empty()) return {0, 0};
    const float w = BreakLines(s, size, maxWidth, scratchLines);
    const float lineHeight = f->LineHeight() * size * lineSpacing;
    // Descent is negative, below the baseline. Three lines at size 10 with line height 1.2, ascent
    // 0.9 and descent -0.3 take 2 * 12 + 12 = 36.
    const float h =
        static_cast<float>(scratchLines.size() - 1) * lineHeight + (f->Ascent() - f->Descent()) * size;
    return {w, h};
}

float Text::PreferredWidth() {
    if (preferredWidth < 0) preferredWidth = Measure(text, fontSize, 0).x;
    return preferredWidth;
}

// The cache is keyed by the width it was measured at; 0 stands for no wrapping. It uses fontSize,
// not the size best fit chose.
float Text::PreferredHeight() {
    const RectTransform* rt = RectTransform::Find(GetGameObject());
    const float width = horizontalOverflow == HorizontalWrapMode::Wrap && rt ? rt->GetRect().width : 0.0f;
    if (preferredHeightWidth != width || preferredHeightWidth < 0) {
        preferredHeight = Measure(text, fontSize, width).y;
        preferredHeightWidth = width;
    }
    return preferredHeight;
}

void Text::EnsureLayout() {
    const RectTransform* rt = RectTransform::Find(GetGameObject());
    const Vector2 size = rt ? rt->GetRect().Size() : Vector2(0.0f);
    if (!layoutDirty && size == laidSize) return;
    Layout();
}

void Text::Layout() {
    ++layoutCount;
    layoutDirty = false;
    // Cleared before the early return below, so a text set to empty loses its old glyphs. clear()
    // keeps the capacity for the next layout.
    lines.clear();
    quads.clear();
    const RectTransform* rt = RectTransform::Find(GetGameObject());
    const Rect r = rt ? rt->GetRect() : Rect{};
    laidSize = r.Size();
    appliedSize = fontSize;
    const std::shared_ptr<Font>& f = UsedFont();
    if (!f || text.empty()) return;
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    // BreakLines reads 0 as no limit, so a rectangle without width gets a tiny positive limit and
    // still wraps.
    const float maxWidth = wrap ? std::max(r.width, 0.001f) : 0.0f;

    if (bestFit) {
        // The largest whole size in the range that fits the rectangle.
        int lo = static_cast<int>(std::ceil(bestFitMin)), hi = static_cast<int>(std::floor(bestFitMax));
        // Used when no size fits; the overflow modes then decide what shows. The search assumes
        // that a size above a failing one fails too. For 10 to 40 with 30 the largest that fits,
        // it tries 25, 33, 29, 31, 30.
        int best = lo;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const Vector2 m = Measure(text, static_cast<float>(mid), maxWidth);
            bool fits = m.y <= r.height + 0.01f && m.x <= r.width + 0.01f;
            // A single glyph wider than the rectangle breaks mid-word; that does not fit either.
            if (fits && wrap) {
                const Vector2 unwrapped{PreferredWordWidth(static_cast<float>(mid)), 0};
                fits = unwrapped.x <= r.width + 0.01f;
            }
            if (fits) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        appliedSize = static_cast<float>(best);
    }
    const float size = appliedSize;
    BreakLines(text, size, maxWidth, lines);

    const float lineHeight = f->LineHeight() * size * lineSpacing;
    const float ascent = f->Ascent() * size, descent = f->Descent() * size;
    const float total = static_cast<float>(lines.size() - 1) * lineHeight + (ascent - descent);
    const float vFrac = VerticalFractionFromTop(alignment);
    // y grows upwards. A 40 high block in a 100 high rectangle with fraction 0.5 starts 30 below
    // the top edge. A block taller than the rectangle makes the difference negative and sticks out
    // above by that share.
    const float top = r.YMax() - (r.height - total) * vFrac;
    float baseline = top - ascent;
    size_t kept = 0;
    for (Line& line : lines) {
        line.baseline = baseline;
        baseline -= lineHeight;
        // Truncation drops whole lines that would leave the rectangle at the bottom.
        if (verticalOverflow == VerticalWrapMode::Truncate && line.baseline + descent < r.YMin() - 0.01f)
            break;
        ++kept;
    }
    // Can be 0 when the rectangle is shorter than one line, and then nothing is drawn.
    lines.resize(kept);

    const float hFrac = HorizontalFraction(alignment);
    for (const Line& line : lines) {
        // line.width leaves out trailing spaces, so they do not shift centred or right-aligned
        // lines.
        float pen = r.x + (r.width - line.width) * hFrac;
        const Font::Glyph* prev = nullptr;
        size_t i = line.start;
        while (i < line.end) {
            const uint32_t c = DecodeUtf8(text, i);
            if (c == '\r' || c == '\n') continue;
            const Font::Glyph& g = f->GetGlyph(c);
            if (prev) pen += f->Kerning(*prev, g) * size;
            // A glyph without a page draws nothing but still moves the pen.
            if (g.page >= 0) {
                Quad q;
                q.min = {pen + g.boxMin.x * size, line.baseline + g.boxMin.y * size};
                q.max = {pen + g.boxMax.x * size, line.baseline + g.boxMax.y * size};
                q.uvMin = g.uvMin;
                q.uvMax = g.uvMax;
                q.page = g.page;
                quads.push_back(q);
            }
            pen += g.advance * size;
            prev = &g;
        }
    }
}

// Best fit needs this because BreakLines cuts a long word to the width, which would make a size
// look as if it fits. A wide character counts as a word of its own, since a line may break on
// either side of it.
float Text::PreferredWordWidth(float size) {
    // The widest word: what no wrapping can make narrower.
    const std::shared_ptr<Font>& f = UsedFont();
    if (!f) return 0;
    float widest = 0, word = 0;
    const Font::Glyph* prev = nullptr;
    size_t i = 0;
    while (i < text.size()) {
        const uint32_t c = DecodeUtf8(text, i);
        if (c == '\n' || IsSpace(c) || IsWide(c)) {
            const float w = IsWide(c) ? f->GetGlyph(c).advance * size : 0.0f;
            widest = std::max({widest, word, w});
            word = 0;
            prev = nullptr;
            continue;
        }
        const Font::Glyph& g = f->GetGlyph(c);
        if (prev) word += f->Kerning(*prev, g) * size;
        word += g.advance * size;
        prev = &g;
    }
    // The last word has no separator after it, so it is compared here.
    return std::max(widest, word);
}

float Text::AppliedFontSize() {
    EnsureLayout();
    return appliedSize;
}
// The reference shows new contents after the next layout, so do not hold iterators into it across
// changes.
const std::vector<Text::Line>& Text::Lines() {
    EnsureLayout();
    return lines;
}
const std::vector<Text::Quad>& Text::Quads() {
    EnsureLayout();
    return quads;
}

// Repeats the test of EnsureLayout because it must know whether a layout ran: new quads need the
// vertices rebuilt.
void Text::PrepareMesh() {
    const RectTransform* rt = RectTransform::Find(GetGameObject());
    const Vector2 size = rt ? rt->GetRect().Size() : Vector2(0.0f);
    if (layoutDirty || size != laidSize) {
        Layout();
        SetVerticesDirty();
    }
}

void Text::OnPopulateMesh(UIMesh& mesh) {
    const std::shared_ptr<Font>& f = UsedFont();
    if (!f) return;
    const Color white = Color::White();
    // At four vertices a quad, an empty mesh takes 16383 quads before the cut.
    for (const Quad& q : quads) {
        // 16-bit indices: a text this long is cut (no interface text comes near it).
        if (mesh.vertices.size() + 4 > 65535) break;
        mesh.UseTexture(f->Pages()[static_cast<size_t>(q.page)]);
        mesh.AddQuad(q.min, q.max, q.uvMin, q.uvMax, white);
    }
}

}  // namespace vornak::engine
