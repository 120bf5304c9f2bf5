#pragma once
// Text standing in the 3D world (labels over scene objects): a line of the interface's font
// laid out as quads in the object's local XY plane, read from -Z (a camera looking along +Z
// reads it left to right), centred on the object's origin. It draws through the MeshFilter and
// MeshRenderer it adds to its object, with the distance-field text shader, so it is hidden by
// what stands in front of it and takes the scene's fog.
//
// The mesh is rebuilt only when the text, size or font changes, into buffers kept between
// rebuilds.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vornak::engine {

class Font;
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;

class WorldText : public Component {
public:
    void Awake() override;

    const std::string& GetText() const { return text; }
    void SetText(std::string_view value);
    // World units per em.
    float GetCharacterSize() const { return characterSize; }
    void SetCharacterSize(float size);
    // Null: the interface's default font.
    void SetFont(std::shared_ptr<Font> f);
    const Color& GetColor() const { return color; }
    void SetColor(const Color& c);
    // Outline width is a share (0..1) of the distance field's reach.
    void SetOutline(const Color& c, float width);

    // Width and height of the laid-out line, in local units.
    Vector2 Size() const { return size; }
    MeshRenderer* Renderer() const;

private:
    void Rebuild();
    void ApplyMaterialValues();

    std::string text;
    float characterSize = 1.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;
    std::shared_ptr<Font> font;
    std::shared_ptr<Mesh> mesh;
    // One material per atlas page the line uses.
    std::vector<std::shared_ptr<Material>> pageMaterials;
    Ref<MeshFilter> filter;
    Ref<MeshRenderer> renderer;
    Vector2 size{0.0f};
    // Kept between rebuilds.
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
    std::vector<int> pagesUsed;
};

}  // namespace vornak::engine
