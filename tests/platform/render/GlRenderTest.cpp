// Pixels drawn by the GLES3 backend into the offscreen window.

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>

#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GradientBackground.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace vornak::engine::enginetest {
namespace {

// Renders small scenes through the GLES3 backend and compares single pixels with colours worked
// out by hand. A test builds a scene with a camera, Draw returns the finished frame, At picks a
// pixel and Near compares it within a tolerance. Rows of the frame count from the top, while
// WorldToScreenPoint measures y from the bottom, so lookups flip it with height - 1 - y. Most
// scenes use unlit materials, whose colour reaches the frame without any light. The last tests
// cover batching, an overlay in pixel units and a screenshot file.
std::shared_ptr<Material> Unlit(const Color& c, bool transparent = false) {
    auto m = Material::Create(transparent ? Shader::UNLIT_TRANSPARENT : Shader::UNLIT);
    m->SetColor("_Color", c);
    return m;
}

using GlRender = GlRenderTest;

TEST_F(GlRender, ContextIsEs3AndClearColourFillsTheFrame) {
    auto* gl = dynamic_cast<GlBackend*>(&host->Backend());
    // Stops the test here when another backend is in use, as gl is dereferenced next.
    ASSERT_NE(gl, nullptr);
    EXPECT_NE(gl->Version().find("OpenGL ES 3"), std::string::npos) << gl->Version();
    Scene scene;
    MakeCamera(scene, Color(0.2f, 0.4f, 0.6f, 1.0f));
    auto px = Draw(scene);
    // Opposite corners as well as the centre, so a viewport that covers only part of the window is
    // caught.
    for (auto [x, y] :
         {std::pair{0, 0}, {Screen::width / 2, Screen::height / 2}, {Screen::width - 1, Screen::height - 1}})
        EXPECT_TRUE(Near(At(px, x, y), Color(0.2f, 0.4f, 0.6f))) << x << "," << y;
}

TEST_F(GlRender, CubeAheadIsCentredAndPlusXIsToTheRight) {
    Scene scene;
    Camera* cam = MakeCamera(scene);
    MeshRenderer* cube = AddBox(scene, {0, 0, 5}, Unlit(Color::Red()));
    auto px = Draw(scene);
    const int cx = Screen::width / 2, cy = Screen::height / 2;
    EXPECT_TRUE(Near(At(px, cx, cy), Color::Red()));
    EXPECT_TRUE(Near(At(px, 1, cy), Color::Black()));

    // Moved along +X it shows on the right half only, where the camera says it is.
    cube->GetTransform()->SetPosition({1.2f, 0, 5});
    px = Draw(scene);
    const Vector3 s = cam->WorldToScreenPoint({1.2f, 0, 5});
    EXPECT_GT(s.x, cx);
    EXPECT_TRUE(
        Near(At(px, static_cast<int>(s.x), Screen::height - 1 - static_cast<int>(s.y)), Color::Red()));
    // The box has moved wholly to the right of the centre line, so a pixel just left of it must
    // show the background again.
    EXPECT_TRUE(Near(At(px, cx - 8, cy), Color::Black()));
    // And above the centre for +Y (screen rows count from the top).
    cube->GetTransform()->SetPosition({0, 1.5f, 5});
    px = Draw(scene);
    EXPECT_TRUE(Near(At(px, cx, cy - 30), Color::Red()));
    EXPECT_TRUE(Near(At(px, cx, cy + 30), Color::Black()));
    // Behind the camera nothing shows.
    cube->GetTransform()->SetPosition({0, 0, -5});
    px = Draw(scene);
    EXPECT_TRUE(Near(At(px, cx, cy), Color::Black()));
}

TEST_F(GlRender, LitFaceTowardsTheLightIsBrighterAndEmissionAdds) {
    Scene scene;
    MakeCamera(scene);
    GameObject* lightGo = scene.CreateGameObject("Light");
    lightGo->AddComponent<Light>()->LightColor = Color::White();
    // Shining along +Z: straight onto the faces the camera sees.
    auto lit = Material::Create(Shader::LIT);
    lit->SetColor("_BaseColor", Color(0.5f, 0.5f, 0.5f, 1.0f));
    MeshRenderer* box = AddBox(scene, {0, 0, 5}, lit);
    RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f, 1.0f);
    const int cx = Screen::width / 2, cy = Screen::height / 2;
    const float facing = At(Draw(scene), cx, cy).r;
    // Half a turn about +Y sends the light along -Z, onto the far side of the box. The face in
    // view keeps only the ambient share, 0.5 * 0.2 = 0.1.
    lightGo->GetTransform()->SetRotation(Quat::Euler(0, 180, 0));  // now from behind the box
    const float away = At(Draw(scene), cx, cy).r;
    EXPECT_GT(facing, away + 0.3f);
    EXPECT_NEAR(away, 0.5f * 0.2f, 0.03f);  // ambient only
    MaterialPropertyBlock block;
    // Emission is added after lighting and is not scaled by the base colour: red goes from 0.1 to
    // 0.35. Multiplied by the base 0.5 it would reach only 0.225, outside the tolerance.
    block.SetColor("_EmissionColor", Color(0.25f, 0, 0, 0));
    box->SetPropertyBlock(block);
    EXPECT_NEAR(At(Draw(scene), cx, cy).r, away + 0.25f, 0.03f);
}

