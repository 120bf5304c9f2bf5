#pragma once
// The scene's renderer: every frame (the render phase) each enabled camera, in depth order,
// clears, draws the gradient backgrounds, then the visible renderers: opaque ones grouped by
// material and mesh and front to back within a group, then the depth of the transparent ones
// whose material asks for a depth pre-pass, then the transparent ones back to front. Runs of
// the same mesh, material and texture become one instanced draw. The lists are reused from
// frame to frame, so a warm frame allocates nothing.

#include <cstdint>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"

namespace vornak::engine {

class Renderer;
class Light;
class GradientBackground;

struct CameraView {
    const Camera* camera = nullptr;
    Matrix4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
    Vector3 position{0.0f}, forward{0.0f, 0.0f, 1.0f}, right{1.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    Quaternion rotation{1, 0, 0, 0};
    Plane frustum[6];
};

struct DrawItem {
    float depth = 0;  // along the camera's forward
    int queue = 0;
    int sortingLayer = 0, sortingOrder = 0;
    uint32_t order = 0;  // submission order, the last tie-break
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    const Texture2D* mainTexture = nullptr;
    // Overrides that are not carried per instance (they keep the item out of batches).
    const PropertySheet* overrides = nullptr;
    uint32_t instanceStart = 0, instanceCount = 0;
    bool mirrored = false;
    // Dynamic geometry (trails): vertices and indices owned by the renderer.
    const DynamicVertex* vertices = nullptr;
    const uint16_t* indices = nullptr;
    int vertexCount = 0, indexCount = 0;
};

// What renderers add their draws to, for one camera.
class DrawList {
public:
    // Room for n instances; the returned pointer is valid until the next call.
    InstanceData* AllocInstances(uint32_t n, uint32_t& start);
    DrawItem& AddItem();
    void Reset();
    std::vector<DrawItem> items;
    std::vector<InstanceData> instances;
};

class RenderSystem : public SceneSystem {
public:
    RenderSystem();
    int Order() const override { return 1000; }
    void OnRender() override;

    struct Stats {
        int cameras = 0;
        int drawCalls = 0;
        int instances = 0;
        int visibleRenderers = 0;
        int culledRenderers = 0;
    };
    // Counters of the last rendered frame (draws counted as sent to the backend, whichever it is).
    const Stats& LastFrame() const { return stats; }

    // Skip renderers whose bounds are outside a camera's view.
    bool FrustumCulling = true;

    // After all cameras (the user interface draws here).
    Event<RenderBackend&> OnAfterCameras;

    // Registration, done by the components themselves while they are enabled.
    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(GradientBackground* g);
    void Remove(GradientBackground* g);

    const std::vector<Camera*>& Cameras() const { return cameras; }
    const std::vector<Renderer*>& Renderers() const { return renderers; }
    Camera* MainCamera() const;
    // The light used this frame (brightest enabled directional light), or null.
    Light* MainLight() const;

    // Renders one camera now (the frame's cameras go through this).
    void RenderCamera(Camera& camera, RenderBackend& backend);
    static void MakeView(const Camera& camera, CameraView& out);

private:
    void Flush(RenderBackend& backend, const std::vector<uint32_t>& order);
    std::vector<Renderer*> renderers;
    std::vector<Camera*> cameras;
    std::vector<Camera*> sortedCameras;
    std::vector<Light*> lights;
    std::vector<GradientBackground*> backgrounds;
    DrawList list;
    std::vector<uint32_t> opaque, transparent, prepass;
    std::vector<InstanceData> batch;
    Stats stats;
};

}  // namespace vornak::engine
