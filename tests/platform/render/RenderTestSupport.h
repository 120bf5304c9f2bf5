#pragma once
// Shared pieces of the renderer tests: one offscreen GL window per test process, a backend that
// records what it is asked to draw, and pixel helpers.

#include <gtest/gtest.h>

#include <SDL2/SDL_hints.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/host/SdlHost.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "support/SceneHarness.h"

namespace vornak::engine::enginetest {

inline constexpr int GL_WIDTH = 90;
inline constexpr int GL_HEIGHT = 160;

// A box mesh at pos drawn with mat.
inline MeshRenderer* AddBox(Scene& scene, const Vector3& pos, std::shared_ptr<Material> mat,
                            const Vector3& size = {1, 1, 1}) {
    GameObject* go = scene.CreateGameObject("Box");
    go->GetTransform()->SetPosition(pos);
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Box(size));
    MeshRenderer* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(mat));
    return r;
}

// Started once; null when this machine cannot make a GL ES 3.0 context at all.
inline SdlHost* GlHost() {
    static std::unique_ptr<SdlHost> host = [] {
        // Tests draw offscreen unless the caller chose a driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto h = std::make_unique<SdlHost>();
        HostConfig cfg;
        cfg.Width = GL_WIDTH;
        cfg.Height = GL_HEIGHT;
        cfg.Hidden = true;
        cfg.Resizable = false;
        if (!h->Start(cfg)) h.reset();
        return h;
    }();
    return host.get();
}

inline void ResetRenderGlobals() {
    vornak::test::ResetEngine();
    Screen::width = 540;
    Screen::height = 960;
    Screen::dpi = 160.0f;
    RenderBackend::SetCurrent(nullptr);
}

// Scenes drawn into the shared offscreen window.
class GlRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRenderGlobals();
        host = GlHost();
        if (!host) GTEST_SKIP() << "no OpenGL ES 3.0 context can be made on this machine";
        host->MakeCurrent();
        Screen::width = host->DrawableWidth();
        Screen::height = host->DrawableHeight();
        RenderBackend::SetCurrent(&host->Backend());
    }
    void TearDown() override { RenderBackend::SetCurrent(nullptr); }

    // Steps one frame (which renders) and reads it back, rows top to bottom.
    std::vector<uint8_t> Draw(Scene& scene) {
        scene.Step(1.0f / 60.0f);
        std::vector<uint8_t> px;
        EXPECT_TRUE(Screenshot::Read(Screen::width, Screen::height, px));
        return px;
    }
    // Pixel at x from the left, y from the top.
    static Color At(const std::vector<uint8_t>& px, int x, int y) {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(Screen::width) + static_cast<size_t>(x)) * 4;
        if (i + 3 >= px.size()) return Color::Clear();
        return {px[i] / 255.0f, px[i + 1] / 255.0f, px[i + 2] / 255.0f, px[i + 3] / 255.0f};
    }
    static bool Near(const Color& a, const Color& b, float tol = 0.02f) {
        return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
    }

    SdlHost* host = nullptr;
};

// Records the draws it is given.
class RecordingBackend : public RenderBackend {
public:
    struct Call {
        enum Kind { Fullscreen, Instances, Dynamic } kind;
        const Material* material;
        const Mesh* mesh;
        int count;
        bool overrides;
        std::vector<InstanceData> instances;
        bool depthOnly = false;
    };
    bool IsNull() const override { return true; }
    void BeginFrame(int, int) override {
        calls.clear();
        depthOnly = false;
    }
    void SetDepthOnly(bool on) override { depthOnly = on; }
    void DrawFullscreen(const Material& m, bool) override {
        calls.push_back({Call::Fullscreen, &m, nullptr, 1, false, {}});
    }
    void DrawInstances(const Mesh& mesh, int, const Material& m, const PropertySheet* o, const Texture2D*,
                       const InstanceData* inst, int count, bool) override {
        calls.push_back({Call::Instances, &m, &mesh, count, o != nullptr,
                         std::vector<InstanceData>(inst, inst + count), depthOnly});
    }
    void DrawDynamic(const DynamicVertex*, int vc, const uint16_t*, int, const Material& m,
                     const PropertySheet* o) override {
        calls.push_back({Call::Dynamic, &m, nullptr, vc, o != nullptr, {}});
    }
    std::vector<Call> calls;
    bool depthOnly = false;
};

// A camera at the origin looking along +Z.
inline Camera* MakeCamera(Scene& scene, const Color& background = Color::Black()) {
    GameObject* go = scene.CreateGameObject("Camera");
    go->Tag = "MainCamera";
    Camera* cam = go->AddComponent<Camera>();
    cam->BackgroundColor = background;
    cam->ClearFlags = CameraClearFlags::SolidColor;
    return cam;
}

}  // namespace vornak::engine::enginetest
