#pragma once
// Interface text: UTF-8, laid out in its rectangle with wrapping at spaces (and between wide
// characters), one of nine alignments, line spacing, an optional best fit that shrinks the size
// until the text fits, a colour, and an outline whose colour and width live on the font
// material ("_OutlineColor", "_OutlineWidth" of the Vornak/UIText shader), as skins expect.
//
// The layout runs when the text, a setting or the rectangle changed, never every frame, and
// reuses its buffers.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace vornak::engine {

enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };

class Text : public Graphic {
public:
    Text();

    const std::string& GetText() const { return text; }
    void SetText(std::string_view value);

    const std::shared_ptr<Font>& GetFont() const { return font; }
    // Null takes the default font.
    void SetFont(std::shared_ptr<Font> f);
    float FontSize() const { return fontSize; }
    void SetFontSize(float size);
    TextAnchor Alignment() const { return alignment; }
    void SetAlignment(TextAnchor a);
    float LineSpacing() const { return lineSpacing; }
    void SetLineSpacing(float s);
    HorizontalWrapMode HorizontalOverflow() const { return horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode VerticalOverflow() const { return verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);
    bool BestFit() const { return bestFit; }
    void SetBestFit(bool on, float minSize = 10.0f, float maxSize = 40.0f);
    float BestFitMinSize() const { return bestFitMin; }
    float BestFitMaxSize() const { return bestFitMax; }

    // The font material (shared between texts until one sets its own outline).
    const std::shared_ptr<Material>& GetFontMaterial() const { return GetMaterial(); }
    void SetFontMaterial(std::shared_ptr<Material> m) { SetMaterial(std::move(m)); }
    Color OutlineColor() const;
    // Writes the text's own copy of the font material (made on first use).
    void SetOutlineColor(const Color& c);
    // Fraction (0..1) of the distance field's reach; 0 draws no outline.
    float OutlineWidth() const;
    void SetOutlineWidth(float w);

    // Size the text would take on one line per paragraph (no wrapping), and its height when
    // wrapped to the rectangle's width.
    float PreferredWidth() override;
    float PreferredHeight() override;
    // Width and height of `s` at `size`, wrapped at `maxWidth` (no wrapping when <= 0).
    Vector2 Measure(std::string_view s, float size, float maxWidth);

    // After layout: the size used (best fit may shrink it), the lines and the glyph quads.
    struct Line {
        size_t start = 0, end = 0;  // byte range of the text
        float width = 0;
        float baseline = 0;  // y in local space
    };
    struct Quad {
        Vector2 min{0.0f}, max{0.0f}, uvMin{0.0f}, uvMax{0.0f};
        int page = 0;
    };
    float AppliedFontSize();
    const std::vector<Line>& Lines();
    const std::vector<Quad>& Quads();
    int LineCount() { return static_cast<int>(Lines().size()); }
    // Layouts run so far (for tests proving a layout is not redone every frame).
    uint64_t LayoutCount() const { return layoutCount; }

    std::shared_ptr<Texture2D> MainTexture() const override;
    void OnRectTransformDimensionsChange() override;

    // The shared default text material (Vornak/UIText).
    static const std::shared_ptr<Material>& DefaultTextMaterial();

protected:
    const std::shared_ptr<Material>& FallbackMaterial() const override;
    void PrepareMesh() override;
    void OnPopulateMesh(UIMesh& mesh) override;

private:
    void Changed();
    Material& OwnMaterial();
    const std::shared_ptr<Font>& UsedFont() const;
    float PreferredWordWidth(float size);
    void EnsureLayout();
    // Breaks `s` into lines at `size` within `maxWidth` (<= 0: no limit) into `out`; returns
    // the widest line.
    float BreakLines(std::string_view s, float size, float maxWidth, std::vector<Line>& out);
    void Layout();

    std::string text;
    std::shared_ptr<Font> font;
    float fontSize = 36.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    bool bestFit = false;
    float bestFitMin = 10.0f, bestFitMax = 40.0f;

    bool layoutDirty = true;
    float appliedSize = 36.0f;
    Vector2 laidSize{-1.0f};
    std::vector<Line> lines;
    std::vector<Line> scratchLines;
    std::vector<Quad> quads;
    uint64_t layoutCount = 0;
    float preferredWidth = -1;
    float preferredHeight = 0, preferredHeightWidth = -1;
};

}  // namespace vornak::engine
