/*
 * Gives an interface element its colour, material and local mesh, and rebuilds the mesh when it is
 * next asked for after a change. SetVerticesDirty raises a flag and a version number; GetMesh runs
 * PrepareMesh and then, if the flag is up, clears the mesh and lets OnPopulateMesh refill it.
 * Triangles are counted into sections that share a texture, so UseTexture has to come before the
 * triangles it is meant for. Layout changes take a separate path, through the RectTransform of the
 * same object.
 */
#include "platform/ui/Graphic.h"

#include <filesystem>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Shader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIShaders.h"

namespace vornak::engine {

// ---- shaders ----

std::shared_ptr<Shader> UIShaders::Get(const char* name, const char* file) {
    // Read once per process; the materials made from them keep them.
    struct Entry {
        const char* name;
        std::shared_ptr<Shader> shader;
    };
    // Slots fill from the front, so the first empty one proves that the name is not cached yet. A
    // slot keeps the caller's pointer and not a copy of the text, so the name must stay alive as
    // long as the process.
    static Entry cache[4];
    for (Entry& e : cache) {
        if (e.name && std::string_view(e.name) == name) return e.shader;
        if (!e.name) {
            e.name = name;
            e.shader = Shader::Load(name, (std::filesystem::path(Shader::Directory()) / file).string());
            if (!e.shader->IsValid())
                Log::Warningf("Interface shader {} could not be read: {}", name, e.shader->Error());
            return e.shader;
        }
    }
    // Reached when all four slots hold other names; the result is not stored, so each such call
    // loads the file again.
    return Shader::Load(name, (std::filesystem::path(Shader::Directory()) / file).string());
}

// ---- mesh ----

void UIMesh::Clear() {
    vertices.clear();
    indices.clear();
    sections.clear();
}

void UIMesh::UseTexture(const std::shared_ptr<Texture2D>& texture) {
    if (!sections.empty() && sections.back().texture == texture) return;
    // A run that has no triangles yet is pointed at the new texture, so that no empty section is
    // left behind.
    if (!sections.empty() && sections.back().indexCount == 0) {
        sections.back().texture = texture;
        return;
    }
    Section s;
    s.texture = texture;
    s.indexStart = static_cast<uint32_t>(indices.size());
    sections.push_back(std::move(s));
}

uint16_t UIMesh::AddVertex(const Vector2& position, const Vector2& uv, const Color& color) {
    DynamicVertex v;
    v.position = {position.x, position.y, 0.0f};
    v.uv = uv;
    v.color = color;
    vertices.push_back(v);
    return static_cast<uint16_t>(vertices.size() - 1);
}

void UIMesh::AddTriangle(uint16_t a, uint16_t b, uint16_t c) {
    // The indices must be counted in some section, so a mesh without one gets an untextured run
    // first.
    if (sections.empty()) UseTexture(nullptr);
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    sections.back().indexCount += 3;
}

void UIMesh::AddQuad(const Vector2& min, const Vector2& max, const Vector2& uvMin, const Vector2& uvMax,
                     const Color& color) {
    const uint16_t a = AddVertex({min.x, min.y}, {uvMin.x, uvMin.y}, color);
    const uint16_t b = AddVertex({min.x, max.y}, {uvMin.x, uvMax.y}, color);
    const uint16_t c = AddVertex({max.x, max.y}, {uvMax.x, uvMax.y}, color);
    const uint16_t d = AddVertex({max.x, min.y}, {uvMax.x, uvMin.y}, color);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

// ---- graphic ----

const std::shared_ptr<Material>& Graphic::DefaultMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat =
            std::make_shared<Material>(UIShaders::Get(UIShaders::UI, UIShaders::UI_FILE), "UI Default");
        return mat;
    }();
    return m;
}

void Graphic::SetColor(const Color& c) {
    // The mesh stays valid: the default one has white vertices and does not contain this colour.
    color = c;
}

void Graphic::SetAlpha(float a) {
    color.a = a;
}

void Graphic::SetTint(const Color& c) {
    tint = c;
}

const std::shared_ptr<Material>& Graphic::GetMaterial() const {
    return material ? material : FallbackMaterial();
}

void Graphic::SetMaterial(std::shared_ptr<Material> m) {
    material = std::move(m);
    SetVerticesDirty();
}

void Graphic::SetVerticesDirty() {
    meshDirty = true;
    // Counts every request, even while the mesh is already dirty, and moves before the rebuild
    // takes place.
    ++meshVersion;
}

void Graphic::SetLayoutDirty() {
    if (RectTransform* rt = RectTransform::Find(GetGameObject())) rt->MarkLayoutDirty();
}

Canvas* Graphic::GetCanvas() const {
    // The walk starts at the graphic's own transform, so a canvas on the same object is found
    // first.
    for (const Transform* t = GetTransform(); t; t = t->Parent())
        if (Canvas* c = t->GetGameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

bool Graphic::Raycast(const Vector2& screen) const {
    const RectTransform* rt = RectTransform::Find(GetGameObject());
    return rt && rt->ContainsScreenPoint(screen);
}

const UIMesh& Graphic::GetMesh() {
    // Must come before the flag is tested, so that an override which marks the mesh dirty gets it
    // rebuilt in this same call.
    PrepareMesh();
    if (meshDirty) {
        mesh.Clear();
        OnPopulateMesh(mesh);
        meshDirty = false;
    }
    return mesh;
}

void Graphic::OnPopulateMesh(UIMesh& m) {
    const RectTransform* rt = RectTransform::Find(GetGameObject());
    if (!rt) return;
    const Rect r = rt->GetRect();
    m.UseTexture(MainTexture());
    m.AddQuad(r.Min(), r.Max(), {0, 0}, {1, 1}, Color::White());
}

void Graphic::Awake() {
    RectTransform::Get(GetGameObject());
}

void Graphic::OnEnable() {
    SetVerticesDirty();
    SetLayoutDirty();
}

void Graphic::OnDisable() {
    // Preferred sizes are collected from enabled graphics, so one that goes away can change its
    // parent's layout.
    SetLayoutDirty();
}

}  // namespace vornak::engine
