/*
 * Splits a triangle mesh along a plane into two meshes and closes the opening of each with a flat
 * cap. Cut measures the signed distance of the source vertices, sends whole triangles to a side or
 * clips them, and notes the edges that lie in the plane as the rim. BuildCap turns a half's rim
 * into loops and triangles, and MakeMesh then swaps the half's lists into a pooled mesh, so a cap
 * must be built before its mesh is made. The working lists are members reused from cut to cut, so
 * one cutter runs one cut at a time.
 */
#include "platform/meshcut/MeshCutter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace vornak::engine {

namespace {

// Marks a free slot in the edge table. An edge key holds two different vertex indices, the smaller
// on top, so it can't have all its bits set.
constexpr uint64_t EMPTY_KEY = ~uint64_t{0};

// Orders points by x, then y, then z. EdgePoint uses it to choose an end point that doesn't depend
// on vertex numbering, and BuildCap to bring near points close together in a sorted list.
bool Less(const Vector3& a, const Vector3& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
}

// Positive when b points counter-clockwise from a, zero when they are parallel. The corner and
// crossing tests below rest on this sign.
float Cross2(const Vector2& a, const Vector2& b) {
    return a.x * b.y - a.y * b.x;
}

// Twice the signed area of a polygon of points in the plane (positive when counter-clockwise).
float SignedArea(const std::vector<uint32_t>& loop, const std::vector<Vector2>& flat) {
    // Summed in double, because the products can be large and nearly cancel for a small loop far
    // from the origin. The square (0,0), (1,0), (1,1), (0,1) gives 2; walked the other way it
    // gives -2.
    double area = 0.0;
    for (size_t i = 0, n = loop.size(); i < n; ++i) {
        const Vector2& a = flat[loop[i]];
        const Vector2& b = flat[loop[(i + 1) % n]];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(area);
}

// Even-odd test; edges that come twice (a bridge into a hole) cancel out.
bool InsidePolygon(const Vector2& p, const std::vector<uint32_t>& poly, const std::vector<Vector2>& flat) {
    bool inside = false;
    for (size_t i = 0, n = poly.size(), j = n - 1; i < n; j = i++) {
        const Vector2& a = flat[poly[i]];
        const Vector2& b = flat[poly[j]];
        // One end counts as above only when strictly higher, so a corner exactly at p's height
        // isn't counted twice by the two edges passing through it. It also keeps level edges out,
        // so the division below never has a zero divisor.
        if ((a.y > p.y) != (b.y > p.y)) {
            const float x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

// True when the open segments p-q and a-b cross at a single interior point.
bool SegmentsCross(const Vector2& p, const Vector2& q, const Vector2& a, const Vector2& b) {
    // Each segment's ends must lie strictly on opposite sides of the other. Segments that share an
    // end point or only touch don't count, which lets a bridge start and end on polygon corners
    // without being blocked by the edges meeting there.
    const float d1 = Cross2(q - p, a - p), d2 = Cross2(q - p, b - p);
    const float d3 = Cross2(b - a, p - a), d4 = Cross2(b - a, q - a);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Expects a, b, c counter-clockwise. A point on the border counts as inside, so Triangulate won't
// clip an ear whose new edge runs through another point.
bool InTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
    return Cross2(b - a, p - a) >= 0.0f && Cross2(c - b, p - b) >= 0.0f && Cross2(a - c, p - c) >= 0.0f;
}

// At least 16; 100 gives 128. The edge table needs such a size because it wraps slots with a bit
// mask instead of a division.
size_t NextPowerOfTwo(size_t v) {
    size_t p = 16;
    while (p < v) p <<= 1;
    return p;
}

}  // namespace

// Reserves room for meshes of about this many vertices. Calling it is optional: the first cut does
// it with its own mesh's vertex count. Larger meshes still work, they just make the lists grow.
void MeshCutter::Init(int expectedVertices) {
    const size_t n = static_cast<size_t>(std::max(16, expectedVertices));
    distance.reserve(n);
    for (Half* h : {&left, &right}) {
        h->positions.reserve(n);
        h->normals.reserve(n);
        h->uvs.reserve(n);
        h->colors.reserve(n);
        h->sourceToOut.reserve(n);
        h->onPlane.reserve(n);
        // Two rim points per edge on the plane, up to one edge per cut triangle; the cap's fan
        // takes three indices per rim edge.
        h->rim.reserve(n * 2);
        h->capIndices.reserve(n * 3);
        // The triangles of each sub-mesh of a half: up to three indices per vertex, and a few
        // sub-meshes (a slice has one, its cap adds another), so that no cut in play grows them.
        if (h->subIndices.size() < RESERVED_SUB_MESHES) h->subIndices.resize(RESERVED_SUB_MESHES);
        for (auto& list : h->subIndices) list.reserve(n * 3);
    }
    edgeKeys.reserve(NextPowerOfTwo(n * 4));
    edgeLeft.reserve(NextPowerOfTwo(n * 4));
    edgeRight.reserve(NextPowerOfTwo(n * 4));
    weldOf.reserve(n);
    // The cap's working lists, so that the first cuts of a cutter (a ball first played in the
    // middle of a session) grow none of them either.
    rimOrder.reserve(n * 2);
    weldVertex.reserve(n);
    flat.reserve(n);
    edges.reserve(n * 2);
    firstOut.reserve(n);
    edgeUsed.reserve(n * 2);
    if (loops.size() < RESERVED_LOOPS) loops.resize(RESERVED_LOOPS);
    for (auto& loop : loops) loop.reserve(n);
    loopArea.reserve(RESERVED_LOOPS);
    capTriangles.reserve(n * 3);
    workPolygon.reserve(n * 2);
    holes.reserve(RESERVED_LOOPS);
    pendingHoles.reserve(RESERVED_LOOPS);
    merged.reserve(n * 2);
    // The halves' meshes too, so that cuts in play only ever refill them.
    meshCache.reserve(MAX_CACHED_MESHES);
    // Fills the pool with empty meshes that already own roomy lists. SwapData moves the reserved
    // vectors into the mesh, and MakeMesh later swaps them back out into a half.
    while (meshCache.size() < MAX_CACHED_MESHES) {
        auto mesh = std::make_shared<Mesh>();
        std::vector<Vector3> positions, normals;
        std::vector<Vector2> uvs;
        std::vector<Color> colors;
        std::vector<uint32_t> indices;
        std::vector<SubMesh> subMeshes;
        positions.reserve(n);
        normals.reserve(n);
        uvs.reserve(n);
        colors.reserve(n);
        indices.reserve(n * 3);
        subMeshes.reserve(8);
        mesh->SwapData(positions, normals, uvs, colors, indices, subMeshes);
        mesh->Name.reserve(64);
        meshCache.push_back(std::move(mesh));
    }
    // The peaks only rise. Reset and MakeMesh reserve up to them, so lists of different sizes
    // coming back from the pool all end up large enough for the largest half so far.
    peakVertices = std::max(peakVertices, n);
    peakIndices = std::max(peakIndices, n * 3);
    initialised = true;
}

void MeshCutter::Reset(Half& h, size_t sourceVertices, int subMeshes) {
    // These lists come back from the meshes handed out earlier, with whatever room those had:
    // grown to the largest half seen, they fill without allocating.
    h.positions.clear();
    h.normals.clear();
    h.uvs.clear();
    h.colors.clear();
    h.positions.reserve(peakVertices);
    h.normals.reserve(peakVertices);
    h.uvs.reserve(peakVertices);
    h.colors.reserve(peakVertices);
    // The list of sub-meshes only grows, so that inner lists keep their room when a mesh with
    // fewer sub-meshes is cut. subCount tells how many are in use, and MakeMesh reads no further.
    if (static_cast<int>(h.subIndices.size()) < subMeshes)
        h.subIndices.resize(static_cast<size_t>(subMeshes));
    h.subCount = subMeshes;
    for (auto& list : h.subIndices) list.clear();
    h.capIndices.clear();
    // -1 means that the source vertex has no copy in this half yet.
    h.sourceToOut.assign(sourceVertices, -1);
    h.onPlane.clear();
    h.rim.clear();
}

// The vertex lists grow together, so the returned index is valid in all of them. onPlane marks the
// points that can be ends of a rim edge; here it is taken from the caller, not measured again.
uint32_t MeshCutter::AddVertex(Half& h, const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c,
                               bool onPlane) {
    h.positions.push_back(p);
    h.normals.push_back(n);
    h.uvs.push_back(uv);
    h.colors.push_back(c);
    h.onPlane.push_back(onPlane);
    return static_cast<uint32_t>(h.positions.size() - 1);
}

uint32_t MeshCutter::SourceVertex(Half& h, const Mesh& mesh, uint32_t v) {
    // Copies a source vertex on first use and remembers its index, so triangles that shared it
    // still do and unused vertices are left out. The reference stays good across AddVertex, which
    // doesn't touch sourceToOut.
    int& slot = h.sourceToOut[v];
    if (slot >= 0) return static_cast<uint32_t>(slot);
    const Vector3 n = hasNormals ? mesh.Normals()[v] : Vector3(0, 1, 0);
    const Vector2 uv = hasUvs ? mesh.Uvs()[v] : Vector2(0.0f);
    const Color c = hasColors ? mesh.Colors()[v] : Color::White();
    // The exact comparison with zero works because Cut has already snapped small distances to 0.
    slot = static_cast<int>(AddVertex(h, mesh.Positions()[v], n, uv, c, distance[v] == 0.0f));
    return static_cast<uint32_t>(slot);
}

// Gives the point where edge a-b passes through the plane, as one vertex in each half. The ends
// must lie strictly on opposite sides. The result is stored per edge, so the neighbouring triangle
// gets the same vertices and the surface stays connected.
void MeshCutter::EdgePoint(const Mesh& mesh, uint32_t a, uint32_t b, uint32_t& leftOut, uint32_t& rightOut) {
    // Two neighbours usually walk their common edge in opposite directions; ordering the indices
    // gives both the same key.
    if (a > b) std::swap(a, b);
    const uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
    const size_t mask = edgeKeys.size() - 1;
    // The multiplication mixes both indices through the key, and the shift skips the low bits,
    // which are mixed least.
    size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    // Linear probing, which ends at a free slot. A triangle has at most two crossing edges, and
    // the table has at least two slots per index, so with sub-meshes that don't overlap it stays
    // less than half full.
    while (edgeKeys[slot] != EMPTY_KEY) {
        if (edgeKeys[slot] == key) {
            leftOut = edgeLeft[slot];
            rightOut = edgeRight[slot];
            return;
        }
        slot = (slot + 1) & mask;
    }

    // Always from the lower end point (by position), so that a face that shares this edge through
    // vertices of its own gets exactly the same point.
    const auto& pos = mesh.Positions();
    uint32_t from = a, to = b;
    if (Less(pos[to], pos[from])) std::swap(from, to);
    const float df = distance[from], dt = distance[to];
    // The distances have opposite signs, so the divisor isn't zero and t lies between 0 and 1.
    // With df = -1 and dt = 3, t is -1 / -4 = 0.25, a quarter of the way from the first end.
    const float t = df / (df - dt);
    const Vector3 p = pos[from] + (pos[to] - pos[from]) * t;
    Vector3 n(0, 1, 0);
    if (hasNormals) {
        n = mesh.Normals()[from] + (mesh.Normals()[to] - mesh.Normals()[from]) * t;
        const float len = glm::length(n);
        // Opposite normals can blend to almost nothing, which has no direction to normalise; the
        // first end's normal is used then.
        n = len > 1e-12f ? n / len : mesh.Normals()[from];
    }
    const Vector2 uv = hasUvs ? mesh.Uvs()[from] + (mesh.Uvs()[to] - mesh.Uvs()[from]) * t : Vector2(0.0f);
    Color c = Color::White();
    if (hasColors) {
        const Color& c0 = mesh.Colors()[from];
        const Color& c1 = mesh.Colors()[to];
        c = Color(c0.r + (c1.r - c0.r) * t, c0.g + (c1.g - c0.g) * t, c0.b + (c1.b - c0.b) * t,
                  c0.a + (c1.a - c0.a) * t);
    }
    // Both halves get the same position and attributes, so they meet without a gap. The point is
    // marked as on the plane even if rounding put it slightly off, because the rim would otherwise
    // have a break here.
    leftOut = AddVertex(left, p, n, uv, c, true);
    rightOut = AddVertex(right, p, n, uv, c, true);
    edgeKeys[slot] = key;
    edgeLeft[slot] = leftOut;
    edgeRight[slot] = rightOut;
}

void MeshCutter::AddTriangle(Half& h, int subMesh, uint32_t a, uint32_t b, uint32_t c) {
    auto& list = h.subIndices[static_cast<size_t>(subMesh)];
    list.push_back(a);
    list.push_back(b);
    list.push_back(c);
}

// Adds a convex polygon of three or four points as triangles and records its edges in the plane.
// The rim keeps the direction in which the face runs along it, and BuildCap needs that direction
// to tell outlines from holes.
void MeshCutter::AddPolygon(Half& h, int subMesh, const uint32_t* in, int count) {
    // Points that came out equal (a cut through a vertex) are merged.
    uint32_t poly[4];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (n > 0 && h.positions[poly[n - 1]] == h.positions[in[i]]) continue;
        poly[n++] = in[i];
    }
    while (n > 1 && h.positions[poly[n - 1]] == h.positions[poly[0]]) --n;
    // A piece that shrank to a line or a point adds neither triangles nor rim edges.
    if (n < 3) return;
    // A fan from the first point: a quad 0, 1, 2, 3 becomes 0, 1, 2 and 0, 2, 3. It is correct
    // because a triangle clipped by a plane stays convex.
    for (int i = 1; i + 1 < n; ++i) AddTriangle(h, subMesh, poly[0], poly[i], poly[i + 1]);
    for (int i = 0; i < n; ++i) {
        const uint32_t a = poly[i], b = poly[(i + 1) % n];
        if (h.onPlane[a] && h.onPlane[b]) {
            h.rim.push_back(a);
            h.rim.push_back(b);
        }
    }
}

// Left receives what lies behind the plane and right what lies on the side the normal points to.
// Returns true only when vertices lie strictly on both sides. Otherwise no cap is built, but both
// meshes are still made, and either may be empty. The normal may have any length but zero.
bool MeshCutter::Cut(const Mesh& mesh, const Vector3& point, const Vector3& normal, MeshCutResult& out) {
    if (!initialised) Init(mesh.VertexCount());
    out.cut = false;
    // Let go of the last halves, so that they can be refilled if nothing else holds them (but
    // never the mesh being cut, when a half is cut again).
    out.left.reset();
    out.right.reset();
    // TakeMesh skips this mesh. Once the results above are released, the pool may be the only
    // owner of the mesh being cut, and it would look free to refill while it is still being read.
    cutting = &mesh;
    const float len = glm::length(normal);
    const size_t nv = static_cast<size_t>(mesh.VertexCount());
    const int subCount = mesh.SubMeshCount();
    // Done before the checks below, so that the failure path hands out empty halves and not what
    // the last cut left behind.
    Reset(left, nv, subCount);
    Reset(right, nv, subCount);
    // Written as a negated comparison so that a normal with NaN in it is refused too.
    if (!(len > 1e-12f) || !mesh.IsValid()) {
        Log::Warning(!(len > 1e-12f)
                         ? "MeshCutter: the cutting plane has no normal; nothing was cut."
                         : "MeshCutter: the mesh '" + mesh.Name + "' is not valid; nothing was cut.");
        out.left = MakeMesh(left, mesh.Name, " Left");
        out.right = MakeMesh(right, mesh.Name, " Right");
        cutting = nullptr;
        return false;
    }
    planePoint = point;
    planeNormal = normal / len;
    // An attribute is used only when it has one value per vertex; otherwise the halves are filled
    // with defaults.
    hasNormals = mesh.Normals().size() == nv;
    hasUvs = mesh.Uvs().size() == nv;
    hasColors = mesh.Colors().size() == nv;

    const auto& pos = mesh.Positions();
    const Vector3 extent = mesh.GetBounds().Size();
    // Rounding errors grow with the size of the mesh, so the tolerance follows its longest side
    // but never drops below the base value. A longest side of 4 gives four times WELD_TOLERANCE,
    // one of 0.1 gives WELD_TOLERANCE itself.
    weldTolerance = WELD_TOLERANCE * std::max(1.0f, std::max(extent.x, std::max(extent.y, extent.z)));
    distance.resize(nv);
    bool anyBehind = false, anyFront = false;
    for (size_t i = 0; i < nv; ++i) {
        float d = glm::dot(planeNormal, pos[i] - planePoint);
        // Vertices almost in the plane are treated as exactly in it. This avoids sliver triangles,
        // and the tests for zero further down depend on it.
        if (std::fabs(d) < PLANE_EPSILON) d = 0.0f;
        distance[i] = d;
        anyBehind |= d < 0.0f;
        anyFront |= d > 0.0f;
    }

    const auto& idx = mesh.Indices();
    // Vertex indices mean something else in the next mesh, so the keys are wiped for each cut. The
    // two value lists need no clearing, as they are read only behind a matching key.
    edgeKeys.assign(NextPowerOfTwo(idx.size() * 2), EMPTY_KEY);
    edgeLeft.resize(edgeKeys.size());
    edgeRight.resize(edgeKeys.size());

    for (int s = 0; s < subCount; ++s) {
        const SubMesh sm = mesh.GetSubMesh(s);
        // Cuts the range off at the end of the index list; one or two indices left over at the end
        // of a range are ignored.
        const size_t end = std::min<size_t>(idx.size(), static_cast<size_t>(sm.indexStart) + sm.indexCount);
        for (size_t i = sm.indexStart; i + 3 <= end; i += 3) {
            const uint32_t v[3] = {idx[i], idx[i + 1], idx[i + 2]};
            const float d[3] = {distance[v[0]], distance[v[1]], distance[v[2]]};
            const bool allOn = d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f;
            // Touching the plane doesn't split a triangle: with distances -1, 0, 0 it goes to the
            // left whole. Only a face lying in the plane passes both tests, and it is settled
            // below.
            bool toLeft = d[0] <= 0.0f && d[1] <= 0.0f && d[2] <= 0.0f;
            bool toRight = d[0] >= 0.0f && d[1] >= 0.0f && d[2] >= 0.0f;
            if (allOn) {
                // A face lying in the plane closes the side it faces away from.
                const Vector3 f = glm::cross(pos[v[1]] - pos[v[0]], pos[v[2]] - pos[v[0]]);
                toLeft = glm::dot(f, planeNormal) > 0.0f;
                toRight = !toLeft;
            }
            if (toLeft) {
                const uint32_t p[3] = {SourceVertex(left, mesh, v[0]), SourceVertex(left, mesh, v[1]),
                                       SourceVertex(left, mesh, v[2])};
                AddPolygon(left, s, p, 3);
                continue;
            }
            if (toRight) {
                const uint32_t p[3] = {SourceVertex(right, mesh, v[0]), SourceVertex(right, mesh, v[1]),
                                       SourceVertex(right, mesh, v[2])};
                AddPolygon(right, s, p, 3);
                continue;
            }
            // Walks the corners in order and clips for both sides at once, which keeps the
            // winding. Distances -1, 1, 1 give the left a triangle (corner 0 and two edge points)
            // and the right a quad (edge point, corners 1 and 2, edge point). A corner at 0 goes
            // to both sides and needs no edge point, so neither list exceeds four.
            uint32_t lp[4], rp[4];
            int lc = 0, rc = 0;
            for (int k = 0; k < 3; ++k) {
                const int nk = (k + 1) % 3;
                if (d[k] <= 0.0f) lp[lc++] = SourceVertex(left, mesh, v[k]);
                if (d[k] >= 0.0f) rp[rc++] = SourceVertex(right, mesh, v[k]);
                if ((d[k] < 0.0f && d[nk] > 0.0f) || (d[k] > 0.0f && d[nk] < 0.0f)) {
                    uint32_t l, r;
                    EdgePoint(mesh, v[k], v[nk], l, r);
                    lp[lc++] = l;
                    rp[rc++] = r;
                }
            }
            AddPolygon(left, s, lp, lc);
            AddPolygon(right, s, rp, rc);
        }
    }

    // A mesh that merely touches the plane can have rim edges too, but nothing was opened, so it
    // gets no cap.
    out.cut = anyBehind && anyFront;
    if (out.cut) {
        // Each cap faces away from its own half: the left one along the plane's normal, the right
        // one against it.
        BuildCap(left, planeNormal);
        BuildCap(right, -planeNormal);
    }
    out.left = MakeMesh(left, mesh.Name, " Left");
    out.right = MakeMesh(right, mesh.Name, " Right");
    cutting = nullptr;
    return out.cut;
}

// Closes the half's opening in steps: weld the rim points, drop edges that cancel, chain the rest
// into loops, flatten them into the plane, join holes to their outlines and clip ears. Whenever a
// step leaves nothing to work on it returns early, and the half keeps an empty cap.
void MeshCutter::BuildCap(Half& h, const Vector3& facing) {
    if (h.rim.empty()) return;

    // Weld the rim's points by position: faces with vertices of their own meet at equal points,
    // and a seam (where a ring closes on itself, or a sphere's first and last meridian meet)
    // at points a rounding apart.
    rimOrder.clear();
    // While welding, -1 means not on the rim, -2 collected but without an id, and 0 or more is the
    // index into weldVertex.
    weldOf.assign(h.positions.size(), -1);
    for (uint32_t v : h.rim)
        if (weldOf[v] == -1) {
            weldOf[v] = -2;
            rimOrder.push_back(v);
        }
    std::sort(rimOrder.begin(), rimOrder.end(),
              [&](uint32_t a, uint32_t b) { return Less(h.positions[a], h.positions[b]); });
    weldVertex.clear();
    const float tolerance2 = weldTolerance * weldTolerance;
    for (size_t i = 0; i < rimOrder.size(); ++i) {
        const Vector3& p = h.positions[rimOrder[i]];
        int id = -1;
        // Looks back through the sorted points, which already have their ids, and stops once x
        // alone is too far away. The match is with any earlier point, so ids pass along a chain:
        // points at 0, 0.8 and 1.6 tolerances on a line become one.
        for (size_t j = i; j-- > 0;) {
            const Vector3& q = h.positions[rimOrder[j]];
            if (p.x - q.x > weldTolerance) break;
            const Vector3 d = p - q;
            if (glm::dot(d, d) <= tolerance2) {
                id = weldOf[rimOrder[j]];
                break;
            }
        }
        if (id < 0) {
            // The first point of a welded group stands for it and gives the cap its position.
            weldVertex.push_back(rimOrder[i]);
            id = static_cast<int>(weldVertex.size() - 1);
        }
        weldOf[rimOrder[i]] = id;
    }

    // Rim edges that a face of this half has on both sides are inside it; what is left open is
    // the rim. The cap runs each open edge the other way round.
    edges.clear();
    for (size_t i = 0; i + 1 < h.rim.size(); i += 2) {
        const uint32_t a = static_cast<uint32_t>(weldOf[h.rim[i]]);
        const uint32_t b = static_cast<uint32_t>(weldOf[h.rim[i + 1]]);
        // An edge whose ends were welded together has no length left and would only disturb the
        // chaining.
        if (a != b) edges.push_back((static_cast<uint64_t>(a) << 32) | b);
    }
    auto undirected = [](uint64_t e) {
        const uint32_t a = static_cast<uint32_t>(e >> 32), b = static_cast<uint32_t>(e);
        return a < b ? e : (static_cast<uint64_t>(b) << 32) | a;
    };
    // Puts the copies of an edge next to each other whichever way they run, so that one pass can
    // count both directions.
    std::sort(edges.begin(), edges.end(), [&](uint64_t x, uint64_t y) {
        const uint64_t ux = undirected(x), uy = undirected(y);
        return ux != uy ? ux < uy : x < y;
    });
    size_t kept = 0;
    for (size_t i = 0; i < edges.size();) {
        size_t j = i;
        const uint64_t u = undirected(edges[i]);
        // Only the surplus of one direction survives. 2-5 once and 5-2 once cancel; 2-5 alone is
        // kept as 5-2. Writing into the same list is fine, since a group never writes more edges
        // than it has read.
        int forward = 0, backward = 0;
        while (j < edges.size() && undirected(edges[j]) == u) {
            if (edges[j] == u)
                ++forward;
            else
                ++backward;
            ++j;
        }
        const uint32_t a = static_cast<uint32_t>(u >> 32), b = static_cast<uint32_t>(u);
        // Reversed for the cap.
        for (; forward > backward; --forward) edges[kept++] = (static_cast<uint64_t>(b) << 32) | a;
        for (; backward > forward; --backward) edges[kept++] = u;
        i = j;
    }
    edges.resize(kept);
    if (edges.empty()) return;

    // Chain the cap's edges into loops.
    std::sort(edges.begin(), edges.end());
    const size_t points = weldVertex.size();
    firstOut.assign(points + 1, -1);
    // Going backwards, the last write for a point is the lowest index, the start of its run.
    // Points without an outgoing edge keep -1.
    for (size_t i = edges.size(); i-- > 0;)
        firstOut[static_cast<size_t>(edges[i] >> 32)] = static_cast<int>(i);
    edgeUsed.assign(edges.size(), false);
    size_t loopCount = 0;
    // An edge is used once, in one loop. Where loops touch at a point, the walk takes the first
    // unused edge that leaves it.
    for (size_t e = 0; e < edges.size(); ++e) {
        if (edgeUsed[e]) continue;
        if (loops.size() <= loopCount) loops.emplace_back();
        std::vector<uint32_t>& loop = loops[loopCount];
        loop.clear();
        const uint32_t start = static_cast<uint32_t>(edges[e] >> 32);
        size_t cur = e;
        bool closed = false;
        while (true) {
            edgeUsed[cur] = true;
            loop.push_back(static_cast<uint32_t>(edges[cur] >> 32));
            const uint32_t next = static_cast<uint32_t>(edges[cur]);
            if (next == start) {
                closed = true;
                break;
            }
            int found = -1;
            for (int k = firstOut[next]; k >= 0 && k < static_cast<int>(edges.size()) &&
                                         static_cast<uint32_t>(edges[static_cast<size_t>(k)] >> 32) == next;
                 ++k)
                if (!edgeUsed[static_cast<size_t>(k)]) {
                    found = k;
                    break;
                }
            // A dead end, as on a source mesh that is itself open. The chain is given up and its
            // edges stay used.
            if (found < 0) break;
            cur = static_cast<size_t>(found);
        }
        // Only a closed loop with at least three points is counted; otherwise the next chain
        // overwrites the same slot.
        if (closed && loop.size() >= 3) ++loopCount;
    }
    if (loopCount == 0) return;

    // Into the plane: u x v = facing, so a cap face seen from outside runs counter-clockwise.
    Vector3 u = std::fabs(facing.x) < 0.9f ? glm::cross(Vector3(1, 0, 0), facing)
                                           : glm::cross(Vector3(0, 1, 0), facing);
    // The helper axis is chosen away from the facing direction, so the cross product isn't close
    // to zero and can be normalised.
    u = glm::normalize(u);
    const Vector3 v = glm::cross(facing, u);
    flat.resize(points);
    for (size_t i = 0; i < points; ++i) {
        const Vector3& p = h.positions[weldVertex[i]];
        flat[i] = Vector2(glm::dot(p, u), glm::dot(p, v));
    }

    loopArea.resize(loopCount);
    // Positive loops are outlines, negative ones are holes, and loops without area are skipped by
    // both tests below.
    for (size_t i = 0; i < loopCount; ++i) loopArea[i] = SignedArea(loops[i], flat);

    capTriangles.clear();
    for (size_t o = 0; o < loopCount; ++o) {
        if (!(loopArea[o] > 0.0f)) continue;
        // Holes whose smallest enclosing outline is this one.
        holes.clear();
        for (size_t hl = 0; hl < loopCount; ++hl) {
            if (!(loopArea[hl] < 0.0f)) continue;
            // One point is enough to place a hole, as long as the loops don't cross each other.
            const Vector2& probe = flat[loops[hl][0]];
            if (!InsidePolygon(probe, loops[o], flat)) continue;
            bool smaller = false;
            // With nested outlines a hole belongs to the innermost. If outlines of area 100 and 16
            // both contain it, it is left out for the first and joined to the second.
            for (size_t o2 = 0; o2 < loopCount && !smaller; ++o2)
                smaller = o2 != o && loopArea[o2] > 0.0f && loopArea[o2] < loopArea[o] &&
                          InsidePolygon(probe, loops[o2], flat);
            if (!smaller) holes.push_back(static_cast<int>(hl));
        }
        // A copy, because bridging and ear clipping change the polygon while the loop itself is
        // still needed for later inside tests.
        workPolygon = loops[o];
        // Rightmost holes first, so each bridge runs to the outline or to a hole already joined.
        auto maxX = [&](int l) {
            float m = -INFINITY;
            for (uint32_t p : loops[static_cast<size_t>(l)]) m = std::max(m, flat[p].x);
            return m;
        };
        std::sort(holes.begin(), holes.end(), [&](int a, int b) { return maxX(a) > maxX(b); });
        for (size_t k = 0; k < holes.size(); ++k) {
            // The holes not yet joined; a bridge mustn't run through them, as they aren't part of
            // the working polygon yet.
            pendingHoles.assign(holes.begin() + static_cast<long>(k) + 1, holes.end());
            BridgeHole(workPolygon, loops[static_cast<size_t>(holes[k])], pendingHoles);
        }
        Triangulate(workPolygon, capTriangles);
    }
    if (capTriangles.empty()) return;

    // The cap has vertices of its own: its normal is the plane's.
    const uint32_t base = static_cast<uint32_t>(h.positions.size());
    // Each welded point gets a vertex in order, used or not, so a point's index plus base is its
    // vertex index. The flat coordinates serve as texture coordinates, in the mesh's own units.
    for (size_t i = 0; i < points; ++i)
        AddVertex(h, h.positions[weldVertex[i]], facing, flat[i], Color::White(), true);
    for (uint32_t t : capTriangles) h.capIndices.push_back(base + t);
}

// Joins a hole to the polygon by a cut walked in both directions, which leaves one outline for
// Triangulate. It starts at the hole's rightmost point and picks the nearest corner it can reach
// without crossing anything. Returns false, with the polygon unchanged, when there is no corner to
// join to.
bool MeshCutter::BridgeHole(std::vector<uint32_t>& outer, const std::vector<uint32_t>& hole,
                            const std::vector<int>& pendingHoles) {
    size_t mi = 0;
    for (size_t i = 1; i < hole.size(); ++i)
        if (flat[hole[i]].x > flat[hole[mi]].x) mi = i;
    const Vector2 m = flat[hole[mi]];

    auto blocked = [&](const Vector2& p, const Vector2& q, const std::vector<uint32_t>& poly) {
        for (size_t i = 0, n = poly.size(); i < n; ++i)
            if (SegmentsCross(p, q, flat[poly[i]], flat[poly[(i + 1) % n]])) return true;
        return false;
    };

    int best = -1;
    float bestDistance = INFINITY;
    int nearest = -1;
    float nearestDistance = INFINITY;
    for (size_t j = 0; j < outer.size(); ++j) {
        const Vector2 p = flat[outer[j]];
        const Vector2 d = p - m;
        const float dist = glm::dot(d, d);
        if (dist < nearestDistance) {
            nearestDistance = dist;
            nearest = static_cast<int>(j);
        }
        // The cheap distance test comes first, so the edge scans run only for corners that could
        // beat the best one.
        if (dist >= bestDistance) continue;
        if (blocked(m, p, outer) || blocked(m, p, hole)) continue;
        bool hit = false;
        for (int ph : pendingHoles) hit = hit || blocked(m, p, loops[static_cast<size_t>(ph)]);
        if (hit) continue;
        // The crossing test ignores mere touching, so a segment could pass it and still run
        // outside the polygon or across the hole. Its middle point shows that.
        const Vector2 mid = (m + p) * 0.5f;
        if (!InsidePolygon(mid, outer, flat) || InsidePolygon(mid, hole, flat)) continue;
        best = static_cast<int>(j);
        bestDistance = dist;
    }
    // With no clear corner, the nearest one is taken despite a crossing, so that the hole is still
    // joined.
    if (best < 0) best = nearest;
    if (best < 0) return false;

    // The bridge's two ends appear twice. An outline A B C D joined at B to the hole X Y Z from Z
    // becomes A B Z X Y Z B C D. The hole runs against the outline, so the inside stays on the
    // same side all the way round.
    merged.clear();
    merged.insert(merged.end(), outer.begin(), outer.begin() + best + 1);
    for (size_t k = 0; k <= hole.size(); ++k) merged.push_back(hole[(mi + k) % hole.size()]);
    merged.push_back(outer[static_cast<size_t>(best)]);
    merged.insert(merged.end(), outer.begin() + best + 1, outer.end());
    outer.swap(merged);
    return true;
}

// Ear clipping: cuts off one corner at a time until a triangle is left, so n points give n - 2
// triangles. It uses up the polygon it is given. Returns false when a corner had to be forced,
// though the triangles are still added.
bool MeshCutter::Triangulate(std::vector<uint32_t>& poly, std::vector<uint32_t>& triangles) {
    bool clean = true;
    auto corner = [&](size_t i, uint32_t& a, uint32_t& b, uint32_t& c) {
        const size_t n = poly.size();
        a = poly[(i + n - 1) % n];
        b = poly[i];
        c = poly[(i + 1) % n];
    };
    while (poly.size() > 3) {
        const size_t n = poly.size();
        size_t chosen = n;
        for (size_t i = 0; i < n && chosen == n; ++i) {
            uint32_t a, b, c;
            corner(i, a, b, c);
            const Vector2 pa = flat[a], pb = flat[b], pc = flat[c];
            // Only corners that turn left can be ears; straight and inward ones are passed over.
            if (!(Cross2(pb - pa, pc - pb) > 0.0f)) continue;
            bool ear = true;
            for (size_t k = 0; k < n && ear; ++k) {
                const uint32_t q = poly[k];
                // Compared by point index and not by place in the polygon, because a bridge lists
                // its ends twice and the second copy mustn't block the ear.
                if (q == a || q == b || q == c) continue;
                if (InTriangle(flat[q], pa, pb, pc)) ear = false;
            }
            if (ear) chosen = i;
        }
        if (chosen == n) {
            // Rounding left no clean ear: take the most convex corner so the cap still closes.
            clean = false;
            // The least bad corner may be flat or turn inward, so its triangle can overlap others,
            // but the polygon still shrinks and the loop goes on.
            float bestCross = -INFINITY;
            for (size_t i = 0; i < n; ++i) {
                uint32_t a, b, c;
                corner(i, a, b, c);
                const float cr = Cross2(flat[b] - flat[a], flat[c] - flat[b]);
                if (cr > bestCross) {
                    bestCross = cr;
                    chosen = i;
                }
            }
        }
        uint32_t a, b, c;
        corner(chosen, a, b, c);
        triangles.push_back(a);
        triangles.push_back(b);
        triangles.push_back(c);
        poly.erase(poly.begin() + static_cast<long>(chosen));
    }
    if (poly.size() == 3) {
        triangles.push_back(poly[0]);
        triangles.push_back(poly[1]);
        triangles.push_back(poly[2]);
    }
    return clean;
}

// The result's own reference raises the count, so a mesh taken for one half isn't offered again
// for the other.
std::shared_ptr<Mesh> MeshCutter::TakeMesh() {
    // A cached mesh that nobody else holds any more (its pieces are gone) is filled again.
    for (const auto& m : meshCache)
        if (m.use_count() == 1 && m.get() != cutting) return m;
    auto mesh = std::make_shared<Mesh>();
    // Beyond the limit the mesh isn't kept in the pool and is freed with its last holder.
    if (meshCache.size() < MAX_CACHED_MESHES) meshCache.push_back(mesh);
    return mesh;
}

// Joins the sub-meshes and the cap into one index list and moves the half's data into a pooled
// mesh. The half's lists then hold the mesh's old contents, so Reset must run before they are
// filled again.
std::shared_ptr<Mesh> MeshCutter::MakeMesh(Half& h, const std::string& sourceName, const char* suffix) {
    std::shared_ptr<Mesh> mesh = TakeMesh();
    mesh->Name.assign(sourceName);
    mesh->Name.append(suffix);
    outIndices.clear();
    outSubMeshes.clear();
    size_t total = h.capIndices.size();
    for (int i = 0; i < h.subCount; ++i) total += h.subIndices[static_cast<size_t>(i)].size();
    peakIndices = std::max(peakIndices, total);
    peakVertices = std::max(peakVertices, h.positions.size());
    outIndices.reserve(peakIndices);
    outSubMeshes.reserve(static_cast<size_t>(h.subCount) + 1);
    for (int i = 0; i < h.subCount; ++i) {
        const auto& list = h.subIndices[static_cast<size_t>(i)];
        // Ranges follow one another: lists of 30 and 12 indices and a cap of 9 give starts 0, 30
        // and 42.
        outSubMeshes.push_back(
            {static_cast<uint32_t>(outIndices.size()), static_cast<uint32_t>(list.size())});
        outIndices.insert(outIndices.end(), list.begin(), list.end());
    }
    // The cap is the last sub-mesh even when it is empty, so a half has one more than its source.
    // Cutting a half again keeps its old cap as an ordinary sub-mesh and adds another.
    outSubMeshes.push_back(
        {static_cast<uint32_t>(outIndices.size()), static_cast<uint32_t>(h.capIndices.size())});
    outIndices.insert(outIndices.end(), h.capIndices.begin(), h.capIndices.end());
    // White was only a filler if the source had no colours, so none are passed on. Filled-in
    // normals and texture coordinates are kept.
    if (!hasColors) h.colors.clear();
    // The half's lists become the mesh's, and the mesh's old lists come back to be refilled.
    mesh->SwapData(h.positions, h.normals, h.uvs, h.colors, outIndices, outSubMeshes);
    return mesh;
}

// Cuts an object's shared mesh by a plane given in world space; the halves stay in the object's
// own space. If materials are asked for, the list is made to match the halves' sub-meshes, also
// when the plane missed the mesh.
bool MeshCutter::Cut(GameObject* victim, const Vector3& anchor, const Vector3& normal,
                     const std::shared_ptr<Material>& capMaterial, MeshCutResult& out,
                     std::vector<std::shared_ptr<Material>>* materials) {
    const MeshFilter* filter = victim ? victim->GetComponent<MeshFilter>() : nullptr;
    // Holding a reference of its own keeps the source alive when the old halves in out are
    // released, even if the object is one of them.
    const std::shared_ptr<Mesh> source = filter ? filter->SharedMesh() : nullptr;
    if (materials) materials->clear();
    if (!source) {
        Log::Warning("MeshCutter: '" + (victim ? victim->Name : std::string("(none)")) +
                     "' has no mesh to cut; the halves are empty.");
        out.left.reset();
        out.right.reset();
        // One empty sub-mesh plus the empty cap, so that callers still get two meshes and not
        // null.
        Reset(left, 0, 1);
        Reset(right, 0, 1);
        hasColors = false;
        out.left = MakeMesh(left, victim ? victim->Name : std::string(), " Left");
        out.right = MakeMesh(right, victim ? victim->Name : std::string(), " Right");
        out.cut = false;
        return false;
    }
    // The plane into the victim's space: points by the inverse pose, normals by the transpose of
    // the pose's linear part (so that a scaled object is still cut where the world plane runs).
    const Matrix4& toWorld = victim->GetTransform()->LocalToWorldMatrix();
    const Vector3 localPoint = Vector3(glm::inverse(toWorld) * Vector4(anchor, 1.0f));
    // With x scaled by 2, the world normal (1, 1, 0) becomes (2, 1, 0): the world plane x + y = 0
    // is 2x + y = 0 in local points. The changed length doesn't matter, as the other Cut
    // normalises it.
    const Vector3 localNormal = glm::transpose(glm::mat3(toWorld)) * normal;
    const bool cut = Cut(*source, localPoint, localNormal, out);

    if (materials) {
        if (const Renderer* r = victim->GetComponent<Renderer>()) *materials = r->SharedMaterials();
        const size_t subs = static_cast<size_t>(source->SubMeshCount());
        if (materials->size() > subs) materials->resize(subs);
        // Missing entries repeat the last material, or use the cap's if there is none. Three
        // sub-meshes with a single material A end up as A, A, A and the cap material.
        while (materials->size() < subs)
            materials->push_back(materials->empty() ? capMaterial : materials->back());
        materials->push_back(capMaterial);
    }
    return cut;
}

}  // namespace vornak::engine
