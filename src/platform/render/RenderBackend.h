#pragma once
// The drawing device behind the render system. The GL backend draws with OpenGL ES 3.0; the
// null backend (the default, with no GL at all) accepts every call and draws nothing, so a
// headless run goes through the very same scene logic, sorting and batching as a window.

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace vornak::engine {

// Per-instance data of an instanced draw: the model matrix and two colours (what they mean is
// up to the shader: for mesh renderers the properties marked instance0/instance1, for sprites
// the tint and the texture rectangle, for particles the particle colour).
struct InstanceData {
    Matrix4 model{1.0f};
    Vector4 color0{1.0f};
    Vector4 color1{1.0f};
};

// Vertices of geometry rebuilt every frame (trails).
struct DynamicVertex {
    Vector3 position{0.0f};
    Vector2 uv{0.0f};
    Color color;
};

enum class FogMode : uint8_t { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// Everything a camera's pass needs besides the draws themselves.
struct CameraState {
    Matrix4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
    Vector3 position{0.0f};
    int viewport[4] = {0, 0, 1, 1};  // x, y, width, height in pixels
    bool clearColor = true, clearDepth = true;
    Color background = Color::Black();
    Vector3 lightDirection{0.0f, 1.0f, 0.0f};  // towards the light
    Color lightColor = Color::Clear();
    Color ambient = Color(0.3f, 0.3f, 0.3f, 1.0f);
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    float fogStart = 0.0f, fogEnd = 300.0f, fogDensity = 0.01f;
    float time = 0.0f;

    // Pixels of a width x height surface, origin at the bottom left, nothing cleared: for
    // drawing over the cameras' frame (the user interface).
    static CameraState ScreenSpace(int width, int height);
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool IsNull() const { return true; }
    virtual void BeginFrame(int /*width*/, int /*height*/) {}
    virtual void BeginCamera(const CameraState&) {}
    // A full-screen pass (gradient background), drawn behind everything: at the far plane, and
    // `depthTested` only where nothing was drawn yet (so that pixels the opaque scene already
    // covers are not shaded for nothing).
    virtual void DrawFullscreen(const Material&, bool /*depthTested*/) {}
    virtual void DrawInstances(const Mesh&, int /*subMesh*/, const Material&,
                               const PropertySheet* /*overrides*/, const Texture2D* /*mainTexture*/,
                               const InstanceData*, int /*count*/, bool /*mirrored*/) {}
    virtual void DrawDynamic(const DynamicVertex*, int /*vertexCount*/, const uint16_t* /*indices*/,
                             int /*indexCount*/, const Material&, const PropertySheet* /*overrides*/) {}
    // While on, draws lay depth only (no colour, no blending), whatever their material says.
    virtual void SetDepthOnly(bool /*on*/) {}
    virtual void EndFrame() {}
    // Compiles every shader the game can draw with (Shader::All) now, at start, so that no frame
    // of play stops to compile one; returns how many are ready to draw. Nothing to do without a
    // device.
    virtual int PrepareShaders() { return 0; }
    // Reads the frame drawn so far (RGBA, rows from the bottom up). False when there is none.
    virtual bool ReadPixels(int /*x*/, int /*y*/, int /*width*/, int /*height*/, uint8_t* /*rgba*/) {
        return false;
    }

    // The device the render systems draw with; the null backend unless a host set another.
    static RenderBackend& Current();
    static void SetCurrent(RenderBackend* backend);
    static RenderBackend& Null();
    // A null backend that nobody looks through (a headless run): the render system builds no
    // draw list for it at all, where the plain null one still goes through every draw.
    static RenderBackend& Headless();
};

}  // namespace vornak::engine
