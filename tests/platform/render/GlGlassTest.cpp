// See-through tower parts on the GLES3 backend: one pane of glass per ring, not a stack of faint
// layers, and offscreen frames that do not pile up in the driver.

#include <cstdio>
#include <cstring>

#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GradientBackground.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/Renderer.h"

namespace vornak::engine::enginetest {
namespace {

std::shared_ptr<Material> Glass(const Color& c) {
    auto m = Material::Create(Shader::LIT, "Glass");
    m->SetColor("_BaseColor", c);
    m->SetTransparent(true);
    return m;
}

using GlGlass = GlRenderTest;

TEST_F(GlGlass, OnlyTheNearestGlassFaceBlendsAndItStaysReadable) {
    RenderSettings::ambientLight = Color::White();
    auto draw = [&](bool prepass) {
        Scene scene;
        MakeCamera(scene);
        AddBox(scene, {0, 0, 10}, Material::Create(Shader::UNLIT), {6, 6, 0.1f})
            ->SharedMaterial()
            ->SetColor("_Color", Color::Blue());
        // Far red glass, then near green glass, in one material as the tower's slices share one.
        auto glass = Glass(Color(1, 1, 1, 0.2f));
        glass->DepthPrepass = prepass;
        MaterialPropertyBlock red, green;
        red.SetColor("_BaseColor", Color(1, 0, 0, 0.2f));
        green.SetColor("_BaseColor", Color(0, 1, 0, 0.2f));
        AddBox(scene, {0, 0, 6}, glass, {2, 2, 0.2f})->SetPropertyBlock(red);
        AddBox(scene, {0, 0, 4}, glass, {2, 2, 0.2f})->SetPropertyBlock(green);
        return At(Draw(scene), Screen::width / 2, Screen::height / 2);
    };
    const Color layered = draw(false);
    const Color pane = draw(true);
    EXPECT_GT(layered.r, 0.1f) << "without the pre-pass the far pane shows through the near one";
    EXPECT_LT(pane.r, 0.02f);
    // The near pane covers well over its 0.2 alpha: at 0.2 the blue behind would keep 0.8.
    EXPECT_GT(pane.g, 0.25f);
    EXPECT_LT(pane.b, 0.65f);
    // Opaque lit surfaces (obstacles, alpha 1) are drawn as before, whatever the pre-pass.
    Scene scene;
    MakeCamera(scene);
    auto solid = Material::Create(Shader::LIT);
    solid->SetColor("_BaseColor", Color(0.5f, 0.5f, 0.5f, 1));
    AddBox(scene, {0, 0, 5}, solid, {2, 2, 0.2f});
    EXPECT_TRUE(Near(At(Draw(scene), Screen::width / 2, Screen::height / 2), Color(0.5f, 0.5f, 0.5f), 0.03f));
}

TEST_F(GlGlass, ThePrepassDrawsInBatchesAndLeavesColourWritesOn) {
    Scene scene;
    Camera* cam = MakeCamera(scene);
    cam->GetTransform()->SetPosition({0, 2, -14});
    auto slice = Mesh::AnnularSector(0.5f, 2.0f, 0, 36, 0.3f, 4);
    auto glass = Glass(Color(0.3f, 0.8f, 0.9f, 0.2f));
    for (int r = 0; r < 20; ++r)
        for (int s = 0; s < 10; ++s) {
            GameObject* go = scene.CreateGameObject("Slice");
            go->GetTransform()->SetPosition({0, -0.4f * static_cast<float>(r), 0});
            go->GetTransform()->SetRotation(Quat::Euler(0, 36.0f * static_cast<float>(s), 0));
            go->AddComponent<MeshFilter>()->SetSharedMesh(slice);
            go->AddComponent<MeshRenderer>()->SetSharedMaterial(glass);
        }
    Draw(scene);
    // One depth-only run and one blended run of the same slices.
    EXPECT_EQ(scene.GetSystem<RenderSystem>().LastFrame().drawCalls, 2);
    // The next frame clears to its background colour: colour writes were switched back on.
    cam->BackgroundColor = Color::Red();
    glass->SetColor("_BaseColor", Color(0, 0, 0, 0));
    for (auto* r : scene.GetSystem<RenderSystem>().Renderers()) r->GetGameObject()->SetActive(false);
    EXPECT_TRUE(Near(At(Draw(scene), 2, 2), Color::Red()));
}

TEST_F(GlGlass, TheBackgroundFillsAroundTheOpaqueSceneAndGlassShowsItThrough) {
    Scene scene;
    Camera* cam = MakeCamera(scene);
    auto* bg = cam->GetGameObject()->AddComponent<GradientBackground>();
    bg->Gradient = Gradient::TwoColor(Color::Red(), Color::Red());
    bg->UpdateMaterial();
    auto solid = Material::Create(Shader::UNLIT);
    solid->SetColor("_Color", Color::Green());
    AddBox(scene, {0, -1.2f, 5}, solid, {1, 1, 0.2f});
    RenderSettings::ambientLight = Color::White();
    AddBox(scene, {0, 1.2f, 5}, Glass(Color(0, 0, 1, 0.2f)), {1, 1, 0.2f});
    const auto px = Draw(scene);
    const Camera* main = Camera::Main();
    auto pixelOf = [&](const Vector3& w) {
        const Vector3 s = main->WorldToScreenPoint(w);
        return At(px, static_cast<int>(s.x), Screen::height - 1 - static_cast<int>(s.y));
    };
    EXPECT_TRUE(Near(pixelOf({0, -1.2f, 5}), Color::Green()));
    EXPECT_TRUE(Near(At(px, 1, 1), Color::Red()));
    const Color through = pixelOf({0, 1.2f, 5});
    EXPECT_GT(through.r, 0.2f) << "the background shows through the glass";
    EXPECT_GT(through.b, 0.2f);
}

long ResidentKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atol(line + 6);
    std::fclose(f);
    return kb;
}

TEST_F(GlGlass, OffscreenFramesDoNotPileUpInTheDriver) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer holds freed memory back, so the resident size grows anyway";
#endif
    if (ResidentKb() < 0) GTEST_SKIP() << "no /proc on this machine";
    Scene scene;
    Camera* cam = MakeCamera(scene);
    cam->GetTransform()->SetPosition({0, 2, -14});
    auto slice = Mesh::AnnularSector(0.5f, 2.0f, 0, 36, 0.3f, 6);
    auto solid = Material::Create(Shader::LIT);
    for (int r = 0; r < 40; ++r)
        for (int s = 0; s < 10; ++s) {
            GameObject* go = scene.CreateGameObject("Slice");
            go->GetTransform()->SetPosition({0, -0.4f * static_cast<float>(r), 0});
            go->GetTransform()->SetRotation(Quat::Euler(0, 36.0f * static_cast<float>(s), 0));
            go->AddComponent<MeshFilter>()->SetSharedMesh(slice);
            go->AddComponent<MeshRenderer>()->SetSharedMaterial(s % 2 ? solid : Glass(Color(0, 1, 1, 0.2f)));
        }
    // Frames as a window runs them: drawn and presented, never read back.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            scene.Step(1.0f / 60.0f);
            host->Present();
        }
    };
    frames(30);
    const long before = ResidentKb();
    frames(300);
    const long grown = ResidentKb() - before;
    // Without a flush each frame, these frames kept tens of megabytes alive in the driver.
    EXPECT_LT(grown, 8 * 1024) << grown << " kB more after 300 frames";
}

}  // namespace
}  // namespace vornak::engine::enginetest