TEST_F(GlRender, PropertyBlockRecoloursOneRendererOnly) {
    Scene scene;
    MakeCamera(scene);
    auto shared = Unlit(Color::Red());
    MeshRenderer* left = AddBox(scene, {-1.0f, 0, 6}, shared);
    MeshRenderer* right = AddBox(scene, {1.0f, 0, 6}, shared);
    MaterialPropertyBlock block;
    // The block overrides the colour for this renderer alone. The checks at the end make sure that
    // the shared material was neither written to nor replaced by a copy.
    block.SetColor("_Color", Color::Green());
    right->SetPropertyBlock(block);
    auto px = Draw(scene);
    const Camera* cam = Camera::Main();
    auto pixelOf = [&](const Vector3& w) {
        const Vector3 s = cam->WorldToScreenPoint(w);
        return At(px, static_cast<int>(s.x), Screen::height - 1 - static_cast<int>(s.y));
    };
    EXPECT_TRUE(Near(pixelOf({-1.0f, 0, 6}), Color::Red()));
    EXPECT_TRUE(Near(pixelOf({1.0f, 0, 6}), Color::Green()));
    EXPECT_EQ(shared->GetColor("_Color"), Color::Red());
    EXPECT_EQ(left->SharedMaterial(), right->SharedMaterial());
}

TEST_F(GlRender, TransparentBlendsOverOpaqueAndBackToFront) {
    Scene scene;
    MakeCamera(scene);
    // Registered before the opaque box behind it: only the sort can make this blend right.
    AddBox(scene, {0, 0, 4}, Unlit(Color(1, 0, 0, 0.5f), true), {1, 1, 0.1f});
    // Half red over this blue gives 0.5 * red + 0.5 * blue = (0.5, 0, 0.5). Blended too early, the
    // red would have mixed with the black background.
    AddBox(scene, {0, 0, 8}, Unlit(Color::Blue()), {3, 3, 0.1f});
    auto px = Draw(scene);
    EXPECT_TRUE(Near(At(px, Screen::width / 2, Screen::height / 2), Color(0.5f, 0, 0.5f), 0.03f));

    Scene scene2;
    MakeCamera(scene2);
    AddBox(scene2, {0, 0, 4}, Unlit(Color(0, 1, 0, 0.5f), true), {1, 1, 0.1f});  // near, green
    AddBox(scene2, {0, 0, 6}, Unlit(Color(1, 0, 0, 0.5f), true), {1, 1, 0.1f});  // far, red
    // The near pane is again registered first. Far to near, red over black gives (0.5, 0, 0), and
    // green over that gives (0.25, 0.5, 0). The wrong order would end at (0.5, 0.25, 0).
    px = Draw(scene2);
    // Red over black first, then green over that.
    EXPECT_TRUE(Near(At(px, Screen::width / 2, Screen::height / 2), Color(0.25f, 0.5f, 0), 0.03f));
}

TEST_F(GlRender, LinearFogReachesItsColourAtTheEndDistance) {
    Scene scene;
    MakeCamera(scene);
    AddBox(scene, {0, 0, 3}, Unlit(Color::White()), {0.5f, 0.5f, 0.5f});
    // A wall wide enough to fill the corners of the view. Fog colours only what is drawn, and the
    // clear colour is black, so green in the corner has to come from this wall. Its front at 39.5
    // is far past the fog end at 20, where the fog is complete.
    AddBox(scene, {0, 0, 40}, Unlit(Color::White()), {100, 100, 1});
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color(0.0f, 0.5f, 0.0f, 1.0f);
    RenderSettings::fogStartDistance = 10.0f;
    RenderSettings::fogEndDistance = 20.0f;
    auto px = Draw(scene);
    EXPECT_TRUE(
        Near(At(px, Screen::width / 2, Screen::height / 2), Color::White()));  // before the fog starts
    EXPECT_TRUE(Near(At(px, 2, 2), Color(0.0f, 0.5f, 0.0f)));                  // beyond its end
}

