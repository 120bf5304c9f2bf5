// Image fills and text layout: what the meshes and lines hold.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/Text.h"
#include "platform/ui/UITestSupport.h"

namespace vornak::engine::enginetest {
namespace {

// Reduces a mesh to numbers the tests can compare without knowing how it was split into triangles.
// The bounds start inverted, so the first vertex replaces both; a mesh with no vertices leaves
// them at 1e9 and -1e9 and the centroid at zero.
struct MeshFacts {
    float area = 0;
    Vector2 centroid{0.0f};
    Vector2 min{1e9f}, max{-1e9f};
};
// Area and centroid come from the indexed triangles, the bounds from the whole vertex list, so a
// vertex that no triangle uses still widens the bounds. Overlapping triangles are counted twice,
// which is why an exact area also speaks against overlaps.
MeshFacts Facts(const UIMesh& m) {
    MeshFacts f;
    Vector2 weighted{0.0f};
    // Adding 2 to i, rather than subtracting from the unsigned size, keeps the test valid for an
    // empty index list.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                      c = m.vertices[m.indices[i + 2]].position;
        // Half the cross product of two edges: corners (0,0), (4,0), (0,2) give |4*2 - 0*0| * 0.5
        // = 4. The absolute value makes winding irrelevant.
        const float area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        f.area += area;
        // A triangle's own centroid is the mean of its corners; weighting by area keeps thin
        // slivers from pulling the result as hard as large triangles.
        weighted += Vector2((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3) * area;
    }
    for (const DynamicVertex& v : m.vertices) {
        f.min = glm::min(f.min, Vector2(v.position.x, v.position.y));
        f.max = glm::max(f.max, Vector2(v.position.x, v.position.y));
    }
    // With no area there is nothing to divide by, so the centroid stays at the origin.
    if (f.area > 0) f.centroid = weighted / f.area;
    return f;
}

using UIImage = UIHarness;

TEST_F(UIImage, HorizontalAndVerticalFillsCutTheRectangleAndItsTexture) {
    Image* img = MakeImage("Bar", nullptr, {0.5f, 0.5f}, {200, 100});
    img->SetType(Image::Type::Filled);
    // Positions are measured from the rectangle's centre, so 200 by 100 spans -100..100 and
    // -50..50. Origin 0 fills from the left or bottom, 1 from the right or top. The first case
    // keeps 0.3 * 200 = 60 units, from -100 to -40, with u running from 0 to 0.3.
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        Vector2 min, max, uvMin, uvMax;
    } cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.3f, {-100, -50}, {-40, 50}, {0, 0}, {0.3f, 1}},
        {Image::FillMethod::Horizontal, 1, 0.25f, {50, -50}, {100, 50}, {0.75f, 0}, {1, 1}},
        {Image::FillMethod::Vertical, 0, 0.5f, {-100, -50}, {100, 0}, {0, 0}, {1, 0.5f}},
        {Image::FillMethod::Vertical, 1, 0.1f, {-100, 40}, {100, 50}, {0, 0.9f}, {1, 1}},
    };
    // The cases share one image, so each also checks that the setters replace the mesh left by the
    // case before.
    for (const Case& c : cases) {
        img->SetFillMethod(c.method);
        img->SetFillOrigin(c.origin);
        img->SetFillAmount(c.amount);
        const UIMesh& m = img->GetMesh();
        ASSERT_EQ(m.vertices.size(), 4u);
        const MeshFacts f = Facts(m);
        ExpectNear(f.min, c.min);
        ExpectNear(f.max, c.max);
        // Texture bounds are checked apart from positions: a fill that squeezed the whole texture
        // into the smaller rectangle would have the right shape but fail here.
        Vector2 uvMin{1e9f}, uvMax{-1e9f};
        for (const DynamicVertex& v : m.vertices) {
            uvMin = glm::min(uvMin, v.uv);
            uvMax = glm::max(uvMax, v.uv);
        }
        ExpectNear(uvMin, c.uvMin);
        ExpectNear(uvMax, c.uvMax);
    }
    // Amounts are kept within 0..1; nothing is drawn at 0, the whole rectangle at 1.
    img->SetFillAmount(-2);
    EXPECT_EQ(img->FillAmount(), 0.0f);
    EXPECT_TRUE(img->GetMesh().indices.empty());
    img->SetFillAmount(7);
    EXPECT_EQ(img->FillAmount(), 1.0f);
    EXPECT_NEAR(Facts(img->GetMesh()).area, 200 * 100, 1e-2f);
}

