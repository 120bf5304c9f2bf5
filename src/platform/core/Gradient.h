#pragma once
// Colour over 0..1 from colour keys and alpha keys, blended linearly or held (Fixed).

#include <initializer_list>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace vornak::engine {

struct GradientColorKey {
    Color color;  // alpha ignored
    float time = 0;
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

enum class GradientMode { Blend, Fixed };

class Gradient {
public:
    Gradient();
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);

    Color Evaluate(float time) const;
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    // Copies into the keys already held, so recolouring every frame (trails, fades) reuses their
    // storage instead of allocating.
    void SetKeys(std::initializer_list<GradientColorKey> colors,
                 std::initializer_list<GradientAlphaKey> alphas);
    void SetKeys(std::span<const GradientColorKey> colors, std::span<const GradientAlphaKey> alphas);
    const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys; }
    GradientMode Mode = GradientMode::Blend;
    bool operator==(const Gradient& o) const;

    // Two keys, from a to b (alpha from the colours).
    static Gradient TwoColor(const Color& a, const Color& b);

private:
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
};

}  // namespace vornak::engine
