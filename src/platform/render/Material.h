#pragma once
// Materials: a shader and the values of its named properties ("_BaseColor", "_EmissionColor",
// "_Color", "_MainTex" ...), a render queue and a blend state. Renderers share materials; a
// renderer that wants its own values without a copy uses a MaterialPropertyBlock.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace vornak::engine {

// Values by property id. Small and searched linearly; copying into a sheet that has room does
// not allocate.
class PropertySheet {
public:
    struct Value {
        int id = -1;
        PropertyType type = PropertyType::Float;
        Vector4 v{0.0f};
        std::shared_ptr<Texture2D> texture;
    };
    const Value* Find(int id) const;
    Value& Put(int id, PropertyType type);
    void Clear() { values.clear(); }
    bool Empty() const { return values.empty(); }
    const std::vector<Value>& Values() const { return values; }
    void Reserve(size_t n) { values.reserve(n); }

private:
    std::vector<Value> values;
};

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader, std::string name = "Material");
    // A copy with the same shader, values and state, under a new instance identifier.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    // A material of a named shader (see Shader::Find); a null shader when the name is unknown.
    static std::shared_ptr<Material> Create(std::string_view shaderName, std::string name = "Material");
    static std::shared_ptr<Material> Copy(const Material& m) { return std::make_shared<Material>(m); }
    // Becomes what Copy(m) makes (its own name aside), under a new instance identifier, in the
    // storage it has: a spare material refilled this way allocates nothing when it has room.
    void CopyFrom(const Material& m);

    std::string Name;
    int GetInstanceID() const { return instanceId; }

    const std::shared_ptr<Shader>& GetShader() const { return shader; }
    // Keeps the values of the properties the new shader has too.
    void SetShader(std::shared_ptr<Shader> s);

    // True when the shader declares the property.
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    bool HasProperty(int id) const;

    // Setting a property the shader lacks stores it anyway (it is then simply not used).
    void SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
    void SetColor(int id, const Color& c);
    void SetVector(std::string_view name, const Vector4& v) { SetVector(Shader::PropertyToID(name), v); }
    void SetVector(int id, const Vector4& v);
    void SetFloat(std::string_view name, float f) { SetFloat(Shader::PropertyToID(name), f); }
    void SetFloat(int id, float f);
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> t) {
        SetTexture(Shader::PropertyToID(name), std::move(t));
    }
    void SetTexture(int id, std::shared_ptr<Texture2D> t);

    // A value that was never set reads as the shader's default, else zero (textures: null).
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const {
        return GetTexture(Shader::PropertyToID(name));
    }
    std::shared_ptr<Texture2D> GetTexture(int id) const;

    // "_Color", as the common shorthand.
    Color GetMainColor() const { return GetColor("_Color"); }
    void SetMainColor(const Color& c) { SetColor("_Color", c); }

    // Render queue: -1 takes the shader's.
    int RenderQueueValue() const;
    void SetRenderQueue(int q) { renderQueue = q; }
    bool IsTransparent() const { return RenderQueueValue() >= RenderQueue::TRANSPARENT_QUEUE_START; }
    // Switches between an opaque material and an alpha-blended one (queue, blend and depth write).
    void SetTransparent(bool transparent);

    BlendMode Blend;
    bool ZWrite;
    // Off: drawn over whatever is there (overlays, screen-space interface).
    bool ZTest;
    CullMode Cull;
    // For a transparent material: its surfaces lay their depth before the transparent pass, so
    // that only the nearest of them blends over what lies behind (a see-through solid then reads
    // as one pane of glass, not as a stack of faint layers). No effect on opaque materials.
    bool DepthPrepass;
    bool UsesDepthPrepass() const { return DepthPrepass && IsTransparent() && Blend != BlendMode::Opaque; }

    const PropertySheet& Values() const { return values; }
    // Counts changes (for caches).
    uint64_t Version() const { return version; }

private:
    void ApplyShaderDefaults();
    std::shared_ptr<Shader> shader;
    PropertySheet values;
    int renderQueue = -1;
    int instanceId;
    uint64_t version = 1;
};

// Per-renderer overrides of material values, applied without touching the material.
// Renderer::SetPropertyBlock copies the block, as does GetPropertyBlock.
class MaterialPropertyBlock {
public:
    MaterialPropertyBlock() { sheet.Reserve(4); }
    void SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
    void SetColor(int id, const Color& c);
    void SetVector(std::string_view name, const Vector4& v) { SetVector(Shader::PropertyToID(name), v); }
    void SetVector(int id, const Vector4& v);
    void SetFloat(std::string_view name, float f) { SetFloat(Shader::PropertyToID(name), f); }
    void SetFloat(int id, float f);
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> t) {
        SetTexture(Shader::PropertyToID(name), std::move(t));
    }
    void SetTexture(int id, std::shared_ptr<Texture2D> t);

    // Values not in the block read as zero (textures: null).
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    bool HasProperty(std::string_view name) const {
        return sheet.Find(Shader::PropertyToID(name)) != nullptr;
    }

    void Clear() { sheet.Clear(); }
    bool IsEmpty() const { return sheet.Empty(); }
    const PropertySheet& Sheet() const { return sheet; }
    void CopyFrom(const MaterialPropertyBlock& o);

private:
    PropertySheet sheet;
};

}  // namespace vornak::engine
