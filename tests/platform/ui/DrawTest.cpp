// Drawing: batches, order, group alpha, cached buffers, no allocation in a warm frame, and
// pixels on the offscreen GL context.

#include <string>
#include <vector>

#include "platform/core/AllocCounter.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestSupport.h"

namespace vornak::engine::enginetest {
namespace {

// Takes the interface's draws as a real device would (it is not the null backend).
class UiRecorder : public RenderBackend {
public:
    // One recorded call. Material and texture are unowned pointers, kept for identity checks. The
    // vertices are copied so that tests can read them after the frame, whatever becomes of the
    // caller's array.
    struct Draw {
        const Material* material;
        const Texture2D* texture;
        std::vector<DynamicVertex> vertices;
        int indexCount;
    };
    bool IsNull() const override { return false; }
    // Both records cover one frame: after StepFrames(10) they describe only the tenth. With keep
    // off, the list is neither cleared nor filled.
    void BeginFrame(int, int) override {
        if (keep) draws.clear();
        count = 0;
    }
    void DrawDynamic(const DynamicVertex* v, int vc, const uint16_t*, int ic, const Material& m,
                     const PropertySheet* o) override {
        ++count;
        // Leaves before the vertex copy below, whose allocation would otherwise be counted against
        // the interface.
        if (!keep) return;
        static const int MAIN_TEX = Shader::PropertyToID("_MainTex");
        // The texture comes from the per-draw property sheet, not from the material. It is
        // recorded as null when there is no sheet or the sheet has no such entry.
        const PropertySheet::Value* t = o ? o->Find(MAIN_TEX) : nullptr;
        draws.push_back({&m, t ? t->texture.get() : nullptr, std::vector<DynamicVertex>(v, v + vc), ic});
    }
    std::vector<Draw> draws;
    int count = 0;
    bool keep = true;  // off: count only (allocation checks)
};

class UIDraw : public UIHarness {
protected:
    void SetUp() override {
        UIHarness::SetUp();
        RenderBackend::SetCurrent(&backend);
    }
    void TearDown() override {
        // Detached first, because the backend is a member of this fixture and the global pointer
        // must not outlive it.
        RenderBackend::SetCurrent(nullptr);
        UIHarness::TearDown();
    }
    UiRecorder backend;
};

TEST_F(UIDraw, RunsOfOneMaterialAndTextureBecomeOneDrawInHierarchyOrder) {
    if (!Font::Default()) GTEST_SKIP() << "no interface font installed";
    Image* a = MakeImage("A", nullptr, {0.5f, 0.5f}, {100, 100}, {-300, 0});
    Image* b = MakeImage("B", nullptr, {0.5f, 0.5f}, {100, 100}, {0, 0});
    b->SetColor(Color(1, 0, 0, 1));
    StepFrames(1);
    ASSERT_EQ(backend.draws.size(), 1u);
    // Four vertices per image: A has 0 to 3, B has 4 to 7. B is 100 units wide and centred at
    // pixel 270, and its left edge lies 25 pixels from there, so one unit is half a pixel.
    ASSERT_EQ(backend.draws[0].vertices.size(), 8u);
    // B's vertices come after A's, in screen pixels, in B's colour.
    EXPECT_NEAR(backend.draws[0].vertices[4].position.x, 270 - 25, 1e-3f);
    EXPECT_EQ(backend.draws[0].vertices[4].color, Color(1, 0, 0, 1));
    // Neither image was given a sprite, so both use the shared white texture, which lets them
    // merge.
    EXPECT_EQ(backend.draws[0].texture, Texture2D::White().get());

    // A text between them splits the run: image, text, image.
    Text* t = MakeRect("Label", nullptr, {0.5f, 0.5f}, {300, 100})->GetGameObject()->AddComponent<Text>();
    t->SetText("Hi");
    // The label was made last, so without this move A and B would still be neighbours and share a
    // draw. Now the order is A, label, B.
    b->GetTransform()->SetAsLastSibling();
    StepFrames(1);
    ASSERT_EQ(backend.draws.size(), 3u);
    EXPECT_EQ(backend.draws[1].material, Text::DefaultTextMaterial().get());
    EXPECT_EQ(backend.draws[1].texture, Font::Default()->Pages()[0].get());
    // Two letters, four vertices each.
    EXPECT_EQ(backend.draws[1].vertices.size(), 8u);
    EXPECT_EQ(backend.draws[2].vertices.size(), 4u);

    // Group alpha multiplies down; a group at zero alpha hides what is below it.
    auto* group = a->GetGameObject()->AddComponent<CanvasGroup>();
    group->Alpha = 0.5f;
    a->SetAlpha(0.8f);
    StepFrames(1);
    // 0.5 from the group times the image's own 0.8. The group sits on A's own object, so it also
    // applies to A itself.
    EXPECT_NEAR(backend.draws[0].vertices[0].color.a, 0.4f, 1e-5f);
    group->Alpha = 0;
    StepFrames(1);
    // A's draw is gone, which leaves the label and B. B is a sibling of A, not a child, so the
    // group does not reach it.
    ASSERT_EQ(backend.draws.size(), 2u);
    EXPECT_EQ(backend.draws[0].material, Text::DefaultTextMaterial().get());

    // A canvas of a higher order draws over this one, whatever was made first.
    Canvas* top = Make("Top")->AddComponent<Canvas>();
    top->SortingOrder = 1;
    Image* over = MakeImage("Over", top->GetTransform());
    over->SetColor(Color(0, 1, 0, 1));
    StepFrames(1);
    // Label, B and Over. B and Over are neighbours of the same kind, yet they stay separate draws
    // because they belong to different canvases.
    ASSERT_EQ(backend.draws.size(), 3u);
    EXPECT_EQ(backend.draws.back().vertices[0].color, Color(0, 1, 0, 1));
    top->SortingOrder = -1;
    StepFrames(1);
    EXPECT_EQ(backend.draws.front().vertices[0].color, Color(0, 1, 0, 1));
}

TEST_F(UIDraw, UnchangedFramesReuseTheirBuffersAndTextIsLaidOutOnce) {
    if (!Font::Default()) GTEST_SKIP() << "no interface font installed";
    CanvasSystem& cs = CanvasSystem::Of(*scene);
    Image* img = MakeImage("Img", nullptr);
    Text* t = MakeRect("Label", nullptr, {0.5f, 0.5f}, {300, 100})->GetGameObject()->AddComponent<Text>();
    t->SetText("Score 10");
    StepFrames(2);
    // Kept as a baseline, since the layouts made while settling don't matter, only the increase
    // from here on.
    const uint64_t layouts = t->LayoutCount();
    StepFrames(10);
    // This figure covers the last frame only, while the layout count below spans all ten.
    EXPECT_EQ(cs.LastFrame().rebuilds, 0);
    EXPECT_EQ(t->LayoutCount(), layouts);
    EXPECT_EQ(backend.count, 2);  // still drawn every frame
    img->SetColor(Color(0, 0, 1, 1));
    StepFrames(1);
    EXPECT_EQ(cs.LastFrame().rebuilds, 1);
    // A new colour on the image rebuilds vertices but must not lay the text out again.
    EXPECT_EQ(t->LayoutCount(), layouts);
    t->SetText("Score 11");
    StepFrames(1);
    EXPECT_EQ(t->LayoutCount(), layouts + 1);
    img->GetTransform()->SetLocalScale({2, 2, 1});  // a punch tween on a button
    StepFrames(1);
    EXPECT_EQ(cs.LastFrame().rebuilds, 1);
}

TEST_F(UIDraw, AWarmInterfaceAllocatesNothingPerFrame) {
    if (!Font::Default()) GTEST_SKIP() << "no interface font installed";
    if (!AllocCounter::Counting()) GTEST_SKIP() << "allocations are not counted in this build";
    // The recorder's own copies would show up as allocations.
    backend.keep = false;
    Image* bar = MakeImage("Bar", nullptr, {0.5f, 1}, {800, 40}, {0, -100});
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(Image::FillMethod::Horizontal);
    Image* timer = MakeImage("Timer", nullptr, {0.5f, 0.5f}, {200, 200}, {0, 300});
    timer->SetType(Image::Type::Filled);
    Text* score =
        MakeRect("Score", nullptr, {0.5f, 1}, {600, 120}, {0, -250})->GetGameObject()->AddComponent<Text>();
    score->SetAlignment(TextAnchor::MiddleCenter);
    score->SetOutlineColor(Color(0, 0, 0, 1));
    score->SetOutlineWidth(0.3f);
    Image* buttonImage = MakeImage("Button", nullptr, {0.5f, 0.5f}, {300, 120}, {0, -400});
    auto* button = buttonImage->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->OnClick.Add([&] { ++clicks; });
    auto* group = Root()->GetGameObject()->AddComponent<CanvasGroup>();

    // Built before counting starts, so the test's own strings add nothing. All have four
    // characters, which keeps the amount of text steady.
    std::vector<std::string> numbers;
    for (int i = 0; i < 100; ++i) numbers.push_back(std::to_string(1000 + i));
    int frame = 0;
    // The frame counter carries on between calls, so the second run continues the cycles instead
    // of starting them over.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i, ++frame) {
            bar->SetFillAmount(static_cast<float>(frame % 50) / 50.0f);
            timer->SetFillAmount(1.0f - static_cast<float>(frame % 40) / 40.0f);
            score->SetText(numbers[static_cast<size_t>(frame % 100)]);
            group->Alpha = 0.5f + 0.5f * static_cast<float>(frame % 2);
            buttonImage->GetTransform()->SetLocalScale(Vector3(1.0f + 0.01f * static_cast<float>(frame % 5)));
            // A touch goes down on frames 0, 10, 20 and so on and lifts five frames later, which
            // gives one tap on the button every ten frames.
            if (frame % 10 == 0) Input::InjectTouchDown({270, 280});
            if (frame % 10 == 5) Input::InjectTouchUp(0);
            StepFrames(1);
        }
    };
    // The longest cycle, the score text, is 100 frames, so 120 frames show each number at least
    // once.
    run(120);  // every glyph baked, every buffer at its size
    AllocScope scope;
    run(120);
    EXPECT_EQ(scope.Allocations(), 0u);
    // Both runs together make 240 frames and 24 taps. This shows that input handling was really
    // exercised while allocations were counted.
    EXPECT_GT(clicks, 10);
    // The count restarts each frame, so this proves that the last frame drew something. Without
    // it, zero allocations could mean an idle interface.
    EXPECT_GT(backend.count, 0);
}