TEST_F(GlRender, GradientBackgroundMatchesItsCpuEvaluation) {
    struct Case {
        GradientType type;
        bool invert;
    };
    for (const Case& c : {Case{GradientType::Vertical, false}, Case{GradientType::Horizontal, true},
                          Case{GradientType::RadialAspectFitWidth, false}}) {
        Scene scene;
        Camera* cam = MakeCamera(scene);
        GradientBackground* bg = cam->GetGameObject()->AddComponent<GradientBackground>();
        // Three different colour keys make a flipped or shifted gradient visible, while alpha
        // stays at 1 throughout.
        bg->Gradient =
            Gradient({{Color::Red(), 0}, {Color::Green(), 0.5f}, {Color::Blue(), 1}}, {{1, 0}, {1, 1}});
        bg->Type = c.type;
        bg->Invert = c.invert;
        // Called after the fields above are set, because it carries them over to the material that
        // is drawn.
        bg->UpdateMaterial();
        auto px = Draw(scene);
        const float aspect = static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
        for (auto [x, y] : {std::pair{4, 4},
                            {Screen::width / 2, Screen::height / 2},
                            {Screen::width - 5, Screen::height - 30}}) {
            // Samples the middle of the pixel, hence the added 0.5, and turns y over because v
            // grows upwards. On a 960 row screen, row 4 gives v = 1 - 4.5 / 960, about 0.995.
            const Vector2 uv((static_cast<float>(x) + 0.5f) / static_cast<float>(Screen::width),
                             1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(Screen::height));
            // Evaluate needs the aspect for the radial type, whose shape depends on the
            // proportions of the screen.
            EXPECT_TRUE(Near(At(px, x, y), bg->Evaluate(uv, aspect), 0.03f))
                << static_cast<int>(c.type) << " at " << x << "," << y;
        }
    }
}

TEST_F(GlRender, SpritesParticlesAndTrailsLeaveColour) {
    Scene scene;
    MakeCamera(scene);
    auto tex = std::make_shared<Texture2D>(4, 4);
    // White leaves the renderer's tint unchanged, so the pixel should be pure green.
    tex->Fill(Color::White());
    GameObject* sp = scene.CreateGameObject("Sprite");
    sp->GetTransform()->SetPosition({-0.8f, 1.2f, 5});
    SpriteRenderer* sr = sp->AddComponent<SpriteRenderer>();
    sr->Sprite = Sprite::Create(tex, 4.0f);  // one unit square
    sr->Color = Color::Green();

    GameObject* fx = scene.CreateGameObject("Particles");
    fx->GetTransform()->SetPosition({0, -1.2f, 5});
    ParticleSystem* ps = fx->AddComponent<ParticleSystem>();
    ps->PlayOnAwake = false;
    // With no speed and a box of no size, the three particles stay stacked on the object's
    // position, which is the point sampled below.
    ps->StartSpeed = 0.0f;
    ps->StartSize = 0.6f;
    ps->StartColor = ps->StartColor2 = Color::Red();
    ps->Shape = ParticleShape::Box;
    ps->BoxSize = Vector3(0.0f);
    // Emitted before the trail loop, so these particles must live through its eleven steps and
    // still be there for the draw.
    ps->Emit(3);

    GameObject* mover = scene.CreateGameObject("Mover");
    TrailRenderer* trail = mover->AddComponent<TrailRenderer>();
    trail->WidthMultiplier = 0.5f;
    trail->SetStartColor(Color::Blue());
    trail->SetEndColor(Color::Blue());
    // The trail gathers its points as the scene steps, so the object has to be moved and stepped
    // in turn. It travels from x = -1 to x = 1 in steps of 0.2.
    for (int i = 0; i <= 10; ++i) {
        mover->GetTransform()->SetPosition({-1.0f + 0.2f * static_cast<float>(i), 0, 5});
        scene.Step(1.0f / 60.0f);
    }
    auto px = Draw(scene);
    const Camera* cam = Camera::Main();
    auto pixelOf = [&](const Vector3& w) {
        const Vector3 s = cam->WorldToScreenPoint(w);
        return At(px, static_cast<int>(s.x), Screen::height - 1 - static_cast<int>(s.y));
    };
    EXPECT_TRUE(Near(pixelOf({-0.8f, 1.2f, 5}), Color::Green()));
    EXPECT_GT(pixelOf({0, -1.2f, 5}).r, 0.5f);  // the soft dot is full in its middle
    // x = 0.1 lies between the steps at 0 and 0.2, so the ribbon has to be filled between its
    // points.
    EXPECT_TRUE(Near(pixelOf({0.1f, 0, 5}), Color::Blue()));
}

