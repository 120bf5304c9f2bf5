#pragma once
// What the canvas draws: an element with a colour, a material and a mesh of its own, built in
// the element's local space when something about it changed (not every frame). Selectables
// tint it without touching its colour, so skins can set the colour while a button shows its
// pressed look.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Texture.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/UITypes.h"

namespace vornak::engine {

class Canvas;

// Local geometry of one graphic: vertices (position in the rectangle's local space, uv, colour
// before tint and group alpha), triangles, and runs of triangles that share a texture.
struct UIMesh {
    struct Section {
        std::shared_ptr<Texture2D> texture;
        uint32_t indexStart = 0, indexCount = 0;
    };
    std::vector<DynamicVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<Section> sections;

    void Clear();
    // Starts a run of triangles on a texture (null: white); a run on the same texture continues.
    void UseTexture(const std::shared_ptr<Texture2D>& texture);
    // Corners bottom left, top left, top right, bottom right.
    void AddQuad(const Vector2& min, const Vector2& max, const Vector2& uvMin, const Vector2& uvMax,
                 const Color& color);
    uint16_t AddVertex(const Vector2& position, const Vector2& uv, const Color& color);
    void AddTriangle(uint16_t a, uint16_t b, uint16_t c);
};

class Graphic : public UIBehaviour, public ITweenColorTarget {
public:
    Graphic() = default;

    const Color& GetColor() const { return color; }
    void SetColor(const Color& c);
    // Alpha of the colour only.
    void SetAlpha(float a);

    // Whether presses can land on it.
    bool RaycastTarget = true;

    // The material drawn with; the toolkit's default when none was set.
    const std::shared_ptr<Material>& GetMaterial() const;
    void SetMaterial(std::shared_ptr<Material> m);
    // The texture of the main run (sprite texture, font page), null for a plain colour.
    virtual std::shared_ptr<Texture2D> MainTexture() const { return nullptr; }

    // Multiplied into the colour when drawn (buttons' state colours).
    const Color& Tint() const { return tint; }
    void SetTint(const Color& c);

    // Rebuild the mesh before the next draw.
    void SetVerticesDirty();
    // Tell the layout pass that the preferred size may have changed.
    void SetLayoutDirty();
    // Changes of the mesh, for the canvas's caches.
    uint64_t MeshVersion() const { return meshVersion; }

    // The canvas this graphic draws on (the nearest one above it), or null.
    Canvas* GetCanvas() const;

    // Whether a screen point lands on it (inside its rectangle as drawn).
    virtual bool Raycast(const Vector2& screen) const;

    // The local mesh, rebuilt when dirty.
    const UIMesh& GetMesh();

    // Preferred size for layout groups and fitters (-1: no preference).
    virtual float PreferredWidth() { return -1.0f; }
    virtual float PreferredHeight() { return -1.0f; }

    Color GetTweenColor() const override { return color; }
    void SetTweenColor(Color c) override { SetColor(c); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

    // The default material of plain graphics (Vornak/UI).
    static const std::shared_ptr<Material>& DefaultMaterial();

protected:
    // The material used while none was set.
    virtual const std::shared_ptr<Material>& FallbackMaterial() const { return DefaultMaterial(); }
    // Fills `mesh` in local space; the default is the rectangle in the colour.
    virtual void OnPopulateMesh(UIMesh& mesh);
    // Runs before the mesh is read (texts lay themselves out here).
    virtual void PrepareMesh() {}

private:
    Color color = Color::White();
    Color tint = Color::White();
    std::shared_ptr<Material> material;
    UIMesh mesh;
    bool meshDirty = true;
    uint64_t meshVersion = 1;
};

}  // namespace vornak::engine
