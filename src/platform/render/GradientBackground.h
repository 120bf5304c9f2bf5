#pragma once
// A full-screen background drawn from up to 6 colour keys of a gradient, behind everything a
// camera draws. On a camera's object it belongs to that camera; elsewhere it is drawn by every
// camera whose culling mask holds its layer.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Gradient.h"
#include "platform/render/Material.h"

namespace vornak::engine {

enum class GradientType : uint8_t {
    Horizontal = 0,             // left to right
    Vertical = 1,               // bottom to top
    Radial = 2,                 // from the origin outwards, stretched with the screen
    RadialAspectFitWidth = 3,   // circles, radius 1 = half the screen's width
    RadialAspectFitHeight = 4,  // circles, radius 1 = half the screen's height
    Diagonal = 5,               // bottom left to top right
};

class GradientBackground : public Component {
public:
    static constexpr int MAX_KEYS = 6;
    // Texels of the ramp the shader reads the colours from: about one per pixel of a tall
    // screen, so a fixed gradient's steps stay sharp.
    static constexpr int RAMP_SIZE = 1024;

    engine::Gradient Gradient;
    GradientType Type = GradientType::Vertical;
    // Runs the gradient the other way.
    bool Invert = false;
    // Centre of the radial layouts, in viewport coordinates.
    Vector2 RadialOrigin{0.5f, 0.5f};
    // Radius of the radial layouts that the gradient's end reaches.
    float RadialScale = 1.0f;

    // Writes the gradient and the layout into the material. Call after changing them.
    void UpdateMaterial();
    const std::shared_ptr<engine::Material>& GetMaterial() const { return material; }
    const std::shared_ptr<Texture2D>& Ramp() const { return ramp; }
    // Colour drawn at a viewport point (what the shader computes), for checks without a GPU.
    Color Evaluate(const Vector2& viewport, float aspect) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<Texture2D> ramp;
    std::array<uint8_t, RAMP_SIZE * 4> rampPixels{};
};

}  // namespace vornak::engine