TEST_F(GlRender, InstancingDrawsFourHundredSlicesInAFewCalls) {
    Scene scene;
    Camera* cam = MakeCamera(scene);
    cam->GetTransform()->SetPosition({0, 2, -14});
    // Each slice spans 36 degrees, so the ten in a row close a full ring.
    auto slice = Mesh::AnnularSector(0.5f, 2.0f, 0, 36, 0.3f, 4);
    std::shared_ptr<Material> mats[3] = {Unlit(Color::Red()), Unlit(Color::Green()),
                                         Unlit(Color(0, 0, 1, 0.5f), true)};
    for (int r = 0; r < 40; ++r)
        for (int s = 0; s < 10; ++s) {
            GameObject* go = scene.CreateGameObject("Slice");
            go->GetTransform()->SetPosition({0, -0.4f * static_cast<float>(r), 0});
            go->GetTransform()->SetRotation(Quat::Euler(0, 36.0f * static_cast<float>(s), 0));
            go->AddComponent<MeshFilter>()->SetSharedMesh(slice);
            // Neighbours in creation order never share a material: s changes it along a ring, and
            // from one ring to the next r % 3 turns into (r + 1) % 3. Drawing in creation order
            // would therefore need a call for each slice, and only regrouping brings the number
            // down to three.
            go->AddComponent<MeshRenderer>()->SetSharedMaterial(mats[(r + s) % 3]);
        }
    auto* gl = dynamic_cast<GlBackend*>(&host->Backend());
    ASSERT_NE(gl, nullptr);
    Draw(scene);
    const auto& st = scene.GetSystem<RenderSystem>().LastFrame();
    // Guards the limit below, since a scene culled to almost nothing would also need few calls.
    EXPECT_GT(st.visibleRenderers, 100);
    EXPECT_LE(st.drawCalls, 3);  // one per material: the transparent ones sit in one run too
    // The backend keeps its own count, so a draw that the render system did not record would show
    // up here.
    EXPECT_EQ(gl->GlDrawCalls(), st.drawCalls);
}

TEST_F(GlRender, OverlayDrawsInPixelsOverTheCameras) {
    Scene scene;
    MakeCamera(scene);
    AddBox(scene, {0, 0, 2}, Unlit(Color::Red()), {5, 5, 0.1f});  // fills the view, near the camera
    auto overlay = Material::Create(Shader::UNLIT_TRANSPARENT);
    // The box at depth 2 covers the whole view. Without the depth test the overlay cannot be
    // hidden behind it.
    overlay->ZTest = false;
    const DynamicVertex quad[4] = {{{10, 10, 0}, {0, 0}, Color::Green()},
                                   {{10, 40, 0}, {0, 1}, Color::Green()},
                                   {{40, 40, 0}, {1, 1}, Color::Green()},
                                   {{40, 10, 0}, {1, 0}, Color::Green()}};
    // Two triangles that share the diagonal from corner 0 to corner 2 make up the square.
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    // The callback runs inside Draw and holds references to the locals above, so these must live
    // until the frame is finished. It switches to the screen-space camera first, which is what
    // makes the vertex positions count as pixels.
    scene.GetSystem<RenderSystem>().OnAfterCameras.Add([&](RenderBackend& b) {
        b.BeginCamera(CameraState::ScreenSpace(Screen::width, Screen::height));
        b.DrawDynamic(quad, 4, idx, 6, *overlay, nullptr);
    });
    auto px = Draw(scene);
    EXPECT_TRUE(Near(At(px, 25, Screen::height - 1 - 25), Color::Green()));
    // Pixel 60 is outside the square, which ends at 40. Red here shows that the overlay pass kept
    // the picture under it.
    EXPECT_TRUE(Near(At(px, 60, Screen::height - 1 - 60), Color::Red()));
}

TEST_F(GlRender, ScreenshotWritesAPngOfTheFrame) {
    Scene scene;
    MakeCamera(scene, Color(1.0f, 0.5f, 0.0f, 1.0f));
    // The frame must be drawn before Capture can save it; the returned pixels are not needed.
    Draw(scene);
    const std::string path = (std::filesystem::temp_directory_path() / "vornak_render_test.png").string();
    ASSERT_TRUE(Screenshot::Capture(path, Screen::width, Screen::height));
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels fixes the layout whatever the file holds, so data[0] and data[1] are
    // the red and green of the first pixel. n receives the file's own channel count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, Screen::width);
    EXPECT_EQ(h, Screen::height);
    EXPECT_EQ(data[0], 255);
    // 0.5 * 255 is 127.5, which may be stored as 127 or 128, so a difference of one is allowed.
    EXPECT_NEAR(data[1], 128, 1);
    // The pixels belong to stb_image and are given back through its own call, then the temporary
    // file is removed.
    stbi_image_free(data);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace vornak::engine::enginetest
