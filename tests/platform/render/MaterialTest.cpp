// Materials, shaders read from files, copies and property blocks.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace vornak::engine::enginetest {
namespace {

// Checks that a material takes its properties, starting values and draw state from its shader's
// text, that a shader which cannot be loaded or parsed yields an error and a log entry while the
// frame goes on, and that copies of materials and property blocks do not affect one another.
// Values set on a material or renderer are read straight back, and one test steps a scene to read
// the render system's frame statistics. Each test builds its own materials, so none depends on
// another having run.
TEST(RenderMaterial, PropertiesComeFromTheShaderFile) {
    struct Case {
        const char* shader;
        const char* property;
        bool has;
    };
    const Case cases[] = {
        {Shader::LIT, "_BaseColor", true},
        {Shader::LIT, "_EmissionColor", true},
        {Shader::LIT, "_Color", false},
        {Shader::UNLIT, "_Color", true},
        {Shader::UNLIT, "_BaseColor", false},
        {Shader::SPRITE_GRADIENT, "_BottomColor", true},
        {Shader::SPRITE_GRADIENT, "_TopColor", true},
        {Shader::PARTICLES, "_EmissionColor", true},
        {Shader::GRADIENT_BACKGROUND, "_Ramp", true},
        {Shader::GRADIENT_BACKGROUND_RADIAL, "_RadialScale", true},
    };
    for (const Case& c : cases) {
        auto m = Material::Create(c.shader);
        // The rows that expect false would also pass on a shader that never loaded, so a valid
        // shader is required before the property is looked up.
        ASSERT_TRUE(m->GetShader() && m->GetShader()->IsValid())
            << c.shader << ": " << m->GetShader()->Error();
        EXPECT_EQ(m->HasProperty(c.property), c.has) << c.shader << " " << c.property;
    }
    auto lit = Material::Create(Shader::LIT);
    // Nothing has been set on this material yet, so white and clear are its starting values.
    EXPECT_EQ(lit->GetColor("_BaseColor"), Color::White());
    EXPECT_EQ(lit->GetColor("_EmissionColor"), Color::Clear());
    EXPECT_FALSE(lit->IsTransparent());
    EXPECT_TRUE(Material::Create(Shader::SPRITE)->IsTransparent());
    // Set on a property the shader lacks: kept, but HasProperty still answers for the shader.
    lit->SetColor("_Color", Color::Red());
    EXPECT_FALSE(lit->HasProperty("_Color"));
    EXPECT_EQ(lit->GetColor("_Color"), Color::Red());
}

TEST(RenderMaterial, MissingOrBrokenShaderFilesAreReportedByPath) {
    Log::ClearRecent();
    const std::string missing = "/nonexistent/dir/nothing.glsl";
    auto s = Shader::Load("Test/Missing", missing);
    // A failed load still returns a shader object, which carries the error text, so callers must
    // ask IsValid() and not just test the pointer. Find() below differs: an unknown name gives
    // null.
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->IsValid());
    EXPECT_NE(s->Error().find(missing), std::string::npos);
    EXPECT_TRUE(Log::RecentContains(missing));
    Material m(s);
    EXPECT_FALSE(m.HasProperty("_Color"));

    // This source has a property line and a body but no #vertex section, and the error has to name
    // that directive.
    auto broken = Shader::FromSource("Test/Broken", "#property _X color 1 1 1 1\nvoid main() {}\n");
    EXPECT_FALSE(broken->IsValid());
    EXPECT_NE(broken->Error().find("#vertex"), std::string::npos);

    Log::ClearRecent();
    EXPECT_EQ(Shader::Find("Test/NoSuchShader"), nullptr);
    EXPECT_TRUE(Log::RecentContains("Test/NoSuchShader"));
    // A renderer with such a material is skipped, not a crash.
    Scene scene;
    MakeCamera(scene);
    GameObject* go = scene.CreateGameObject("Box");
    // Five units in front of the camera at the origin, so being out of view is not what keeps the
    // box from being drawn.
    go->GetTransform()->SetPosition({0, 0, 5});
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Box());
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(s));
    scene.Step(1.0f / 60.0f);
    EXPECT_EQ(scene.GetSystem<RenderSystem>().LastFrame().drawCalls, 0);
}

