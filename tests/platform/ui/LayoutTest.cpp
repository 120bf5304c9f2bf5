// Rectangles, canvas scaling, layout groups and fitters.

#include <cmath>

#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestSupport.h"

namespace vornak::engine::enginetest {
namespace {

using UILayout = UIHarness;

// Checks layout arithmetic against numbers worked out by hand, on small trees built with the
// harness. Layout() forces a pass, while StepFrames() is used where the canvas has to notice a
// change by itself. World corners are in screen pixels, half a canvas unit each way at 540 x 960.
// The group tests instead read rectangles in the parent's space, where the origin is the centre
// and y points up, so a row 100 tall has its top at 50.
TEST(CanvasScale, BlendsWidthAndHeightRatiosInLogSpace) {
    const Vector2 ref{1080, 1920};
    // For 1080 x 2400 the width ratio is 1 and the height ratio 1.25. Halfway in log space is the
    // root of their product, about 1.118, which the tolerance tells apart from the plain average
    // of 1.125.
    struct Case {
        int w, h;
        float match, expected;
    } cases[] = {
        {540, 960, 0.0f, 0.5f},
        {540, 960, 1.0f, 0.5f},
        {540, 960, 0.5f, 0.5f},
        {1080, 1920, 0.3f, 1.0f},
        {1080, 2400, 0.0f, 1.0f},
        {1080, 2400, 1.0f, 1.25f},
        {1080, 2400, 0.5f, std::sqrt(1.25f)},
        {1440, 1920, 0.5f, std::sqrt(4.0f / 3.0f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::ScaleFactorFor(ref, c.match, c.w, c.h), c.expected, 1e-4f)
            << c.w << "x" << c.h << " match " << c.match;
}

TEST_F(UILayout, CanvasCoversTheScreenInReferenceUnits) {
    Layout();
    RectTransform* rt = canvas->GetRectTransform();
    ExpectNear(rt->Size(), {1080, 1920});
    // Corner 0 is the bottom left and corner 2 the top right, so these two give the whole extent.
    Vector3 c[4];
    rt->GetWorldCorners(c);
    ExpectNear({c[0].x, c[0].y}, {0, 0});
    ExpectNear({c[2].x, c[2].y}, {540, 960});

    // A wider, shorter screen: the canvas follows it at the blended scale.
    Screen::width = 960;
    Screen::height = 540;
    StepFrames(1);
    // The ratios are 960 / 1080 and 540 / 1920; their product is 0.25 and its root 0.5, so the
    // canvas becomes 1920 x 1080 units.
    const float s = Canvas::ScaleFactorFor({1080, 1920}, 0.5f, 960, 540);
    ExpectNear(rt->Size(), {960 / s, 540 / s}, 1e-2f);
    rt->GetWorldCorners(c);
    ExpectNear({c[2].x, c[2].y}, {960, 540}, 1e-2f);
}

// The size is the anchors' span of the parent plus sizeDelta, and the position runs from the
// anchor to the pivot. In the second case the left edge is at 20 and the top at 1920 - 40 = 1880
// units, or 10 and 940 pixels. In the full stretch the width is 1080 - 100 = 980 units, which
// leaves 50 units, or 25 pixels, on each side.
TEST_F(UILayout, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, position;
        Vector2 worldMin, worldMax;  // screen pixels at 540 x 960 (half the canvas units)
    } cases[] = {
        // Centred 200 x 100 box.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {220, 455}, {320, 505}},
        // Top-left corner, pivot at its own top left, moved 20 right and 40 down.
        {{0, 1}, {0, 1}, {0, 1}, {200, 100}, {20, -40}, {10, 890}, {110, 940}},
        // Bottom-right, pivot bottom right.
        {{1, 0}, {1, 0}, {1, 0}, {100, 60}, {0, 0}, {490, 0}, {540, 30}},
        // Full stretch with 50 units of margin each side.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {0, 0}, {25, 25}, {515, 935}},
        // Stretched horizontally along the top, 150 tall.
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 150}, {0, 0}, {0, 885}, {540, 960}},
    };
    RectTransform* rt = MakeRect("Box", nullptr);
    for (const Case& c : cases) {
        // One box serves all the cases, so each round sets all four properties and nothing carries
        // over from the round before.
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.position);
        Layout();
        Vector3 w[4];
        rt->GetWorldCorners(w);
        ExpectNear({w[0].x, w[0].y}, c.worldMin, 1e-2f);
        ExpectNear({w[2].x, w[2].y}, c.worldMax, 1e-2f);
        Vector3 l[4];
        rt->GetLocalCorners(l);
        // Local corners are measured from the pivot: with pivot (0, 1) and size 200 x 100 the
        // bottom left is (0, -100).
        ExpectNear({l[0].x, l[0].y}, -c.pivot * rt->Size());
    }
}

