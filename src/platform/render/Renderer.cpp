/*
 * Turns a renderer's materials and mesh into draws and hands out private copies of shared assets
 * on demand. Setting a shared asset clears its own-copy flag; the copying getters set it, so a
 * copy is made once and then reused until another shared asset is assigned. While enabled, a
 * renderer is registered with the scene's RenderSystem, and Submit adds one DrawItem and one
 * InstanceData per drawable submesh. The materials and ownCopy lists must keep the same length,
 * because both are indexed together.
 */
#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"

namespace vornak::engine {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

std::shared_ptr<engine::Material> Renderer::SharedMaterial() const {
    return materials.empty() ? nullptr : materials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<engine::Material> m) {
    // Both lists grow together here. Only slot 0 is touched afterwards, so further materials and
    // their own-copy flags stay as they were.
    if (materials.empty()) {
        materials.push_back(std::move(m));
        ownCopy.push_back(false);
    } else {
        materials[0] = std::move(m);
        ownCopy[0] = false;
    }
}

void Renderer::SetSharedMaterials(const std::vector<std::shared_ptr<engine::Material>>& m) {
    // A caller may pass back the list from SharedMaterials(), which is this very vector; assigning
    // a vector from its own range is not allowed, so the copy is skipped. The flags are still
    // reset, so the next Material() call copies again.
    if (&m != &materials) materials.assign(m.begin(), m.end());
    ownCopy.assign(materials.size(), false);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>>&& m) {
    materials = std::move(m);
    ownCopy.assign(materials.size(), false);
}

std::shared_ptr<engine::Material> Renderer::Material() {
    if (materials.empty() || !materials[0]) return nullptr;
    if (!ownCopy[0]) {
        auto copy = engine::Material::Copy(*materials[0]);
        // The name is taken while slot 0 still holds the shared material; after the move below
        // that slot holds the copy.
        copy->Name = materials[0]->Name + " (Instance)";
        materials[0] = std::move(copy);
        ownCopy[0] = true;
    }
    return materials[0];
}

const std::vector<std::shared_ptr<engine::Material>>& Renderer::Materials() {
    for (size_t i = 0; i < materials.size(); ++i) {
        // Null slots stay null, and slots already copied, by Material() for instance, keep their
        // copy along with any changes made to it.
        if (!materials[i] || ownCopy[i]) continue;
        auto copy = engine::Material::Copy(*materials[i]);
        copy->Name = materials[i]->Name + " (Instance)";
        materials[i] = std::move(copy);
        ownCopy[i] = true;
    }
    return materials;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& b) {
    block.CopyFrom(b);
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    out.CopyFrom(block);
}

void Renderer::OnEnable() {
    if (Scene* s = GetScene()) s->GetSystem<RenderSystem>().Add(this);
}

void Renderer::OnDisable() {
    // The system is looked up with FindSystem, which may give null; then there is nothing to
    // unregister from.
    if (Scene* s = GetScene())
        if (RenderSystem* rs = s->FindSystem<RenderSystem>()) rs->Remove(this);
}

std::shared_ptr<engine::Mesh> MeshFilter::Mesh() {
    if (mesh && !ownCopy) {
        auto copy = std::make_shared<engine::Mesh>(*mesh);
        copy->Name = mesh->Name + " Instance";
        mesh = std::move(copy);
        ownCopy = true;
    }
    return mesh;
}

engine::Mesh* MeshRenderer::DrawnMesh() const {
    MeshFilter* f = filter.Get();
    // The filter found is cached in a mutable member. While there is none, each call searches the
    // object again, so a MeshFilter added later is picked up.
    if (!f) {
        f = GetComponent<MeshFilter>();
        filter = f;
    }
    return f ? f->SharedMesh().get() : nullptr;
}

Bounds MeshRenderer::GetBounds() const {
    const engine::Mesh* m = DrawnMesh();
    const Matrix4& world = GetTransform()->LocalToWorldMatrix();
    if (!m) {
        Bounds b;
        // With no mesh the box sits at the object's world position, which is the fourth column of
        // the matrix.
        b.center = Vector3(world[3]);
        return b;
    }
    return m->GetBounds().Transformed(world);
}

namespace {
// True when every override is carried per instance (so the renderer still batches).
bool OnlyInstanced(const PropertySheet& sheet, const Shader& shader) {
    for (const PropertySheet::Value& v : sheet.Values()) {
        const ShaderProperty* p = shader.FindProperty(v.id);
        // Values the shader does not declare do not count, since they cannot affect its draw. One
        // declared property without an instance slot is enough to answer false.
        if (p && p->instanceSlot < 0) return false;
    }
    return true;
}

// The property block wins over the material, and a slot that no property feeds gets white, which
// is neutral when multiplied.
Vector4 InstanceValue(const Shader& shader, int slot, const engine::Material& m, const PropertySheet& block) {
    const ShaderProperty* p = shader.InstanceProperty(slot);
    if (!p) return Vector4(1.0f);
    if (const PropertySheet::Value* v = block.Find(p->id)) return v->v;
    return m.GetVector(p->id);
}
}  // namespace

void MeshRenderer::Submit(DrawList& list, const CameraView& view) {
    const engine::Mesh* mesh = DrawnMesh();
    if (!mesh || mesh->Indices().empty() || materials.empty()) return;
    const Matrix4& world = GetTransform()->LocalToWorldMatrix();
    const Vector3 centre = mesh->GetBounds().Transformed(world).center;
    // Distance along the view direction, not straight-line distance: a centre 3 to the side and 10
    // ahead has depth 10.
    const float depth = glm::dot(centre - view.position, view.forward);
    // A negative determinant means the transform reverses triangle winding; a scale of (-1, 1, 1)
    // gives -1, while (-1, -1, 1) gives 1 and is not mirrored.
    const bool mirrored = glm::determinant(Matrix4(world)) < 0.0f;
    const int subMeshes = mesh->SubMeshCount();
    // Submeshes and materials pair up by index and the shorter list ends the loop: 3 submeshes
    // with 2 materials give 2 draws.
    for (int i = 0; i < subMeshes && i < static_cast<int>(materials.size()); ++i) {
        const engine::Material* mat = materials[static_cast<size_t>(i)].get();
        // This test must come before AddItem, or a skipped submesh would leave an unfilled item in
        // the list.
        if (!mat || !mat->GetShader() || !mat->GetShader()->IsValid()) continue;
        const Shader& shader = *mat->GetShader();
        DrawItem& item = list.AddItem();
        item.depth = depth;
        item.queue = mat->RenderQueueValue();
        item.sortingLayer = SortingLayerID;
        item.sortingOrder = SortingOrder;
        item.mesh = mesh;
        item.subMesh = i;
        item.material = mat;
        item.mirrored = mirrored;
        // Overrides that all fit in the instance slots travel in color0 and color1 below, so the
        // item needs no sheet of its own.
        item.overrides = block.IsEmpty() || OnlyInstanced(block.Sheet(), shader) ? nullptr : &block.Sheet();
        InstanceData* inst = list.AllocInstances(1, item.instanceStart);
        item.instanceCount = 1;
        inst->model = world;
        inst->color0 = InstanceValue(shader, 0, *mat, block.Sheet());
        inst->color1 = InstanceValue(shader, 1, *mat, block.Sheet());
    }
}

}  // namespace vornak::engine
