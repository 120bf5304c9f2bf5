// Text standing in the world: one quad per visible glyph, centred on its object, drawn with the
// world-text shader, and rebuilt only when what it shows changes.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Mesh.h"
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

}  // namespace
}  // namespace vornak::engine