TEST_F(UILayout, ChildrenOfAStretchedParentFollowItsResize) {
    RectTransform* panel = MakeRect("Panel", nullptr);
    panel->Stretch();
    // The badge's centre is 60 units in from the corner and its half size is 50, so its own corner
    // stays 10 units in: 5 pixels at scale 0.5.
    RectTransform* badge = MakeRect("Badge", panel->GetTransform(), {1, 1}, {100, 100}, {-60, -60});
    Layout();
    Vector3 w[4];
    badge->GetWorldCorners(w);
    ExpectNear({w[2].x, w[2].y}, {540 - 5, 960 - 5}, 1e-2f);
    Screen::width = 720;
    Screen::height = 1280;  // same aspect, larger scale
    StepFrames(1);
    badge->GetWorldCorners(w);
    // Width and height ratios are both 2/3 here, so the blend gives the same scale as the width
    // alone, and 10 units are about 6.67 pixels.
    const float s = 720.0f / 1080.0f;
    ExpectNear({w[2].x, w[2].y}, {720 - 10 * s, 1280 - 10 * s}, 1e-2f);
}

TEST_F(UILayout, AMovedTransformMovesTheAnchoredPosition) {
    RectTransform* rt = MakeRect("Box", nullptr, {0, 0}, {100, 100}, {50, 50});
    Layout();
    // A tween or shifter moves the Transform; the rectangle keeps that place through layouts.
    Transform* t = rt->GetTransform();
    t->SetLocalPosition(t->LocalPosition() + Vector3(30, -10, 0));
    // Read before any layout: the move must already show, as 50 + 30 and 50 - 10.
    ExpectNear(rt->AnchoredPosition(), {80, 40});
    // Marked dirty so that the next frame does lay the box out; a frame with nothing to do would
    // prove nothing about keeping the place.
    rt->MarkLayoutDirty();
    StepFrames(1);
    ExpectNear(rt->AnchoredPosition(), {80, 40});
    // The local position counts from the canvas's centre, and the anchor at its bottom left lies
    // at (-540, -960) from there.
    ExpectNear({t->LocalPosition().x, t->LocalPosition().y}, {-540 + 80, -960 + 40});
}

TEST_F(UILayout, LayoutRunsOnlyWhenSomethingChanged) {
    CanvasSystem& cs = CanvasSystem::Of(*scene);
    RectTransform* rt = MakeRect("Box", nullptr);
    // These frames use up the layouts owed to creating the objects, so the next one is idle.
    StepFrames(2);
    StepFrames(1);
    EXPECT_EQ(cs.LastFrame().layouts, 0);
    rt->SetSizeDelta({10, 10});
    StepFrames(1);
    EXPECT_EQ(cs.LastFrame().layouts, 1);
    StepFrames(1);
    EXPECT_EQ(cs.LastFrame().layouts, 0);
    // Reparenting and activation are noticed too.
    RectTransform* other = MakeRect("Other", nullptr);
    // Lays out the new object first, so that the count after the reparenting belongs to that
    // change alone.
    StepFrames(1);
    other->GetTransform()->SetParent(rt->GetTransform(), false);
    StepFrames(1);
    EXPECT_EQ(cs.LastFrame().layouts, 1);
    other->GetGameObject()->SetActive(false);
    StepFrames(1);
    EXPECT_EQ(cs.LastFrame().layouts, 1);
}

// ---- layout groups ----

class UILayoutGroups : public UIHarness {
protected:
    // Builds a column when `vertical` is true. It also points `group` at the new group, which the
    // tests then adjust, so a second call in one test would redirect it.
    RectTransform* Row(bool vertical, const Vector2& size) {
        RectTransform* rt = MakeRect("Group", nullptr, {0.5f, 0.5f}, size);
        if (vertical)
            group = rt->GetGameObject()->AddComponent<VerticalLayoutGroup>();
        else
            group = rt->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
        return rt;
    }
    // The 10 x 10 rectangle is a starting size, which a group that controls its children replaces
    // using the element's values.
    RectTransform* Child(RectTransform* parent, float prefW, float prefH, float flexW = -1,
                         float flexH = -1) {
        RectTransform* c = MakeRect("Child", parent->GetTransform(), {0.5f, 0.5f}, {10, 10});
        auto* e = c->GetGameObject()->AddComponent<LayoutElement>();
        e->PreferredWidth = prefW;
        e->PreferredHeight = prefH;
        e->FlexibleWidth = flexW;
        e->FlexibleHeight = flexH;
        return c;
    }
    // Rectangle of a child in its parent's local space.
    static Rect InParent(RectTransform* c) {
        // GetRect() is relative to the child's pivot and the local position is where that pivot
        // stands, so their sum is the rectangle in the parent's space. A child 200 wide with a
        // centred pivot at x = -90 starts at -190. Scale and rotation are not taken into account.
        const Rect r = c->GetRect();
        const Vector3 p = c->GetTransform()->LocalPosition();
        return {p.x + r.x, p.y + r.y, r.width, r.height};
    }
    HorizontalOrVerticalLayoutGroup* group = nullptr;
};

