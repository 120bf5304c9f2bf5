#pragma once
// Renderer components: the base that holds materials and a property block, MeshFilter and
// MeshRenderer. Renderers register with the scene's RenderSystem while they are enabled.

#include <memory>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace vornak::engine {

class DrawList;
struct CameraView;

class Renderer : public Component {
public:
    ~Renderer() override;

    // The first material, shared with whoever else uses it.
    std::shared_ptr<engine::Material> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<engine::Material> m);
    const std::vector<std::shared_ptr<engine::Material>>& SharedMaterials() const { return materials; }
    // A list given by reference is copied into the renderer's own (no allocation when it has
    // room: pooled objects that change materials in play keep reusing it).
    void SetSharedMaterials(const std::vector<std::shared_ptr<engine::Material>>& m);
    void SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>>&& m);
    // This renderer's own copy of the first material, made on first access (later calls return
    // the same copy until a shared material is set again). Null when there is no material.
    std::shared_ptr<engine::Material> Material();
    // Own copies of every material.
    const std::vector<std::shared_ptr<engine::Material>>& Materials();

    // Copies the block in; an empty block removes the overrides.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    // Copies the current overrides out (clears `out` first).
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    bool HasPropertyBlock() const { return !block.IsEmpty(); }
    const MaterialPropertyBlock& PropertyBlock() const { return block; }

    // World-space box of what is drawn.
    virtual Bounds GetBounds() const = 0;

    // Kept for the scene data; this renderer draws no shadows and ignores both.
    bool CastShadows = true;
    bool ReceiveShadows = true;
    // Order among transparent renderers (sprites above all): layer, then order, then distance.
    int SortingLayerID = 0;
    int SortingOrder = 0;
    // Drawn by a camera in the last rendered frame.
    bool IsVisible() const { return visibleFrame == lastRenderFrame; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    Renderer();
    friend class RenderSystem;
    // Adds the draws of this renderer for one camera.
    virtual void Submit(DrawList& list, const CameraView& view) = 0;
    // Called once per frame before the cameras draw (renderers that build geometry per frame).
    virtual void PrepareFrame() {}

    std::vector<std::shared_ptr<engine::Material>> materials;
    std::vector<bool> ownCopy;
    MaterialPropertyBlock block;
    long visibleFrame = -1;
    static inline long lastRenderFrame = -2;
    int systemIndex = -1;
};

class MeshFilter : public Component {
public:
    std::shared_ptr<engine::Mesh> SharedMesh() const { return mesh; }
    void SetSharedMesh(std::shared_ptr<engine::Mesh> m) {
        mesh = std::move(m);
        ownCopy = false;
    }
    // This filter's own copy of the mesh, made on first access.
    std::shared_ptr<engine::Mesh> Mesh();

private:
    std::shared_ptr<engine::Mesh> mesh;
    bool ownCopy = false;
};

class MeshRenderer : public Renderer {
public:
    Bounds GetBounds() const override;
    // The mesh drawn: the MeshFilter's on the same object.
    engine::Mesh* DrawnMesh() const;

protected:
    void Submit(DrawList& list, const CameraView& view) override;

private:
    mutable Ref<MeshFilter> filter;
};

}  // namespace vornak::engine