// ---- pixels ----

class UIPixels : public GlRenderTest {
protected:
    void SetUp() override {
        GlRenderTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // again before going on.
        if (IsSkipped()) return;
        vornak::test::ResetEngine();
    }
    // With a zero size delta the rectangle is exactly the area between its anchors, given as
    // fractions of the canvas with y upwards.
    RectTransform* Rect(Scene& scene, Canvas* c, const Vector2& anchorMin, const Vector2& anchorMax) {
        GameObject* go = scene.CreateGameObject("Rect", c->GetTransform());
        RectTransform* rt = RectTransform::Get(go);
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetSizeDelta({0, 0});
        return rt;
    }
    // Counts the pixels within tol of a colour over the whole screen, so results depend on the
    // screen size.
    int Count(const std::vector<uint8_t>& px, const Color& c, float tol = 0.1f) {
        int n = 0;
        for (int y = 0; y < Screen::height; ++y)
            for (int x = 0; x < Screen::width; ++x) n += Near(At(px, x, y), c, tol) ? 1 : 0;
        return n;
    }
};

TEST_F(UIPixels, ImagesFillTheirRectanglesOverTheCameraAndFillAmountsCut) {
    Scene scene;
    MakeCamera(scene, Color::Black());
    Canvas* canvas = scene.CreateGameObject("Canvas")->AddComponent<Canvas>();
    Image* left = Rect(scene, canvas, {0, 0}, {0.5f, 1})->GetGameObject()->AddComponent<Image>();
    left->SetColor(Color::Red());
    Image* bottom = Rect(scene, canvas, {0.5f, 0}, {1, 0.25f})->GetGameObject()->AddComponent<Image>();
    bottom->SetColor(Color::Green());
    bottom->SetType(Image::Type::Filled);
    bottom->SetFillMethod(Image::FillMethod::Horizontal);
    // The rectangle spans the right half of the screen, so half a fill covers x from w/2 to 3w/4.
    // The probes below sit at 5w/8, inside it, and at w - 3, in the part cut away.
    bottom->SetFillAmount(0.5f);
    // Added last, so it draws over the red image. It keeps the default white.
    Image* veil = Rect(scene, canvas, {0, 0.75f}, {1, 1})->GetGameObject()->AddComponent<Image>();
    veil->GetGameObject()->AddComponent<CanvasGroup>()->Alpha = 0.5f;

    auto px = Draw(scene);
    const int w = Screen::width, h = Screen::height;  // rows from the top
    EXPECT_TRUE(Near(At(px, w / 4, h / 2), Color::Red()));
    EXPECT_TRUE(Near(At(px, 3 * w / 4, h / 2), Color::Black()));
    EXPECT_TRUE(Near(At(px, w / 2 + w / 8, h - 3), Color::Green()));
    EXPECT_TRUE(Near(At(px, w - 3, h - 3), Color::Black()));
    // Half-transparent white over red and over black.
    EXPECT_TRUE(Near(At(px, w / 4, 3), Color(1, 0.5f, 0.5f), 0.03f));
    EXPECT_TRUE(Near(At(px, 3 * w / 4, 3), Color(0.5f, 0.5f, 0.5f), 0.03f));
}

