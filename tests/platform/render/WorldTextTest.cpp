// Text standing in the world: one quad per visible glyph, centred on its object, drawn with the
// world-text shader, and rebuilt only when what it shows changes.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Font.h"
#include "support/SceneHarness.h"

namespace vornak::engine {
namespace {

class WorldTextTest : public test::SceneHarness {};

TEST_F(WorldTextTest, GlyphQuadsCentredOnTheObject) {
    if (!Font::Default()) GTEST_SKIP() << "no interface font installed";
    WorldText* text = Make("Label")->AddComponent<WorldText>();
    text->SetCharacterSize(0.5f);
    text->SetText("12 3");
    MeshFilter* filter = text->GetGameObject()->GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    const Mesh& mesh = *filter->SharedMesh();
    // Three digits; the space draws nothing.
    EXPECT_EQ(mesh.VertexCount(), 12);
    EXPECT_EQ(mesh.Indices().size(), 18u);
    const Bounds& b = mesh.GetBounds();
    EXPECT_NEAR(b.center.x, 0.0f, 0.05f);
    EXPECT_GT(text->Size().x, 0.5f);
    ASSERT_NE(text->Renderer(), nullptr);
    EXPECT_TRUE(text->Renderer()->Enabled());
    ASSERT_FALSE(text->Renderer()->SharedMaterials().empty());
    EXPECT_EQ(text->Renderer()->SharedMaterials()[0]->GetShader()->Name(), Shader::WORLD_TEXT);

    // The same text again leaves the mesh alone; an empty one draws nothing.
    const uint64_t version = mesh.Version();
    text->SetText("12 3");
    EXPECT_EQ(mesh.Version(), version);
    text->SetText("");
    EXPECT_FALSE(text->Renderer()->Enabled());
}

// A world text draws from its font's pages as they stand: the glyphs it placed are drawn into
// them by the first frame that is drawn, before anything of it is; a headless frame draws none.
TEST_F(WorldTextTest, ItsGlyphsAreDrawnIntoThePageByTheNextFrameDrawn) {
    const std::shared_ptr<Font> font = Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    struct SeesPage : RenderBackend {
        const Font* font = nullptr;
        size_t pendingAtFirstDraw = 99;
        bool IsNull() const override { return false; }
        void BeginCamera(const CameraState&) override {
            if (pendingAtFirstDraw == 99) pendingAtFirstDraw = font->PendingGlyphs();
        }
    } backend;
    backend.font = font.get();
    GameObject* cam = Make("Camera");
    cam->AddComponent<Camera>();
    WorldText* text = Make("Label")->AddComponent<WorldText>();
    text->GetTransform()->SetPosition({0, 0, 5});
    text->SetFont(font);
    text->SetText("42");
    EXPECT_EQ(font->PendingGlyphs(), 2u);
    RenderBackend::SetCurrent(&RenderBackend::Headless());
    StepFrames(1);
    EXPECT_EQ(font->PendingGlyphs(), 2u) << "nobody looks at a headless frame";
    RenderBackend::SetCurrent(&backend);
    StepFrames(1);
    RenderBackend::SetCurrent(nullptr);
    EXPECT_EQ(backend.pendingAtFirstDraw, 0u);
    EXPECT_EQ(font->PendingGlyphs(), 0u);
    EXPECT_EQ(text->Renderer()->SharedMaterials()[0]->GetTexture("_MainTex"), font->PageTextures()[0]);
}

}  // namespace
}  // namespace vornak::engine
