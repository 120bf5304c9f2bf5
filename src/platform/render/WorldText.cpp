/*
 * Lays out one line of text as textured quads and hands them to a mesh on the same object. The
 * setters store a value and call Rebuild, which measures the line, builds one sub-mesh per atlas
 * page and gives the renderer a material for each in the same order. Until Awake has made the
 * mesh, Rebuild returns at once and the stored values wait for it. The outline lives in the
 * materials alone, so changing it leaves the geometry as it is.
 */
#include "platform/render/WorldText.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/ui/Font.h"

namespace vornak::engine {

MeshRenderer* WorldText::Renderer() const {
    return renderer.Get();
}

void WorldText::Awake() {
    GameObject* go = GetGameObject();
    // Components already on the object are reused, so their mesh and materials are replaced by
    // those of the text.
    MeshFilter* f = go->GetComponent<MeshFilter>();
    if (!f) f = go->AddComponent<MeshFilter>();
    MeshRenderer* r = go->GetComponent<MeshRenderer>();
    if (!r) r = go->AddComponent<MeshRenderer>();
    filter = f;
    renderer = r;
    mesh = std::make_shared<Mesh>("World Text");
    f->SetSharedMesh(mesh);
    Rebuild();
}

void WorldText::SetText(std::string_view value) {
    if (value == text) return;
    text.assign(value);
    Rebuild();
}

void WorldText::SetCharacterSize(float s) {
    if (s == characterSize) return;
    characterSize = s;
    Rebuild();
}

void WorldText::SetFont(std::shared_ptr<Font> f) {
    font = std::move(f);
    Rebuild();
}

void WorldText::SetColor(const Color& c) {
    if (c == color) return;
    color = c;
    // The colour is written into the vertices, so a new one needs the mesh built again.
    Rebuild();
}

void WorldText::SetOutline(const Color& c, float width) {
    outlineColor = c;
    outlineWidth = width;
    // Before the first build there are no page materials to change; the stored values are applied
    // at the end of Rebuild.
    ApplyMaterialValues();
}

void WorldText::ApplyMaterialValues() {
    for (const std::shared_ptr<Material>& m : pageMaterials) {
        m->SetColor("_OutlineColor", outlineColor);
        m->SetFloat("_OutlineWidth", outlineWidth);
    }
}

void WorldText::Rebuild() {
    if (!mesh) return;  // before Awake: built when it comes
    Font* f = font ? font.get() : Font::Default().get();
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    pagesUsed.clear();
    size = Vector2(0.0f);
    if (!f || text.empty()) {
        mesh->Clear();
        // The renderer is switched off while there is nothing to draw; the end of Rebuild switches
        // it on again once a glyph has a page.
        if (MeshRenderer* r = renderer.Get()) r->SetEnabled(false);
        return;
    }
    // First the pen positions, to centre the line on the origin.
    float pen = 0.0f;
    const Font::Glyph* previous = nullptr;
    struct Placed {
        const Font::Glyph* glyph;
        float x;
    };
    std::vector<Placed> placed;
    for (size_t i = 0; i < text.size();) {
        // DecodeUtf8 moves i past the character it reads, which is why the loop has no step of its
        // own.
        const Font::Glyph& g = f->GetGlyph(DecodeUtf8(text, i));
        if (previous) pen += f->Kerning(*previous, g);
        // Kerning against the previous glyph is added before the position is stored, the advance
        // after it. Positions stay unscaled here and are multiplied by s later.
        placed.push_back({&g, pen});
        pen += g.advance;
        previous = &g;
    }
    const float s = characterSize;
    const float width = pen * s;
    const float ascent = f->Ascent(), descent = f->Descent();
    size = Vector2(width, (ascent - descent) * s);
    // The line's middle (between ascent and descent) at the origin.
    const float baseline = -(ascent + descent) * 0.5f * s;
    for (const Placed& p : placed) {
        // Glyphs with a negative page get no quad, but their advance has already moved the pen, so
        // they still take up room.
        if (p.glyph->page >= 0 &&
            std::find(pagesUsed.begin(), pagesUsed.end(), p.glyph->page) == pagesUsed.end())
            pagesUsed.push_back(p.glyph->page);
    }
    std::vector<SubMesh> subMeshes;
    for (int page : pagesUsed) {
        SubMesh sub;
        sub.indexStart = static_cast<uint32_t>(indices.size());
        for (const Placed& p : placed) {
            const Font::Glyph& g = *p.glyph;
            if (g.page != page) continue;
            const float x0 = p.x * s + g.boxMin.x * s - width * 0.5f,
                        x1 = p.x * s + g.boxMax.x * s - width * 0.5f;
            const float y0 = baseline + g.boxMin.y * s, y1 = baseline + g.boxMax.y * s;
            // Indices count from the start of the shared vertex arrays, not from the start of the
            // sub-mesh.
            const uint32_t base = static_cast<uint32_t>(positions.size());
            positions.insert(positions.end(),
                             {{x0, y0, 0.0f}, {x0, y1, 0.0f}, {x1, y1, 0.0f}, {x1, y0, 0.0f}});
            uvs.insert(uvs.end(), {{g.uvMin.x, g.uvMin.y},
                                   {g.uvMin.x, g.uvMax.y},
                                   {g.uvMax.x, g.uvMax.y},
                                   {g.uvMax.x, g.uvMin.y}});
            for (int k = 0; k < 4; ++k) {
                normals.push_back({0.0f, 0.0f, -1.0f});
                colors.push_back(color);
            }
            // Clockwise as seen from -Z.
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        sub.indexCount = static_cast<uint32_t>(indices.size()) - sub.indexStart;
        subMeshes.push_back(sub);
    }
    // The vectors' contents are not to be relied on after this call; the next Rebuild clears them
    // before use.
    mesh->SwapData(positions, normals, uvs, colors, indices, subMeshes);
    mesh->RecalculateBounds();
    // Materials for the pages, kept when the pages stay the same.
    if (pageMaterials.size() != pagesUsed.size()) pageMaterials.resize(pagesUsed.size());
    for (size_t i = 0; i < pagesUsed.size(); ++i) {
        if (!pageMaterials[i]) pageMaterials[i] = Material::Create(Shader::WORLD_TEXT, "World Text");
        // Set on kept materials too, since slot i may now stand for another page. Slot i has to
        // match sub-mesh i, and both follow pagesUsed.
        pageMaterials[i]->SetTexture("_MainTex", f->PageTextures()[static_cast<size_t>(pagesUsed[i])]);
    }
    ApplyMaterialValues();
    if (MeshRenderer* r = renderer.Get()) {
        r->SetSharedMaterials(pageMaterials);
        r->SetEnabled(!pagesUsed.empty());
    }
}

}  // namespace vornak::engine