TEST(RenderMaterial, ShaderDirectivesAndPerInstanceProperties) {
    auto s = Shader::FromSource("Test/Directives",
                                "#property _A color 0.5 0.25 0 1 instance0\n"
                                "#property _B float 2\n"
                                "#property _T texture black\n"
                                "#queue transparent\n#blend additive\n#zwrite off\n#cull off\n"
                                "#vertex\nvoid main() {}\n#fragment\nvoid main() {}\n");
    ASSERT_TRUE(s->IsValid()) << s->Error();
    EXPECT_EQ(s->DefaultQueue(), RenderQueue::TRANSPARENT);
    EXPECT_EQ(s->DefaultBlend(), BlendMode::Additive);
    EXPECT_FALSE(s->DefaultZWrite());
    EXPECT_EQ(s->DefaultCull(), CullMode::Off);
    // The instance0 suffix puts _A in per-instance slot 0; no line names slot 1, so asking for it
    // gives null.
    ASSERT_NE(s->InstanceProperty(0), nullptr);
    EXPECT_EQ(s->InstanceProperty(0)->name, "_A");
    EXPECT_EQ(s->InstanceProperty(1), nullptr);
    Material m(s);
    EXPECT_EQ(m.GetColor("_A"), Color(0.5f, 0.25f, 0, 1));
    EXPECT_FLOAT_EQ(m.GetFloat("_B"), 2.0f);
    EXPECT_TRUE(m.IsTransparent());
    // Directive lines stay as blank lines, so compiler messages point at the file's own lines.
    EXPECT_EQ(std::count(s->VertexSource().begin(), s->VertexSource().end(), '\n'), 9);
}

TEST(RenderMaterial, CopiesAreIndependentAndRenderersCopyOnFirstAccess) {
    Scene scene;
    auto shared = Material::Create(Shader::LIT, "Tower");
    shared->SetColor("_BaseColor", Color::Red());
    auto copy = Material::Copy(*shared);
    EXPECT_NE(copy->GetInstanceID(), shared->GetInstanceID());
    EXPECT_EQ(copy->GetShader(), shared->GetShader());
    copy->SetColor("_BaseColor", Color::Blue());
    EXPECT_EQ(shared->GetColor("_BaseColor"), Color::Red());

    GameObject* a = scene.CreateGameObject("A");
    GameObject* b = scene.CreateGameObject("B");
    MeshRenderer* ra = a->AddComponent<MeshRenderer>();
    MeshRenderer* rb = b->AddComponent<MeshRenderer>();
    ra->SetSharedMaterial(shared);
    rb->SetSharedMaterial(shared);
    EXPECT_EQ(ra->SharedMaterial(), shared);
    // Material() makes the renderer its own copy and installs it, so from here SharedMaterial()
    // returns the copy as well, while rb still points at the original.
    auto own = ra->Material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(ra->Material(), own);  // made once
    EXPECT_EQ(ra->SharedMaterial(), own);
    own->SetColor("_BaseColor", Color::Green());
    EXPECT_EQ(shared->GetColor("_BaseColor"), Color::Red());
    EXPECT_EQ(rb->SharedMaterial(), shared);
    // Setting a shared material again drops the copy; the next access copies anew.
    ra->SetSharedMaterial(shared);
    // own is still held here, so the new copy cannot land at the old address and the pointer
    // comparison is reliable.
    EXPECT_NE(ra->Material(), own);
    EXPECT_EQ(ra->SharedMaterial()->GetColor("_BaseColor"), Color::Red());
    // No material at all: nothing to copy.
    EXPECT_EQ(scene.CreateGameObject("C")->AddComponent<MeshRenderer>()->Material(), nullptr);
}

TEST(RenderMaterial, PropertyBlocksAreCopiedInAndOut) {
    Scene scene;
    MeshRenderer* r = scene.CreateGameObject("R")->AddComponent<MeshRenderer>();
    EXPECT_FALSE(r->HasPropertyBlock());
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", Color::Red());
    block.SetFloat("_RimStrength", 0.5f);
    r->SetPropertyBlock(block);
    block.SetColor("_BaseColor", Color::Blue());  // the renderer keeps its own copy
    MaterialPropertyBlock out;
    // Filled beforehand to show that GetPropertyBlock() replaces the contents of its argument
    // instead of merging: _Other is gone afterwards.
    out.SetColor("_Other", Color::White());
    r->GetPropertyBlock(out);
    EXPECT_EQ(out.GetColor("_BaseColor"), Color::Red());
    EXPECT_FLOAT_EQ(out.GetFloat("_RimStrength"), 0.5f);
    EXPECT_FALSE(out.HasProperty("_Other"));
    // Setting an empty block is how a renderer's block is removed; it then reports having none.
    r->SetPropertyBlock(MaterialPropertyBlock{});
    EXPECT_FALSE(r->HasPropertyBlock());
}

}  // namespace
}  // namespace vornak::engine::enginetest
