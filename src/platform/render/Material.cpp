/*
 * Stores shader property values by id and the draw state that goes with them. Material and
 * MaterialPropertyBlock both keep their values in a PropertySheet, where setters go through Put
 * and getters through Find. A material also seeds its sheet from the shader's declared defaults
 * and raises its version in the setters here, while a block has neither shader nor version.
 */
#include "platform/render/Material.h"

namespace vornak::engine {

// The pointer goes into the sheet's vector, so a later Put that adds an entry can invalidate it.
const PropertySheet::Value* PropertySheet::Find(int id) const {
    for (const Value& v : values)
        if (v.id == id) return &v;
    return nullptr;
}

// Keeps one entry per id. An existing entry changes only its type here and keeps its vector and
// texture until the caller writes them; a new one starts at zero with no texture.
PropertySheet::Value& PropertySheet::Put(int id, PropertyType type) {
    for (Value& v : values)
        if (v.id == id) {
            v.type = type;
            return v;
        }
    values.push_back({});
    values.back().id = id;
    values.back().type = type;
    return values.back();
}

// Members initialise in declaration order, so the state fields read their defaults from `s` before
// it is moved into `shader`. Declaring `shader` ahead of them would leave `s` null at that point.
Material::Material(std::shared_ptr<Shader> s, std::string name)
    : Name(std::move(name)),
      Blend(s ? s->DefaultBlend() : BlendMode::Opaque),
      ZWrite(s ? s->DefaultZWrite() : true),
      ZTest(s ? s->DefaultZTest() : true),
      Cull(s ? s->DefaultCull() : CullMode::Back),
      DepthPrepass(s ? s->DefaultDepthPrepass() : false),
      shader(std::move(s)),
      instanceId(NextAssetInstanceId()) {
    ApplyShaderDefaults();
}

// Textures and shader are shared with the source, not duplicated. The version is not copied and
// starts again at 1.
Material::Material(const Material& o)
    : Name(o.Name),
      Blend(o.Blend),
      ZWrite(o.ZWrite),
      ZTest(o.ZTest),
      Cull(o.Cull),
      DepthPrepass(o.DepthPrepass),
      shader(o.shader),
      values(o.values),
      renderQueue(o.renderQueue),
      instanceId(NextAssetInstanceId()) {}

void Material::CopyFrom(const Material& o) {
    // Copying onto itself must not hand out a new instance identifier.
    if (&o == this) return;
    Blend = o.Blend;
    ZWrite = o.ZWrite;
    ZTest = o.ZTest;
    Cull = o.Cull;
    DepthPrepass = o.DepthPrepass;
    shader = o.shader;
    values = o.values;
    renderQueue = o.renderQueue;
    instanceId = NextAssetInstanceId();
    ++version;
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName, std::string name) {
    return std::make_shared<Material>(Shader::Find(shaderName), std::move(name));
}

void Material::ApplyShaderDefaults() {
    if (!shader) return;
    // Leaves room for two values beyond the declared ones before the vector has to grow.
    values.Reserve(shader->Properties().size() + 2);
    for (const ShaderProperty& p : shader->Properties()) {
        // Values already present win, including those seeded by a previous shader, which is how
        // they survive SetShader.
        if (values.Find(p.id)) continue;
        PropertySheet::Value& v = values.Put(p.id, p.type);
        v.v = p.defaultValue;
    }
}

void Material::SetShader(std::shared_ptr<Shader> s) {
    if (s == shader) return;
    shader = std::move(s);
    // A null shader leaves the blend, depth and cull state as it was.
    if (shader) {
        Blend = shader->DefaultBlend();
        ZWrite = shader->DefaultZWrite();
        ZTest = shader->DefaultZTest();
        Cull = shader->DefaultCull();
    }
    ApplyShaderDefaults();
    ++version;
}

bool Material::HasProperty(int id) const {
    return shader && shader->FindProperty(id) != nullptr;
}

void Material::SetColor(int id, const Color& c) {
    values.Put(id, PropertyType::Color).v = c.ToVector4();
    ++version;
}
void Material::SetVector(int id, const Vector4& v) {
    values.Put(id, PropertyType::Vector).v = v;
    ++version;
}
void Material::SetFloat(int id, float f) {
    // A float lives in x with the rest zero, so GetFloat reads x back and GetVector on 0.5 gives
    // (0.5, 0, 0, 0).
    values.Put(id, PropertyType::Float).v = Vector4(f, 0, 0, 0);
    ++version;
}
void Material::SetTexture(int id, std::shared_ptr<Texture2D> t) {
    values.Put(id, PropertyType::Texture).texture = std::move(t);
    ++version;
}

Vector4 Material::GetVector(int id) const {
    if (const PropertySheet::Value* v = values.Find(id)) return v->v;
    if (shader)
        if (const ShaderProperty* p = shader->FindProperty(id)) return p->defaultValue;
    return Vector4(0.0f);
}
Color Material::GetColor(int id) const {
    const Vector4 v = GetVector(id);
    return {v.x, v.y, v.z, v.w};
}
float Material::GetFloat(int id) const {
    return GetVector(id).x;
}
std::shared_ptr<Texture2D> Material::GetTexture(int id) const {
    if (const PropertySheet::Value* v = values.Find(id)) return v->texture;
    return nullptr;
}

int Material::RenderQueueValue() const {
    // Any negative queue means unset; without a shader as well, the material counts as ordinary
    // geometry.
    if (renderQueue >= 0) return renderQueue;
    return shader ? shader->DefaultQueue() : RenderQueue::GEOMETRY;
}

void Material::SetTransparent(bool transparent) {
    if (transparent) {
        renderQueue = RenderQueue::TRANSPARENT;
        Blend = BlendMode::Alpha;
        ZWrite = false;
    } else {
        // Pins the queue to a fixed number, so the shader's own queue no longer applies until
        // SetRenderQueue(-1).
        renderQueue = RenderQueue::GEOMETRY;
        Blend = BlendMode::Opaque;
        ZWrite = true;
    }
    ++version;
}

void MaterialPropertyBlock::SetColor(int id, const Color& c) {
    sheet.Put(id, PropertyType::Color).v = c.ToVector4();
}
void MaterialPropertyBlock::SetVector(int id, const Vector4& v) {
    sheet.Put(id, PropertyType::Vector).v = v;
}
void MaterialPropertyBlock::SetFloat(int id, float f) {
    sheet.Put(id, PropertyType::Float).v = Vector4(f, 0, 0, 0);
}
void MaterialPropertyBlock::SetTexture(int id, std::shared_ptr<Texture2D> t) {
    sheet.Put(id, PropertyType::Texture).texture = std::move(t);
}
// There is no shader to fall back on, so a zero result can mean either unset or set to zero;
// HasProperty tells them apart.
Vector4 MaterialPropertyBlock::GetVector(int id) const {
    const PropertySheet::Value* v = sheet.Find(id);
    return v ? v->v : Vector4(0.0f);
}
Color MaterialPropertyBlock::GetColor(int id) const {
    const Vector4 v = GetVector(id);
    return {v.x, v.y, v.z, v.w};
}
float MaterialPropertyBlock::GetFloat(int id) const {
    return GetVector(id).x;
}

void MaterialPropertyBlock::CopyFrom(const MaterialPropertyBlock& o) {
    if (&o == this) return;
    // Replaces the whole sheet, so overrides that only this block had are gone afterwards.
    sheet = o.sheet;
}

}  // namespace vornak::engine
