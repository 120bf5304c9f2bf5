/*
 * Prepares and registers a full-screen gradient. UpdateMaterial picks one of two shaders by
 * layout, reduces the gradient to at most MAX_KEYS keys, bakes them into a one-row ramp texture
 * and hands the ramp and the layout numbers to the material. Evaluate puts the same key reduction
 * and colour lookup to work on the CPU for a single viewport point. While enabled, the component
 * is registered with its scene's render system.
 */
#include "platform/render/GradientBackground.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"

namespace vornak::engine {

namespace {
struct Key {
    Color color;
    float time;
};

// The keys the shader gets: the colour keys with the alpha of the gradient at their time; a
// gradient with more keys than fit is sampled evenly instead.
int CollectKeys(const Gradient& g, Key out[GradientBackground::MAX_KEYS]) {
    const auto& keys = g.ColorKeys();
    // With no colour keys a single white one stands in, so the returned count is at least 1.
    if (keys.empty()) {
        out[0] = {Color::White(), 0.0f};
        return 1;
    }
    if (static_cast<int>(keys.size()) <= GradientBackground::MAX_KEYS) {
        for (size_t i = 0; i < keys.size(); ++i) {
            Color c = keys[i].color;
            c.a = g.Evaluate(keys[i].time).a;
            out[i] = {c, keys[i].time};
        }
        return static_cast<int>(keys.size());
    }
    for (int i = 0; i < GradientBackground::MAX_KEYS; ++i) {
        // Both ends are included: the 6 samples fall at 0, 0.2, 0.4, 0.6, 0.8 and 1.
        const float t = static_cast<float>(i) / static_cast<float>(GradientBackground::MAX_KEYS - 1);
        out[i] = {g.Evaluate(t), t};
    }
    return GradientBackground::MAX_KEYS;
}

// The colour at `t` from the keys: the first key up to its time, then each span blended (or,
// for a fixed gradient, the next key's colour), the last key after its time.
Color ColorAt(const Key keys[GradientBackground::MAX_KEYS], int n, bool fixedMode, float t) {
    if (n <= 0) return Color::White();
    if (t <= keys[0].time) return keys[0].color;
    // Takes the first key at or after t, so the keys must be in ascending time. With keys at 0.2
    // and 0.6, t = 0.3 gives s = 0.25, a quarter of the way.
    for (int i = 1; i < n; ++i) {
        if (t <= keys[i].time) {
            if (fixedMode) return keys[i].color;
            const float span = keys[i].time - keys[i - 1].time;
            const float s = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return Color::LerpUnclamped(keys[i - 1].color, keys[i].color, s);
        }
    }
    return keys[n - 1].color;
}

// Clamps first so that the cast stays in range, then rounds to nearest: 0.5 becomes 127.5 + 0.5 =
// 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}

// Maps a viewport point to a position from 0 to 1 along the gradient. Inversion follows the clamp,
// so points past the end then take the start colour.
float LayoutParameter(GradientType type, bool invert, const Vector2& origin, float scale, const Vector2& uv,
                      float aspect) {
    float t = 0.0f;
    const Vector2 d = uv - origin;
    // Keeps the radial divisions finite when the scale is zero or negative.
    const float s = scale > 1e-6f ? scale : 1e-6f;
    switch (type) {
        case GradientType::Horizontal:
            t = uv.x;
            break;
        case GradientType::Vertical:
            t = uv.y;
            break;
        case GradientType::Diagonal:
            t = (uv.x + uv.y) * 0.5f;
            break;
        case GradientType::Radial:
            // Doubled because centre to edge is 0.5: with the default origin and scale, the middle
            // of the right edge gives 0.5 * 2 = 1.
            t = glm::length(d) * 2.0f / s;
            break;
        case GradientType::RadialAspectFitWidth:
            // With aspect 2, a vertical offset of 0.5 counts as 0.25 and gives t = 0.5 at scale 1.
            t = glm::length(Vector2(d.x, d.y / aspect)) * 2.0f / s;
            break;
        case GradientType::RadialAspectFitHeight:
            t = glm::length(Vector2(d.x * aspect, d.y)) * 2.0f / s;
            break;
    }
    t = Mathf::Clamp01(t);
    return invert ? 1.0f - t : t;
}
}  // namespace

void GradientBackground::Awake() {
    if (!material) UpdateMaterial();
}

void GradientBackground::OnEnable() {
    if (Scene* s = GetScene()) s->GetSystem<RenderSystem>().Add(this);
}

void GradientBackground::OnDisable() {
    if (Scene* s = GetScene())
        if (RenderSystem* rs = s->FindSystem<RenderSystem>()) rs->Remove(this);
}

void GradientBackground::UpdateMaterial() {
    const bool radial = Type == GradientType::Radial || Type == GradientType::RadialAspectFitWidth ||
                        Type == GradientType::RadialAspectFitHeight;
    const char* shaderName = radial ? Shader::GRADIENT_BACKGROUND_RADIAL : Shader::GRADIENT_BACKGROUND;
    if (!material) {
        material = Material::Create(shaderName, "Gradient Background");
        // Without its shader the material is dropped, so GetMaterial stays null and the next call
        // tries again.
        if (!material->GetShader()) material.reset();
        if (!material) return;
    } else if (material->GetShader() && material->GetShader()->Name() != shaderName) {
        if (auto shader = Shader::Find(shaderName)) material->SetShader(std::move(shader));
    }
    if (!ramp) {
        ramp = std::make_shared<Texture2D>(RAMP_SIZE, 1, "Gradient Ramp");
        ramp->Filter = FilterMode::Bilinear;
        ramp->Wrap = WrapMode::Clamp;
    }
    Key keys[MAX_KEYS];
    const int n = CollectKeys(Gradient, keys);
    const bool fixedMode = Gradient.Mode == GradientMode::Fixed;
    for (int i = 0; i < RAMP_SIZE; ++i) {
        // Sampled at texel centres: texel 0 holds the colour at 0.5 / 1024, the coordinate where
        // bilinear filtering returns that texel unblended.
        const Color c = ColorAt(keys, n, fixedMode, (static_cast<float>(i) + 0.5f) / RAMP_SIZE);
        uint8_t* px = &rampPixels[static_cast<size_t>(i) * 4];
        px[0] = ToByte(c.r);
        px[1] = ToByte(c.g);
        px[2] = ToByte(c.b);
        px[3] = ToByte(c.a);
    }
    ramp->SetPixels(rampPixels.data(), rampPixels.size());
    static const int RAMP = Shader::PropertyToID("_Ramp");
    material->SetTexture(RAMP, ramp);
    material->SetVector("_Layout",
                        {static_cast<float>(Type), Invert ? 1.0f : 0.0f, RadialOrigin.x, RadialOrigin.y});
    material->SetFloat("_RadialScale", RadialScale);
}

// Works from the current fields, not from the ramp, so edits show here even before UpdateMaterial
// has run.
Color GradientBackground::Evaluate(const Vector2& viewport, float aspect) const {
    Key keys[MAX_KEYS];
    const int n = CollectKeys(Gradient, keys);
    const float t = LayoutParameter(Type, Invert, RadialOrigin, RadialScale, viewport, aspect);
    return ColorAt(keys, n, Gradient.Mode == GradientMode::Fixed, t);
}

}  // namespace vornak::engine
