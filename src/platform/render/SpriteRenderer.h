#pragma once
// A textured quad in the transform's XY plane, facing -Z, sized by the sprite. Sprites are
// transparent: they draw after the opaque geometry in sorting layer, order, then distance.

#include <memory>

#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace vornak::engine {

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer();

    std::shared_ptr<engine::Sprite> Sprite;
    // Tint, multiplied with the material's "_Color".
    engine::Color Color = engine::Color::White();
    bool FlipX = false;
    bool FlipY = false;

    Bounds GetBounds() const override;
    // The shared default sprite material (Vornak/Sprite).
    static const std::shared_ptr<engine::Material>& DefaultMaterial();

protected:
    void Submit(DrawList& list, const CameraView& view) override;
};

}  // namespace vornak::engine
