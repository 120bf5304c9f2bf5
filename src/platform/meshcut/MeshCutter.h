#pragma once
// Splits a triangle mesh by a plane into the part behind the plane (left, against the normal) and
// the part in front of it (right), and closes each part with a cap on the cut face, so that a
// closed mesh gives two closed meshes.
//
// The halves keep the sub-meshes of the source in order and get one more sub-mesh for the cap,
// which is drawn with the cap material. Vertices where the source is cut are computed from the
// edge's end points in a fixed order, so faces that met along an edge (even through separate
// vertices, as hard-edged meshes have) still meet exactly after the cut, and the cap's rim is made
// of the very same points.
//
// Cap polygons are found from the rim edges left open by the cut, so a plane may cross the mesh in
// several places, and cross-sections may be concave or have holes (a horizontal cut of a ring);
// each is triangulated by ear clipping, holes being bridged into their outline first.
//
// A cutter keeps its working buffers, and the meshes it hands out: a half that nothing holds any
// more (its pieces have gone) is refilled by a later cut, so a cutter that has warmed up cuts
// without allocating.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace vornak::engine {

class GameObject;
class Material;

struct MeshCutResult {
    // Behind the plane (against its normal) and in front of it. Never null after a cut call; a
    // half that nothing falls into is an empty mesh.
    std::shared_ptr<Mesh> left;
    std::shared_ptr<Mesh> right;
    // True when the plane went through the mesh (both halves have triangles).
    bool cut = false;
};

class MeshCutter {
public:
    // Vertices closer to the plane than this (in the mesh's units) count as lying on it.
    static constexpr float PLANE_EPSILON = 1e-5f;
    // Rim points closer than this (relative to the mesh's size, for meshes larger than a unit)
    // are one point of the cap.
    static constexpr float WELD_TOLERANCE = 1e-5f;

    MeshCutter() = default;

    // Makes room for meshes of about this many vertices, so that the first cut in play does
    // not have to grow the working buffers.
    void Init(int expectedVertices = 512);
    bool IsInitialised() const { return initialised; }

    // Cuts `mesh` by the plane through `point` with normal `normal`, both in the mesh's space.
    // A plane that misses the mesh (or only touches it) leaves the whole mesh on one side and an
    // empty mesh on the other, and returns false. A zero normal or an invalid mesh makes two
    // empty halves (with a warning) and returns false.
    bool Cut(const Mesh& mesh, const Vector3& point, const Vector3& normal, MeshCutResult& out);

    // The mesh-cutting facility as the game calls it: cuts the mesh of `victim`'s MeshFilter by a
    // plane given in world space (through `anchor`, with `normal`). `capMaterial` is what the cap
    // sub-mesh is drawn with; `materials` (if given) receives the victim's shared materials
    // followed by it, one per sub-mesh of the halves, ready for the pieces' renderers.
    // Without a mesh on the victim the halves are empty and the result is false.
    bool Cut(GameObject* victim, const Vector3& anchor, const Vector3& normal,
             const std::shared_ptr<Material>& capMaterial, MeshCutResult& out,
             std::vector<std::shared_ptr<Material>>* materials = nullptr);

private:
    // One half under construction.
    struct Half {
        std::vector<Vector3> positions, normals;
        std::vector<Vector2> uvs;
        std::vector<Color> colors;
        std::vector<std::vector<uint32_t>> subIndices;  // one list per source sub-mesh (and spares)
        int subCount = 0;
        std::vector<uint32_t> capIndices;
        std::vector<int> sourceToOut;  // source vertex -> index in this half, or -1
        std::vector<bool> onPlane;     // per vertex of this half
        std::vector<uint32_t> rim;     // directed edges on the plane, two entries each
    };

    void Reset(Half& half, size_t sourceVertices, int subMeshes);
    uint32_t SourceVertex(Half& half, const Mesh& mesh, uint32_t v);
    void EdgePoint(const Mesh& mesh, uint32_t a, uint32_t b, uint32_t& leftOut, uint32_t& rightOut);
    uint32_t AddVertex(Half& half, const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c,
                       bool onPlane);
    void AddTriangle(Half& half, int subMesh, uint32_t a, uint32_t b, uint32_t c);
    void AddPolygon(Half& half, int subMesh, const uint32_t* poly, int count);
    void BuildCap(Half& half, const Vector3& facing);
    bool Triangulate(std::vector<uint32_t>& polygon, std::vector<uint32_t>& triangles);
    bool BridgeHole(std::vector<uint32_t>& outer, const std::vector<uint32_t>& hole,
                    const std::vector<int>& pendingHoles);
    std::shared_ptr<Mesh> TakeMesh();
    std::shared_ptr<Mesh> MakeMesh(Half& half, const std::string& sourceName, const char* suffix);

    bool initialised = false;
    bool hasNormals = false, hasUvs = false, hasColors = false;
    Vector3 planePoint{0.0f}, planeNormal{0.0f, 1.0f, 0.0f};
    float weldTolerance = WELD_TOLERANCE;
    std::vector<float> distance;  // signed distance of each source vertex, 0 near the plane
    // Edge -> the point where it crosses the plane (open addressing, reset per cut).
    std::vector<uint64_t> edgeKeys;
    std::vector<uint32_t> edgeLeft, edgeRight;
    Half left, right;

    // Scratch of the cap builder. Rim points are welded by position into ids 0..n-1.
    std::vector<uint32_t> rimOrder;    // rim vertices sorted by position
    std::vector<int> weldOf;           // vertex of the half -> welded id, or -1
    std::vector<uint32_t> weldVertex;  // welded id -> a vertex of the half
    std::vector<Vector2> flat;         // welded id -> point in the plane
    std::vector<uint64_t> edges;       // welded rim edges of the cap (from << 32 | to)
    std::vector<int> firstOut;         // welded id -> first index in `edges` leaving it
    std::vector<bool> edgeUsed;
    std::vector<std::vector<uint32_t>> loops;  // welded ids
    std::vector<float> loopArea;
    std::vector<uint32_t> capTriangles;  // welded ids
    std::vector<uint32_t> workPolygon;
    std::vector<int> holes, pendingHoles;
    std::vector<uint32_t> merged;

    // The halves handed out, refilled once nothing else holds them.
    // Made at Init with room for meshes of the expected size: two per cut, enough for the pieces
    // of the longest dash that are still falling.
    static constexpr size_t MAX_CACHED_MESHES = 64;
    static constexpr size_t RESERVED_SUB_MESHES = 4;
    // Cap outlines (and holes) of one cut that fit without growing.
    static constexpr size_t RESERVED_LOOPS = 8;
    std::vector<std::shared_ptr<Mesh>> meshCache;
    const Mesh* cutting = nullptr;
    std::vector<uint32_t> outIndices;
    size_t peakVertices = 0, peakIndices = 0;
    std::vector<SubMesh> outSubMeshes;
};

}  // namespace vornak::engine