TEST_F(UILayoutGroups, HorizontalRowSharesSpareWidthAndFillsTheHeight) {
    RectTransform* row = Row(false, {400, 100});
    group->Padding = {10, 10, 5, 5};
    group->Spacing = 20;
    RectTransform* a = Child(row, 100, 40);
    RectTransform* b = Child(row, 60, 40);
    Layout();
    // 400 - 20 padding - 20 spacing = 360; preferred 160, 200 spare split by the forced flex 1:1.
    const Rect ra = InParent(a), rb = InParent(b);
    EXPECT_NEAR(ra.width, 200, 1e-3f);
    EXPECT_NEAR(rb.width, 160, 1e-3f);
    EXPECT_NEAR(ra.x, -200 + 10, 1e-3f);
    EXPECT_NEAR(rb.x, ra.XMax() + 20, 1e-3f);
    // The children prefer 40, but the row stretches them to its height less the padding, 100 - 5 -
    // 5.
    EXPECT_NEAR(ra.height, 90, 1e-3f);
    EXPECT_NEAR(ra.YMax(), 50 - 5, 1e-3f);
}

TEST_F(UILayoutGroups, AlignmentPlacesChildrenThatDoNotFill) {
    struct Case {
        TextAnchor alignment;
        float firstX, firstTop;
    } cases[] = {
        {TextAnchor::UpperLeft, -200, 50},
        {TextAnchor::MiddleCenter, -100, 20},
        {TextAnchor::LowerRight, 0, -10},
    };
    RectTransform* row = Row(false, {400, 100});
    // With forced expansion the children would fill the row and alignment would have nothing left
    // to place.
    group->ChildForceExpandWidth = group->ChildForceExpandHeight = false;
    RectTransform* a = Child(row, 120, 40);
    Child(row, 80, 60);
    for (const Case& c : cases) {
        group->ChildAlignment = c.alignment;
        group->MarkLayoutDirty();
        Layout();
        // The pair is 200 wide in 400, so the start moves by none, half or all of the spare 200:
        // -200, -100, 0. Vertically each child is placed by its own height; the first has 60 to
        // spare, so its top is at 50, 20 or -10.
        const Rect ra = InParent(a);
        EXPECT_NEAR(ra.x, c.firstX, 1e-3f) << static_cast<int>(c.alignment);
        EXPECT_NEAR(ra.YMax(), c.firstTop, 1e-3f) << static_cast<int>(c.alignment);
        EXPECT_NEAR(ra.width, 120, 1e-3f);
        EXPECT_NEAR(ra.height, 40, 1e-3f);
    }
}

TEST_F(UILayoutGroups, VerticalColumnStacksDownwardsAndKeepsUncontrolledSizes) {
    RectTransform* col = Row(true, {300, 500});
    group->Spacing = 10;
    // With control off, the group only positions the children and their own rectangle sizes count
    // as the space they take.
    group->ChildControlWidth = group->ChildControlHeight = false;
    group->ChildForceExpandWidth = group->ChildForceExpandHeight = false;
    group->ChildAlignment = TextAnchor::UpperCenter;
    RectTransform* a = MakeRect("A", col->GetTransform(), {0.5f, 0.5f}, {100, 50});
    RectTransform* b = MakeRect("B", col->GetTransform(), {0.5f, 0.5f}, {200, 80});
    Layout();
    const Rect ra = InParent(a), rb = InParent(b);
    ExpectNear(ra.Size(), {100, 50});
    ExpectNear(rb.Size(), {200, 80});
    EXPECT_NEAR(ra.YMax(), 250, 1e-3f);
    EXPECT_NEAR(rb.YMax(), 250 - 50 - 10, 1e-3f);
    EXPECT_NEAR(ra.Center().x, 0, 1e-3f);
    EXPECT_NEAR(rb.Center().x, 0, 1e-3f);
    // Inactive children and ignored ones take no room.
    b->GetGameObject()->SetActive(false);
    RectTransform* c = MakeRect("C", col->GetTransform(), {0.5f, 0.5f}, {50, 50});
    Layout();
    // The new child takes the hidden one's place at 190; had that one still counted, this top
    // would be 190 - 80 - 10 = 100.
    EXPECT_NEAR(InParent(c).YMax(), 250 - 50 - 10, 1e-3f);
}