// Checks each sweep by its area and by the side its centroid leans to. Three quarters clockwise
// from the bottom leaves out only the bottom-right quadrant, so the centroid is about (-8.3, 8.3),
// matching signs {-1, 1}.
TEST_F(UIImage, RadialFillSweepsFromItsOriginInTheChosenDirection) {
    Image* img = MakeImage("Timer", nullptr, {0.5f, 0.5f}, {100, 100});
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Radial360);
    struct Case {
        int origin;
        bool clockwise;
        float amount;
        Vector2 centroidSign;  // which quadrant the filled part leans to (0: centred on that axis)
    } cases[] = {
        {0, true, 0.25f, {-1, -1}},  // from the bottom, clockwise: the bottom-left quarter
        {0, false, 0.25f, {1, -1}},  // counter-clockwise: bottom-right
        {2, true, 0.25f, {1, 1}},    // from the top, clockwise: top-right
        {1, true, 0.5f, {0, -1}},    // from the right, clockwise, half: the bottom half
        {3, false, 0.5f, {0, -1}},   // from the left, counter-clockwise: the bottom half
        {0, true, 0.125f, {-1, -1}}, {0, true, 0.75f, {-1, 1}},
    };
    for (const Case& c : cases) {
        img->SetFillOrigin(c.origin);
        img->SetFillClockwise(c.clockwise);
        img->SetFillAmount(c.amount);
        const MeshFacts f = Facts(img->GetMesh());
        // Sweeps ending on a corner or an edge middle cover exactly their share of the square.
        EXPECT_NEAR(f.area, 100 * 100 * c.amount, 1e-1f) << c.origin << " " << c.amount;
        for (int a = 0; a < 2; ++a) {
            if (c.centroidSign[a] == 0) {
                EXPECT_NEAR(f.centroid[a], 0, 1e-2f);
            } else {
                // Multiplying by the expected sign makes one comparison serve both sides; the
                // centroid must lie more than one unit off the axis.
                EXPECT_GT(f.centroid[a] * c.centroidSign[a], 1.0f) << c.origin << " axis " << a;
            }
        }
    }
    // A timer running down shrinks the filled area steadily.
    float last = 1e9f;
    // Continues with the last case's origin and direction. The comparison accepts equal areas and
    // a little rounding, so it catches growth but not a step that fails to shrink.
    for (float t = 1.0f; t > 0.0f; t -= 0.05f) {
        img->SetFillAmount(t);
        const float area = Facts(img->GetMesh()).area;
        EXPECT_LE(area, last + 1e-3f);
        last = area;
    }
}

TEST_F(UIImage, SlicedSpriteKeepsItsCornersAtAnySize) {
    Image* img = MakeImage("Panel", nullptr, {0.5f, 0.5f}, {300, 100});
    img->SetSprite("UI/Rounded");
    img->SetType(Image::Type::Sliced);
    // The corner positions and texture coordinates below are all worked out from this border, so
    // the test stops here if the sprite's differs.
    ASSERT_EQ(img->SliceBorder(), Vector4(24.0f));
    const UIMesh& m = img->GetMesh();
    // Nine patches with four vertices each; neighbours do not share vertices.
    ASSERT_EQ(m.vertices.size(), 9u * 4u);
    // The first quad is the bottom-left corner: 24 units and 24 texels of the 64-texel sprite.
    ExpectNear({m.vertices[0].position.x, m.vertices[0].position.y}, {-150, -50});
    // Vertex 2 is the corner diagonally opposite vertex 0: -150 + 24 = -126 and -50 + 24 = -26.
    ExpectNear({m.vertices[2].position.x, m.vertices[2].position.y}, {-126, -26});
    ExpectNear(m.vertices[2].uv, {24.0f / 64.0f, 24.0f / 64.0f});
    EXPECT_NEAR(Facts(m).area, 300 * 100, 1e-2f);
    // Smaller than its borders: they shrink together and the middle vanishes.
    img->GetRectTransform()->SetSizeDelta({30, 30});
    Layout();
    const UIMesh& small = img->GetMesh();
    // Two 24-unit borders need 48 units but only 30 are there, so only the four corner patches
    // remain, with four vertices each.
    EXPECT_EQ(small.vertices.size(), 4u * 4u);
    EXPECT_NEAR(Facts(small).area, 30 * 30, 1e-2f);
    // Twice the scale, twice the corner.
    img->GetRectTransform()->SetSizeDelta({300, 100});
    Layout();
    // The corner becomes 24 * 2 = 48 units, ending at -150 + 48 = -102 and -50 + 48 = -2. Top and
    // bottom together take 96 of the 100 units, so the shrinking above does not set in.
    img->SetSliceScale(2);
    ExpectNear({img->GetMesh().vertices[2].position.x, img->GetMesh().vertices[2].position.y}, {-102, -2});
}

