// The developer overlay: its panel registry, the F1 toggle and drawing over the frame.

#include "platform/devtools/DevOverlay.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/devtools/DevWidgets.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "support/ImGuiFrame.h"

namespace vornak::engine::enginetest {
namespace {

using vornak::test::ImGuiFrame;

// The tests take the overlay apart from the inside out: first the static panel registry, drawn
// through ImGuiFrame with no overlay attached, then attaching without a window, the slider widget
// by itself, and last the whole path on a real GL host. In that last path a key event is queued,
// PumpEvents hands it to the overlay, and the next drawn frame shows or hides the panels. Panels
// belong to the registry and not to an overlay, so a test that adds one must also remove it.
TEST(DevOverlayPanels, HiddenOverlayDrawsOnlyReadoutsAndPanelsMayRemoveThemselves) {
    // The registry is shared by the whole program, so counts are compared with the starting value
    // instead of zero.
    const int before = DevOverlay::PanelCount();
    int tool = 0, readout = 0, self = 0;
    const DevPanelToken a = DevOverlay::AddPanel("Tool", [&] {
        ++tool;
        ImGui::Button("Press");
    });
    const DevPanelToken b = DevOverlay::AddPanel(
        "Readout",
        [&] {
            ++readout;
            ImGui::Text("60.0 fps");
        },
        /*alwaysShown=*/true);
    DevPanelToken c = 0;
    // The lambda captures c by reference because the token is assigned only after AddPanel
    // returns; a copy would still hold 0 when the panel is drawn.
    c = DevOverlay::AddPanel("Once", [&] {
        ++self;
        DevOverlay::RemovePanel(c);  // closes itself while being drawn
    });
    EXPECT_EQ(DevOverlay::PanelCount(), before + 3);

    ImGuiFrame frame;
    frame.Run(false);
    EXPECT_EQ(tool, 0);
    EXPECT_EQ(readout, 1);
    EXPECT_EQ(self, 0);

    frame.Run(true);
    frame.Run(true);
    // The tool ran in the two visible frames only; the readout also ran in the hidden one, 1 + 2 =
    // 3. The third panel removed itself in the first visible frame, so it ran once and the loop
    // over the panels survived the removal.
    EXPECT_EQ(tool, 2);
    EXPECT_EQ(readout, 3);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(DevOverlay::PanelCount(), before + 2);

    DevOverlay::RemovePanel(a);
    DevOverlay::RemovePanel(b);
    // Token 0 belongs to no panel, so removing it leaves the count alone.
    DevOverlay::RemovePanel(0);
    EXPECT_EQ(DevOverlay::PanelCount(), before);
    frame.Run(true);
    EXPECT_EQ(tool, 2);
}

TEST(DevOverlayHeadless, DoesNothingWithoutAWindow) {
    SdlHost never;  // not started: no window, no graphics
    Scene scene;
    DevOverlay overlay;
    EXPECT_FALSE(overlay.Attach(never, scene));
    EXPECT_FALSE(overlay.IsAttached());
    EXPECT_FALSE(DevOverlay::WantsPointer());
    scene.Step(1.0f / 60.0f);
}

TEST(DevSliderTest, ClampsAndNotifiesOnRealChangesOnly) {
    Scene scene;
    DevSlider* s = scene.CreateGameObject("Slider")->AddComponent<DevSlider>();
    s->MinValue = -1.0f;
    s->MaxValue = 2.0f;
    std::vector<float> seen;
    s->OnValueChanged.Add([&](float v) { seen.push_back(v); });
    s->SetValue(1.5f);
    s->SetValue(1.5f);
    // 9 is clamped to the maximum and reported as 2. The repeated 1.5 and the NAN reach no
    // listener, and -5 is clamped to -1 silently, which leaves two notifications from five calls.
    s->SetValue(9.0f);
    s->SetValue(NAN);
    s->SetValueWithoutNotify(-5.0f);
    EXPECT_EQ(seen, (std::vector<float>{1.5f, 2.0f}));
    EXPECT_FLOAT_EQ(s->Value(), -1.0f);
}

void PressKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    // SDL copies the event into its queue, so the local may go out of scope. Nothing reacts to the
    // key until the host pumps its events.
    SDL_PushEvent(&e);
}

class DevOverlayGl : public GlRenderTest {};

TEST_F(DevOverlayGl, F1ShowsThePanelsOverTheFrameAndTheSceneDrawsAsBeforeAfterwards) {
    Scene scene;
    MakeCamera(scene, Color::Black());
    GameObject* box = scene.CreateGameObject("Box");
    // Below the centre, so the box stays out of the top left corner, which must be black until the
    // panel appears.
    box->GetTransform()->SetPosition({0, -1.5f, 5});
    box->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Box({1, 1, 1}));
    auto mat = Material::Create(Shader::UNLIT);
    mat->SetColor("_Color", Color::Red());
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);

    DevOverlay overlay;
    ASSERT_TRUE(overlay.Attach(*host, scene));
    int drawn = 0;
    const DevPanelToken panel = DevOverlay::AddPanel("Test", [&] {
        ++drawn;
        ImGui::Button("Wide button", ImVec2(60, 30));
    });

    // Events still queued are handled before the reference frame is drawn, so they cannot change a
    // later one.
    host->PumpEvents();
    const std::vector<uint8_t> plain = Draw(scene);
    EXPECT_EQ(drawn, 0);
    // Counts the pixels that are not black in the first 60 columns of the first 40 rows, 2400 at
    // most.
    auto litInTopLeft = [&](const std::vector<uint8_t>& px) {
        int lit = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) lit += !Near(At(px, x, y), Color::Black());
        return lit;
    };
    EXPECT_EQ(litInTopLeft(plain), 0);

    PressKey(SDLK_F1);
    host->PumpEvents();
    EXPECT_TRUE(overlay.Visible());
    Draw(scene);  // a window that sizes itself to its content is shown from its second frame
    const std::vector<uint8_t> shown = Draw(scene);
    EXPECT_EQ(drawn, 2);
    // The button alone has 60 * 30 = 1800 pixels. Asking for 200 leaves room for the window's own
    // position and padding.
    EXPECT_GT(litInTopLeft(shown), 200);

    PressKey(SDLK_F1);
    host->PumpEvents();
    EXPECT_FALSE(overlay.Visible());
    const std::vector<uint8_t> again = Draw(scene);
    EXPECT_EQ(drawn, 2);
    // The renderer's state came back: the same frame, pixel for pixel.
    EXPECT_EQ(again, plain);
    // Screen points count y upwards while pixel rows count downwards, hence the flip: with a
    // height of 100, y = 30 is row 69.
    const Vector3 s = Camera::Main()->WorldToScreenPoint({0, -1.5f, 5});
    EXPECT_TRUE(
        Near(At(again, static_cast<int>(s.x), Screen::height - 1 - static_cast<int>(s.y)), Color::Red()));

    DevOverlay::RemovePanel(panel);
    overlay.Detach();
    EXPECT_FALSE(overlay.IsAttached());
}

}  // namespace
}  // namespace vornak::engine::enginetest