TEST_F(UILayoutGroups, ShrinksTowardsMinimumWhenSpaceIsShort) {
    RectTransform* row = Row(false, {150, 50});
    group->ChildForceExpandWidth = false;
    RectTransform* a = Child(row, 100, 20);
    RectTransform* b = Child(row, 100, 20);
    // The row's 150 lies halfway from 100 to 200, so each child gets 50 + 0.5 x (100 - 50) = 75.
    a->GetGameObject()->GetComponent<LayoutElement>()->MinWidth = 50;
    b->GetGameObject()->GetComponent<LayoutElement>()->MinWidth = 50;
    Layout();
    // Halfway between the minimum total (100) and the preferred total (200).
    EXPECT_NEAR(InParent(a).width, 75, 1e-3f);
    EXPECT_NEAR(InParent(b).width, 75, 1e-3f);
    // The group reports its children's totals, whatever width the row itself has.
    EXPECT_NEAR(group->PreferredSize(Axis::Horizontal), 200, 1e-3f);
    EXPECT_NEAR(group->MinSize(Axis::Horizontal), 100, 1e-3f);
}

TEST_F(UILayoutGroups, FitterSizesAGroupToItsContent) {
    RectTransform* col = Row(true, {10, 10});
    group->Padding = {4, 4, 6, 6};
    group->Spacing = 2;
    group->ChildForceExpandHeight = false;
    auto* fitter = col->GetGameObject()->AddComponent<ContentSizeFitter>();
    fitter->HorizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->VerticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Child(col, 80, 30);
    Child(col, 120, 20);
    Layout();
    // Across the column the widest child counts, 120 + 4 + 4 = 128; along it the heights add up,
    // 30 + 20 + 2 + 6 + 6 = 64.
    ExpectNear(col->Size(), {128, 64});
    // Adding a child grows it at the next layout.
    Child(col, 50, 10);
    // A plain frame rather than Layout(), so adding the child must itself bring on the layout. It
    // adds 10 and one more gap of 2, while its width of 50 stays below the widest.
    StepFrames(1);
    ExpectNear(col->Size(), {128, 76});
}

TEST_F(UILayoutGroups, DerivedFitterClampsAfterTheBaseFitted) {
    // The widgets' fitter with bounds works through the size-change notification.
    struct Clamping : ContentSizeFitter {
        Vector2 max{250, 250};
        void OnRectTransformDimensionsChange() override {
            RectTransform* rt = GetRectTransform();
            const Vector2 s = rt->Size();
            // The strict comparison matters if setting a size sends this notification again: a
            // side already at its limit is left alone, so the calls come to an end.
            if (s.x > max.x) rt->SetSizeWithCurrentAnchors(Axis::Horizontal, max.x);
            if (s.y > max.y) rt->SetSizeWithCurrentAnchors(Axis::Vertical, max.y);
        }
    };
    RectTransform* box = MakeRect("Box", nullptr);
    auto* e = box->GetGameObject()->AddComponent<LayoutElement>();
    e->PreferredWidth = 300;
    e->PreferredHeight = 100;
    auto* f = box->GetGameObject()->AddComponent<Clamping>();
    f->HorizontalFit = f->VerticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Layout();
    // The base fits the box to 300 x 100 and the override then cuts the width to 250; the height
    // is under its limit and stays.
    ExpectNear(box->Size(), {250, 100});
}

TEST_F(UILayoutGroups, TextChildrenAskForTheirMeasuredSize) {
    RectTransform* col = Row(true, {400, 400});
    group->ChildForceExpandHeight = false;
    group->ChildControlWidth = true;
    RectTransform* label = MakeRect("Label", col->GetTransform());
    auto* text = label->GetGameObject()->AddComponent<Text>();
    // Measured heights need a font, so without one the test is skipped before anything is
    // measured.
    if (!Font::Default()) GTEST_SKIP() << "no font installed";
    text->SetFontSize(40);
    text->SetText("One\nTwo");
    Layout();
    const float h = InParent(label).height;
    EXPECT_NEAR(h, text->PreferredHeight(), 1e-3f);
    // A bound of 60 for text of size 40, so that the height has to account for the second line.
    EXPECT_GT(h, 40 * 1.5f);
    // Changing the text re-lays the group.
    text->SetText("One");
    StepFrames(1);
    // One line should take about half of what two did; three quarters leaves room for spacing that
    // does not halve exactly.
    EXPECT_LT(InParent(label).height, h * 0.75f);
}

}  // namespace
}  // namespace vornak::engine::enginetest