// ---- text ----

TEST(Utf8, DecodesCharactersAndReplacesBrokenSequences) {
    // A broken sequence costs one byte and yields one U+FFFD, then decoding resumes at the next
    // byte. That is why the two-byte "\xE6\x97" gives two replacements, and why the x after a lone
    // \xE6 survives as 0x78.
    struct Case {
        std::string bytes;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"Ab", {0x41, 0x62}},
        {"\xC3\xA9", {0xE9}},
        {"\xE6\x97\xA5\xE6\x9C\xAC", {0x65E5, 0x672C}},
        {"\xF0\x9F\x98\x80!", {0x1F600, 0x21}},
        {"\x80z", {0xFFFD, 0x7A}},                               // stray continuation byte
        {"\xE6\x97", {0xFFFD, 0xFFFD}},                          // cut short at the end
        {"\xC0\x80", {0xFFFD, 0xFFFD}},                          // overlong zero
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // a surrogate half
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past the last plane
        {"\xE6x", {0xFFFD, 0x78}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        // DecodeUtf8 moves i forward itself. It must consume at least one byte even on bad input,
        // or this loop would never end.
        size_t i = 0;
        while (i < c.bytes.size()) got.push_back(DecodeUtf8(c.bytes, i));
        EXPECT_EQ(got, c.expected) << c.bytes;
    }
}

class UIText : public UIHarness {
protected:
    void SetUp() override {
        UIHarness::SetUp();
        // Skipping in SetUp also keeps the test body from running, so the tests can use
        // Font::Default() without checking it again.
        if (!Font::Default()) GTEST_SKIP() << "no interface font installed";
    }
    // The default size of 40 is the one the tests repeat when they call Measure or scale font
    // metrics; change them together.
    Text* MakeText(const std::string& s, const Vector2& size, float fontSize = 40) {
        Text* t = MakeRect("Text", nullptr, {0.5f, 0.5f}, size)->GetGameObject()->AddComponent<Text>();
        t->SetFontSize(fontSize);
        t->SetText(s);
        return t;
    }
    // A line holds offsets into the source text, with end exclusive. The index is not checked, so
    // callers confirm LineCount first.
    static std::string LineText(Text* t, int i) {
        const Text::Line& l = t->Lines()[static_cast<size_t>(i)];
        return t->GetText().substr(l.start, l.end - l.start);
    }
};

TEST_F(UIText, WrapsAtSpacesAndCutsWordsLongerThanTheLine) {
    Text* probe = MakeText("", {10, 10});
    const float fits = probe->Measure("aaa bbb", 40, 0).x;
    // Two spare units absorb rounding yet are far too few for another word, so the break has to
    // fall before "ccc".
    Text* t = MakeText("aaa bbb ccc", {fits + 2, 400});
    ASSERT_EQ(t->LineCount(), 2);
    EXPECT_EQ(LineText(t, 0), "aaa bbb");
    // The space at the break belongs to neither line, and the width check below shows it is not
    // counted either.
    EXPECT_EQ(LineText(t, 1), "ccc");
    EXPECT_NEAR(t->Lines()[0].width, fits, 1e-3f);

    // A word wider than the line breaks inside, and nothing is lost.
    const float four = probe->Measure("abcd", 40, 0).x;
    t->SetText("abcdefghijklmn");
    t->GetRectTransform()->SetSizeDelta({four + 1, 400});
    std::string joined;
    for (int i = 0; i < t->LineCount(); ++i) {
        EXPECT_LE(t->Lines()[static_cast<size_t>(i)].width, four + 1 + 1e-3f);
        joined += LineText(t, i);
    }
    EXPECT_EQ(joined, "abcdefghijklmn");
    // Only a lower bound, because letter widths differ: 14 letters at roughly four a line need
    // four lines.
    EXPECT_GE(t->LineCount(), 4);

    // Newlines always break, blank lines included; without wrapping only they do.
    t->SetText("one\n\ntwo three four five");
    // The rectangle is still only about four letters wide, so the long last line staying whole
    // shows that its width is now ignored.
    t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    ASSERT_EQ(t->LineCount(), 3);
    EXPECT_EQ(LineText(t, 1), "");
    EXPECT_EQ(LineText(t, 2), "two three four five");
}

