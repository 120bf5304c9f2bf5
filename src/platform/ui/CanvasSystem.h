#pragma once
// Runs the interface of a scene: the layout pass of canvases that asked for one (after the
// frame's late updates), and the drawing of every canvas over the cameras' frame (the render
// system's screen-space pass). Each canvas keeps its vertex and batch buffers between frames
// and rebuilds them only when something it draws changed; runs of graphics with the same
// material and texture become one draw. With the null backend nothing is built or drawn.

#include <cstdint>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/RenderBackend.h"

namespace vornak::engine {

class Canvas;
class Graphic;
struct RaycastResult;

class CanvasSystem final : public SceneSystem {
public:
    static CanvasSystem& Of(Scene& scene);

    // After the components' late updates and the tweens.
    int Order() const override { return 900; }
    void OnLateUpdate() override;

    void Add(Canvas* c);
    void Remove(Canvas* c);
    const std::vector<Canvas*>& Canvases() const { return canvases; }

    // Lays out every canvas that needs it (or was changed in its hierarchy).
    void LayoutAll();
    // Draws every canvas with the backend (called from the render system's pass).
    void Draw(RenderBackend& backend);

    // Canvases that draw on their own, in drawing order.
    void DrawOrder(std::vector<Canvas*>& out) const;
    // The graphics of a canvas in drawing order, with the alpha of their groups. With
    // `skipHidden` (what is drawn), everything below a group at zero alpha is left out.
    struct Entry {
        Graphic* graphic;
        float alpha;
    };
    static void CollectGraphics(Canvas* canvas, std::vector<Entry>& out, bool skipHidden = true);
    // Raycast targets under a screen point, top-most first (see EventSystem::RaycastAll).
    void Raycast(const Vector2& screen, std::vector<RaycastResult>& out);

    struct Stats {
        int canvases = 0;
        int graphics = 0;
        int batches = 0;
        int vertices = 0;
        // Canvases whose buffers were rebuilt this frame.
        int rebuilds = 0;
        int layouts = 0;
    };
    const Stats& LastFrame() const { return stats; }

private:
    struct Batch {
        const Material* material = nullptr;
        uint32_t vertexStart = 0, vertexCount = 0, indexStart = 0, indexCount = 0;
        PropertySheet sheet;
    };
    struct Buffers {
        Canvas* canvas = nullptr;
        uint64_t hash = 0;
        std::vector<Entry> entries;
        std::vector<DynamicVertex> vertices;
        std::vector<uint16_t> indices;
        std::vector<Batch> batches;
        int batchCount = 0;
    };
    Buffers& BuffersOf(Canvas* c);
    void Rebuild(Buffers& b);
    void Hook();

    std::vector<Canvas*> canvases;
    std::vector<Canvas*> order;
    std::vector<Entry> scratch;
    std::vector<Buffers> buffers;
    Stats stats;
    bool hooked = false;
    Subscription afterCameras;
};

}  // namespace vornak::engine
