/*
 * Draws a sprite as one instance of the shared unit quad, stretched and shifted by a matrix built
 * from the sprite's size, pivot and flips. GetBounds and Submit use the same matrix, so the box
 * matches what is drawn. Tint and texture rectangle travel as instance data.
 */
#include "platform/render/SpriteRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/RenderSystem.h"

namespace vornak::engine {

const std::shared_ptr<engine::Material>& SpriteRenderer::DefaultMaterial() {
    static const std::shared_ptr<engine::Material> m =
        engine::Material::Create(Shader::SPRITE, "Sprites-Default");
    return m;
}

SpriteRenderer::SpriteRenderer() {
    SetSharedMaterial(DefaultMaterial());
}

namespace {
Matrix4 QuadMatrix(const Transform& t, const engine::Sprite& s, bool flipX, bool flipY) {
    const Vector2 size = s.Size();
    // The unit quad is centred; move it so that the pivot sits on the object's origin.
    const Vector3 offset((0.5f - s.Pivot().x) * size.x, (0.5f - s.Pivot().y) * size.y, 0.0f);
    Matrix4 m = t.LocalToWorldMatrix() * glm::translate(Matrix4(1.0f), offset);
    // The flip is applied before the pivot offset, so the picture mirrors about the quad's centre
    // and keeps covering the same area even with an off-centre pivot.
    return glm::scale(m, Vector3(flipX ? -size.x : size.x, flipY ? -size.y : size.y, 1.0f));
}
}  // namespace

Bounds SpriteRenderer::GetBounds() const {
    if (!Sprite) {
        Bounds b;
        b.center = GetTransform()->Position();
        return b;
    }
    Bounds local({0, 0, 0}, {1, 1, 0});
    return local.Transformed(QuadMatrix(*GetTransform(), *Sprite, FlipX, FlipY));
}

void SpriteRenderer::Submit(DrawList& list, const CameraView& view) {
    if (!Sprite || materials.empty() || !materials[0]) return;
    const engine::Material* mat = materials[0].get();
    if (!mat->GetShader() || !mat->GetShader()->IsValid()) return;
    const Matrix4 m = QuadMatrix(*GetTransform(), *Sprite, FlipX, FlipY);
    DrawItem& item = list.AddItem();
    // Depth is measured at the quad's centre, since the matrix already includes the pivot offset.
    item.depth = glm::dot(Vector3(m[3]) - view.position, view.forward);
    item.queue = mat->RenderQueueValue();
    item.sortingLayer = SortingLayerID;
    item.sortingOrder = SortingOrder;
    item.mesh = Mesh::UnitQuad().get();
    item.material = mat;
    item.mainTexture = Sprite->Texture() ? Sprite->Texture().get() : Texture2D::White().get();
    // Both instance slots are taken by the tint and the texture rectangle, so block values go
    // through the sheet.
    item.overrides = block.IsEmpty() ? nullptr : &block.Sheet();
    InstanceData* inst = list.AllocInstances(1, item.instanceStart);
    item.instanceCount = 1;
    inst->model = m;
    inst->color0 = Color.ToVector4();
    inst->color1 = Sprite->UvRect();
}

}  // namespace vornak::engine