TEST_F(UIText, WideScriptsComeFromTheFallbackAndBreakBetweenCharacters) {
    if (Font::WideCoveragePath().empty()) GTEST_SKIP() << "no wide-coverage font installed";
    Text* t = MakeText("日本語のテキスト", {10, 10});
    const Font::Glyph& g = Font::Default()->GetGlyph(0x65E5);
    // Face 0 is the font's own first face, so a higher number means the glyph came from another
    // one.
    EXPECT_GT(g.face, 0);
    EXPECT_GE(g.page, 0);
    const float one = t->Measure("日", 40, 0).x;
    t->GetRectTransform()->SetSizeDelta({one * 3 + 1, 400});
    // The text has no spaces, so the breaks can only fall between characters: 3 + 3 + 2.
    EXPECT_EQ(t->LineCount(), 3);  // 8 characters, 3 a line
    for (const Text::Line& l : t->Lines()) EXPECT_LE(l.width, one * 3 + 1 + 1e-3f);
    EXPECT_EQ(t->Quads().size(), 8u);
    // A character no face has still shows (as the missing-glyph box).
    t->SetText("\xEE\x80\x80");
    EXPECT_EQ(t->Quads().size(), 1u);
}

TEST_F(UIText, GlyphsLaidOutAreDrawnIntoTheirPageOnlyWhenThePageIsWanted) {
    const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The three must be separate fonts although the path is the same. If early and late were one
    // object, drawing late's pages would also empty early's pending count.
    const std::shared_ptr<Font> early = Font::Load(path), late = Font::Load(path), drawn = Font::Load(path);
    if (!early || !late || !drawn) GTEST_SKIP() << "DejaVu Sans is not installed";
    // The same glyphs asked for in the same order, one font's page wanted after each of them.
    const char* const letters = "Hag ";
    for (const char* c = letters; *c; ++c) {
        const Font::Glyph& g = late->GetGlyph(static_cast<uint32_t>(*c));
        const Font::Glyph& e = early->GetGlyph(static_cast<uint32_t>(*c));
        EXPECT_EQ(e.page, g.page) << *c;
        ExpectNear(e.uvMin, g.uvMin);
        ExpectNear(e.boxMax, g.boxMax);
        EXPECT_FLOAT_EQ(e.advance, g.advance);
        // Called for its side effect: asking for the pages draws whatever is pending, here after
        // each letter, while early lets its glyphs pile up.
        late->Pages();
    }
    EXPECT_EQ(late->PendingGlyphs(), 0u);
    EXPECT_EQ(early->PendingGlyphs(), 3u) << "the space has nothing to draw";
    // This call draws early's three glyphs, so the pending count has to be read before it.
    ASSERT_EQ(early->Pages().size(), 1u);
    EXPECT_EQ(early->PendingGlyphs(), 0u);
    EXPECT_TRUE(early->Pages()[0]->Pixels() == late->Pages()[0]->Pixels())
        << "the same field, whenever drawn";
    const std::vector<uint8_t>& px = late->Pages()[0]->Pixels();
    int inside = 0;
    // Steps through the fourth byte of each four-byte pixel. Without this count, two equally blank
    // pages would pass the comparison above.
    for (size_t i = 3; i < px.size(); i += 4) inside += px[i] > 150 ? 1 : 0;
    EXPECT_GT(inside, 100) << "the letters' insides are drawn";

    // Laying a text out places its glyphs; building its mesh draws them.
    Text* t = MakeText("Hello", {400, 100});
    t->SetFont(drawn);
    EXPECT_EQ(t->Quads().size(), 5u);
    // Five quads but four distinct glyphs, since the l is placed once and used twice.
    EXPECT_EQ(drawn->PendingGlyphs(), 4u);
    t->GetMesh();
    EXPECT_EQ(drawn->PendingGlyphs(), 0u);
}

