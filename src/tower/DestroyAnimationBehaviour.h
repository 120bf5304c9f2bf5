#pragma once
// The ghost of a ring that fever smashes: a copy of the active ring template that swells to
// twice its width and fades out in 0.4 s, then removes itself.

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/TweenTypes.h"

namespace vornak::engine {
class Material;
class Renderer;
}  // namespace vornak::engine

namespace vornak {

class DestroyAnimationBehaviour : public engine::Behaviour {
public:
    static constexpr float DURATION = 0.4f;
    static constexpr float GRADIENT_ALPHA = 0.3f;

    // Scene data; each ghost paints and fades its own copy of it.
    std::shared_ptr<engine::Material> DestroyMaterial;
    // Set by the fever manager before the first update.
    bool ShouldUseGradient = false;
    float WhiteAmount = 0.0f;

    // The copy of the ring template (made when the component is created).
    engine::Ref<engine::GameObject> Ring() const { return ring; }
    // The material the slices draw with (after the first update).
    const std::shared_ptr<engine::Material>& GhostMaterial() const { return material; }
    void Awake() override;
    void Start() override;

private:
    engine::Ref<engine::GameObject> ring;
    std::shared_ptr<engine::Material> material;
};

}  // namespace vornak