TEST_F(UIPixels, TextDrawsInItsColourWithAnOutlineWhenAsked) {
    if (!Font::Default()) GTEST_SKIP() << "no interface font installed";
    Scene scene;
    MakeCamera(scene, Color::Black());
    Canvas* canvas = scene.CreateGameObject("Canvas")->AddComponent<Canvas>();
    Text* text = Rect(scene, canvas, {0, 0}, {1, 1})->GetGameObject()->AddComponent<Text>();
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetFontSize(700);         // about 58 pixels on this small screen
    text->SetText("\xE2\x96\x88");  // a full block: solid in its box
    text->SetColor(Color::Green());
    auto px = Draw(scene);
    const int green = Count(px, Color::Green());
    EXPECT_GT(green, 300);
    // No outline appears until one is asked for.
    EXPECT_EQ(Count(px, Color::Blue()), 0);
    EXPECT_TRUE(Near(At(px, Screen::width / 2, Screen::height / 2), Color::Green()));

    text->SetOutlineColor(Color::Blue());
    text->SetOutlineWidth(1.0f);
    px = Draw(scene);
    // A wider tolerance than for the fill, so that blended edge pixels count too.
    EXPECT_GT(Count(px, Color::Blue(), 0.2f), 40);
    // The outline must surround the glyph, not eat into it: the green area may change by a fifth
    // at most.
    EXPECT_NEAR(Count(px, Color::Green()), green, green * 0.2f);
}

}  // namespace
}  // namespace vornak::engine::enginetest