TEST_F(UIText, NineAlignmentsPlaceTheLinesInTheRectangle) {
    const Vector2 size{600, 300};
    Text* t = MakeText("Hello", size);
    const Font& f = *Font::Default();
    const float asc = f.Ascent() * 40, desc = f.Descent() * 40;
    for (int a = 0; a < 9; ++a) {
        // Relies on TextAnchor being numbered row by row from the top, left to right in each: a /
        // 3 is the row and a % 3 the column.
        t->SetAlignment(static_cast<TextAnchor>(a));
        ASSERT_EQ(t->LineCount(), 1);
        const float baseline = t->Lines()[0].baseline;
        // Descent is negative, so the text is asc - desc tall. With asc 36 and desc -8 the
        // baselines are 114 at the top, 22 - 36 = -14 in the middle and -142 at the bottom.
        const float expectedBaseline[3] = {150 - asc, (asc - desc) / 2 - asc, -150 - desc};
        EXPECT_NEAR(baseline, expectedBaseline[a / 3], 1e-3f) << a;
        float lo = 1e9f, hi = -1e9f;
        for (const Text::Quad& q : t->Quads()) {
            lo = std::min(lo, q.min.x);
            hi = std::max(hi, q.max.x);
        }
        // Glyph boxes carry the distance field's margin; allow for it and the side bearings.
        const float slack = 40.0f * 0.3f;
        const int col = a % 3;
        if (col == 0) {
            EXPECT_NEAR(lo, -300, slack) << a;
        } else if (col == 1) {
            EXPECT_NEAR((lo + hi) / 2, 0, slack) << a;
        } else {
            EXPECT_NEAR(hi, 300, slack) << a;
        }
    }
}

TEST_F(UIText, MeasurementScalesWithSizeAndBestFitShrinksToFit) {
    Text* t = MakeText("Best: 42", {2000, 2000}, 20);
    const float w20 = t->PreferredWidth();
    t->SetFontSize(40);
    EXPECT_NEAR(t->PreferredWidth(), w20 * 2, w20 * 0.02f);
    const float lineHeight = Font::Default()->LineHeight() * 40;
    t->SetText("a\nb\nc");
    // Three lines take two line steps plus one ascent-to-descent extent, not three full line
    // heights.
    EXPECT_NEAR(t->PreferredHeight(),
                2 * lineHeight + (Font::Default()->Ascent() - Font::Default()->Descent()) * 40, 1e-3f);

    t->SetText("99% COMPLETED, a longer line of text");
    t->GetRectTransform()->SetSizeDelta({300, 100});
    t->SetBestFit(true, 10, 80);
    const float applied = t->AppliedFontSize();
    EXPECT_GE(applied, 10);
    // Staying below the maximum matters for the last check: at the cap, the next size up might fit
    // as well.
    EXPECT_LT(applied, 80);
    const Vector2 m = t->Measure(t->GetText(), applied, 300);
    EXPECT_LE(m.y, 100 + 0.01f);
    // One unit larger overflows the height, so the chosen size is not merely small enough but
    // close to the largest that fits.
    EXPECT_GT(t->Measure(t->GetText(), applied + 1, 300).y, 100);
}

TEST_F(UIText, TruncationDropsLinesBelowTheRectangle) {
    const float lineHeight = Font::Default()->LineHeight() * 40;
    Text* t = MakeText("1\n2\n3\n4\n5", {300, lineHeight * 2.2f});
    // Without truncation all five lines are kept, though the rectangle is only 2.2 line heights
    // tall.
    EXPECT_EQ(t->LineCount(), 5);
    t->SetVerticalOverflow(VerticalWrapMode::Truncate);
    EXPECT_EQ(t->LineCount(), 2);
}

TEST_F(UIText, OutlineLivesOnItsOwnCopyOfTheFontMaterial) {
    Text* a = MakeText("A", {100, 100});
    Text* b = MakeText("B", {100, 100});
    EXPECT_EQ(a->GetFontMaterial(), b->GetFontMaterial());
    EXPECT_TRUE(a->GetFontMaterial()->HasProperty("_OutlineColor"));
    a->SetOutlineColor(Color(1, 0, 0, 1));
    a->SetOutlineWidth(0.5f);
    // Setting the outline moved this text off the shared material; had it written to that
    // material, the other text would have turned red too.
    EXPECT_NE(a->GetFontMaterial(), b->GetFontMaterial());
    EXPECT_EQ(a->OutlineColor(), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(a->OutlineWidth(), 0.5f);
    EXPECT_EQ(b->OutlineColor(), Color(0, 0, 0, 1));
    // A skin hands a shared material to several texts.
    auto shared = Material::Copy(*Text::DefaultTextMaterial());
    shared->SetColor("_OutlineColor", Color(0, 0, 1, 1));
    a->SetFontMaterial(shared);
    b->SetFontMaterial(shared);
    EXPECT_EQ(b->OutlineColor(), Color(0, 0, 1, 1));
}

}  // namespace
}  // namespace vornak::engine::enginetest
