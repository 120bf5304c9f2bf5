#pragma once
// Triangle meshes. The CPU copy is kept (physics, mesh cutting and bounds read it); the GL
// backend uploads it the first time it is drawn and again after a change.
//
// Winding: front faces are clockwise when seen from the side they face (the usual rule of a
// left-handed world, Y up, X right, Z forward). The builders below follow it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Math.h"

namespace vornak::engine {

struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh");
    // Copies the CPU data; the copy has its own identity and GPU buffers.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    std::string Name;
    int GetInstanceID() const { return instanceId; }

    const std::vector<Vector3>& Positions() const { return positions; }
    const std::vector<Vector3>& Normals() const { return normals; }
    const std::vector<Vector2>& Uvs() const { return uvs; }
    const std::vector<Color>& Colors() const { return colors; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    int VertexCount() const { return static_cast<int>(positions.size()); }

    // Normals, uvs and colours may be left empty (they then read as up, zero and white).
    void SetPositions(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> v);
    void SetUvs(std::vector<Vector2> v);
    void SetColors(std::vector<Color> v);
    // One index list; with no sub-meshes set, the whole list is one sub-mesh.
    void SetIndices(std::vector<uint32_t> v);
    void SetSubMeshes(std::vector<SubMesh> v);
    int SubMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh GetSubMesh(int i) const;
    // Replaces everything at once.
    void Set(std::vector<Vector3> positions, std::vector<Vector3> normals, std::vector<Vector2> uvs,
             std::vector<uint32_t> indices);
    void Clear();
    // Exchanges the whole CPU data with the caller's lists (which get the old data back, capacity
    // and all), so that a mesh rebuilt over and over reuses its memory.
    void SwapData(std::vector<Vector3>& positions, std::vector<Vector3>& normals, std::vector<Vector2>& uvs,
                  std::vector<Color>& colors, std::vector<uint32_t>& indices,
                  std::vector<SubMesh>& subMeshes);

    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds; }
    // True when every index points at a vertex and the lists that are set match in length.
    bool IsValid() const;

    uint64_t Version() const { return version; }

    // Procedural shapes, centred on the origin unless told otherwise.
    static std::shared_ptr<Mesh> Box(const Vector3& size = {1, 1, 1});
    // A uv sphere.
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int longitude = 24, int latitude = 16);
    // Along Y, centred, closed by caps.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // A slice of a ring in the XZ plane, from y = -height/2 to +height/2. Angles in degrees,
    // measured from +Z and growing towards +X (the way a positive turn about +Y goes). With an
    // inner radius of 0 it is a wedge; with a span of 360 a full ring.
    static std::shared_ptr<Mesh> AnnularSector(float innerRadius, float outerRadius, float startAngle,
                                               float spanAngle, float height, int segments);
    // In the XY plane, facing -Z (towards a camera that looks along +Z).
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);
    // One shared 1x1 quad (sprites and particles draw it).
    static const std::shared_ptr<Mesh>& UnitQuad();
    // Along Y; height is the full length including the caps.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                         int capRings = 8);

    // Backend bookkeeping.
    struct Gpu {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        uint64_t uploadedVersion = 0;
        uint32_t epoch = 0;
    };
    mutable Gpu gpu;

private:
    void Touch() { ++version; }
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    Bounds bounds;
    uint64_t version = 1;
    int instanceId;
};

}  // namespace vornak::engine
