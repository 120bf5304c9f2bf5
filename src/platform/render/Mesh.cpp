/*
 * Keeps a triangle mesh's vertex lists, indices and bounding box on the CPU, and builds common
 * shapes into such meshes. Methods that change the lists end in Touch, which raises the version
 * that tells a stale GPU upload from a current one. Bounds depend on positions alone, so methods
 * that replace the positions also recompute or reset them. The shape functions share one path:
 * they add vertices with normals to a Builder, which picks each triangle's winding, and Make moves
 * the lists into a new Mesh through Set.
 */
#include "platform/render/Mesh.h"

#include <cmath>

#include "platform/render/RenderTypes.h"

namespace vornak::engine {

void ReleaseGpuMesh(Mesh::Gpu& gpu);  // GlBackend.cpp

Mesh::Mesh(std::string name) : Name(std::move(name)), instanceId(NextAssetInstanceId()) {}

// gpu and version are not in this list, so the copy starts with zero buffer names and version 1.
// Copying gpu would make both destructors pass the same buffers to ReleaseGpuMesh.
Mesh::Mesh(const Mesh& o)
    : Name(o.Name),
      positions(o.positions),
      normals(o.normals),
      uvs(o.uvs),
      colors(o.colors),
      indices(o.indices),
      subMeshes(o.subMeshes),
      bounds(o.bounds),
      instanceId(NextAssetInstanceId()) {}

Mesh::~Mesh() {
    ReleaseGpuMesh(gpu);
}

// Lengths are not compared with the other lists here, which lets a caller set them one after
// another; IsValid checks the finished mesh.
void Mesh::SetPositions(std::vector<Vector3> v) {
    positions = std::move(v);
    RecalculateBounds();
    Touch();
}
void Mesh::SetNormals(std::vector<Vector3> v) {
    normals = std::move(v);
    Touch();
}
void Mesh::SetUvs(std::vector<Vector2> v) {
    uvs = std::move(v);
    Touch();
}
void Mesh::SetColors(std::vector<Color> v) {
    colors = std::move(v);
    Touch();
}
void Mesh::SetIndices(std::vector<uint32_t> v) {
    indices = std::move(v);
    Touch();
}
void Mesh::SetSubMeshes(std::vector<SubMesh> v) {
    subMeshes = std::move(v);
    Touch();
}

// With no sub-meshes set, any i yields the whole index list. Otherwise an i out of range yields a
// start and count of 0, an empty range, instead of reading past the list.
SubMesh Mesh::GetSubMesh(int i) const {
    if (subMeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
    if (i < 0 || i >= static_cast<int>(subMeshes.size())) return {};
    return subMeshes[static_cast<size_t>(i)];
}

void Mesh::Set(std::vector<Vector3> p, std::vector<Vector3> n, std::vector<Vector2> uv,
               std::vector<uint32_t> idx) {
    positions = std::move(p);
    normals = std::move(n);
    uvs = std::move(uv);
    indices = std::move(idx);
    // Colours and sub-meshes describe the previous data. Left in place, they could differ in
    // length from the new vertices or reach past the new index list.
    colors.clear();
    subMeshes.clear();
    RecalculateBounds();
    Touch();
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    subMeshes.clear();
    bounds = {};
    Touch();
}

void Mesh::SwapData(std::vector<Vector3>& p, std::vector<Vector3>& n, std::vector<Vector2>& uv,
                    std::vector<Color>& c, std::vector<uint32_t>& idx, std::vector<SubMesh>& subs) {
    positions.swap(p);
    normals.swap(n);
    uvs.swap(uv);
    colors.swap(c);
    indices.swap(idx);
    subMeshes.swap(subs);
    // This has to follow the swap, because the bounds must describe the positions that came in,
    // not those handed back.
    RecalculateBounds();
    Touch();
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starting from the first vertex rather than from zero keeps the origin out of the box: x
    // values of 3 and 5 give 3 to 5, not 0 to 5.
    Vector3 mn = positions[0], mx = positions[0];
    for (const Vector3& p : positions) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    bounds.SetMinMax(mn, mx);
}

// Sums the face normals into the corners of each triangle, then scales the sums to length 1.
// Triangles that share a vertex index are smoothed together; a hard edge needs separate vertices
// at the same place, as Box has.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(positions.size(), Vector3(0.0f));
    // Written as i + 2 < size, the test leaves out an incomplete last triangle and copes with an
    // empty list, where size - 2 would wrap to a huge number.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Unnormalised: larger triangles weigh more.
        const Vector3 f = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    for (Vector3& v : n) {
        const float l = glm::length(v);
        // A vertex that no triangle uses, or whose face normals cancel out, has a sum near zero.
        // Dividing by its length could give NaN, so it points up instead.
        v = l > 1e-12f ? v / l : Vector3(0, 1, 0);
    }
    normals = std::move(n);
    Touch();
}

bool Mesh::IsValid() const {
    const size_t n = positions.size();
    if (!normals.empty() && normals.size() != n) return false;
    if (!uvs.empty() && uvs.size() != n) return false;
    if (!colors.empty() && colors.size() != n) return false;
    if (indices.size() % 3 != 0) return false;
    for (uint32_t i : indices)
        if (i >= n) return false;
    // The start is widened before the addition. Where size_t has 64 bits, a start of 4294967295
    // with a count of 2 gives 4294967297 and is rejected, while a 32-bit sum would wrap to 1.
    for (const SubMesh& s : subMeshes)
        if (static_cast<size_t>(s.indexStart) + s.indexCount > indices.size()) return false;
    return true;
}

// ---- builders ----

namespace {

constexpr float TAU = 2.0f * Mathf::PI;

// Entry i of p, n and uv belongs to the same vertex, and idx refers to it by that number. Vertex
// appends to the three lists together, which keeps them in step.
struct Builder {
    std::vector<Vector3> p, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;

    uint32_t Vertex(const Vector3& pos, const Vector3& normal, const Vector2& t) {
        p.push_back(pos);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<uint32_t>(p.size() - 1);
    }
    // Adds the triangle wound so that its front faces the vertices' normals; drops slivers.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const Vector3 f = glm::cross(p[b] - p[a], p[c] - p[a]);
        // f is twice the triangle's area in length, and the test works on its square, so the limit
        // is a length of about 1e-7. Triangles with two corners in one place fall under it.
        if (glm::dot(f, f) < 1e-14f) return;
        const Vector3 out = n[a] + n[b] + n[c];
        // The summed vertex normals tell which side is outside. Swapping b and c reverses the
        // face, so callers may pass the corners in either direction.
        if (glm::dot(f, out) >= 0) {
            idx.insert(idx.end(), {a, b, c});
        } else {
            idx.insert(idx.end(), {a, c, b});
        }
    }
    // The corners must go round the edge in order, since the cut runs from a to c. Each half is
    // tested on its own, so a quad with one collapsed side still gives a triangle.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A flat rectangle facing n with half-sizes along u (right seen from the front) and v (up).
    void Face(const Vector3& c, const Vector3& n_, const Vector3& u, const Vector3& v) {
        const uint32_t a = Vertex(c - u - v, n_, {0, 0});
        const uint32_t b = Vertex(c - u + v, n_, {0, 1});
        const uint32_t cc = Vertex(c + u + v, n_, {1, 1});
        const uint32_t d = Vertex(c + u - v, n_, {1, 0});
        Quad(a, b, cc, d);
    }
    // Moves the lists out, so a Builder serves for one mesh.
    std::shared_ptr<Mesh> Make(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        m->Set(std::move(p), std::move(n), std::move(uv), std::move(idx));
        return m;
    }
};

// Direction in the XZ plane at `degrees` from +Z towards +X.
Vector3 Around(float degrees) {
    // 0 degrees gives (0, 0, 1) and 90 gives (1, 0, 0), apart from rounding.
    const float r = degrees * Mathf::Deg2Rad;
    return {std::sin(r), 0.0f, std::cos(r)};
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Box(const Vector3& size) {
    Builder b;
    const Vector3 h = size * 0.5f;
    const Vector3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    struct F {
        Vector3 n, v;
    };
    // Each entry is a normal and an up direction; right is their cross product, for example X
    // cross Y = Z. Multiplying by h then picks the half-size of the axis concerned. Faces share no
    // vertices, so there are 24 and the edges stay hard.
    const F faces[6] = {{X, Y}, {-X, Y}, {Y, Z}, {-Y, -Z}, {Z, Y}, {-Z, Y}};
    for (const F& f : faces) {
        const Vector3 u = glm::cross(f.n, f.v);
        b.Face(f.n * h, f.n, u * h, f.v * h);
    }
    return b.Make("Box");
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int lon, int lat) {
    lon = std::max(3, lon);
    lat = std::max(2, lat);
    Builder b;
    for (int j = 0; j <= lat; ++j) {
        const float theta = Mathf::PI * static_cast<float>(j) / static_cast<float>(lat);
        // The last column lies on the first but has u = 1 instead of 0. With one shared column,
        // the last strip would run backwards through the whole texture.
        for (int i = 0; i <= lon; ++i) {
            const float phi = TAU * static_cast<float>(i) / static_cast<float>(lon);
            const Vector3 n(std::sin(theta) * std::sin(phi), std::cos(theta),
                            std::sin(theta) * std::cos(phi));
            b.Vertex(n * radius, n,
                     {static_cast<float>(i) / static_cast<float>(lon),
                      1.0f - static_cast<float>(j) / static_cast<float>(lat)});
        }
    }
    const uint32_t row = static_cast<uint32_t>(lon + 1);
    for (int j = 0; j < lat; ++j)
        for (int i = 0; i < lon; ++i) {
            const uint32_t a = static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
            // In the first and last rows two corners meet at a pole, so Triangle drops half of the
            // quad. With lon 3 and lat 2, 6 of 12 triangles remain.
            b.Quad(a, a + 1, a + 1 + row, a + row);
        }
    return b.Make("Sphere");
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    Builder b;
    const float hy = height * 0.5f;
    for (int i = 0; i <= segments; ++i) {
        const float a = 360.0f * static_cast<float>(i) / static_cast<float>(segments);
        const Vector3 d = Around(a);
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        b.Vertex(d * radius + Vector3(0, -hy, 0), d, {u, 0});
        b.Vertex(d * radius + Vector3(0, hy, 0), d, {u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        // Vertices were added in bottom and top pairs, so for i = 1 the corners are 2, 3, 5 and 4,
        // in order round the quad.
        const uint32_t a = static_cast<uint32_t>(i) * 2;
        b.Quad(a, a + 1, a + 3, a + 2);
    }
    for (int side = 0; side < 2; ++side) {
        const float y = side ? hy : -hy;
        const Vector3 n(0, side ? 1.0f : -1.0f, 0);
        // The caps have their own vertices because their normals point along Y, not outwards like
        // the wall's. Each is a fan round this centre vertex.
        const uint32_t c = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(b.p.size());
        for (int i = 0; i <= segments; ++i) {
            const Vector3 d = Around(360.0f * static_cast<float>(i) / static_cast<float>(segments));
            b.Vertex(d * radius + Vector3(0, y, 0), n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
        }
        for (int i = 0; i < segments; ++i)
            b.Triangle(c, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i) + 1);
    }
    return b.Make("Cylinder");
}

std::shared_ptr<Mesh> Mesh::AnnularSector(float innerRadius, float outerRadius, float startAngle,
                                          float spanAngle, float height, int segments) {
    segments = std::max(1, segments);
    innerRadius = std::max(0.0f, innerRadius);
    if (outerRadius < innerRadius) std::swap(innerRadius, outerRadius);
    spanAngle = Mathf::Clamp(spanAngle, -360.0f, 360.0f);
    // A negative span becomes the same sector with a positive one: start 30 and span -90 turn into
    // start -60 and span 90. The end normals below rely on this.
    if (spanAngle < 0) {
        startAngle += spanAngle;
        spanAngle = -spanAngle;
    }
    Builder b;
    const float hy = height * 0.5f;
    const bool hasInner = innerRadius > 1e-6f;
    const bool closed = spanAngle >= 360.0f - 1e-4f;
    auto angleAt = [&](int i) {
        return startAngle + spanAngle * static_cast<float>(i) / static_cast<float>(segments);
    };

    // Top and bottom.
    for (int side = 0; side < 2; ++side) {
        const float y = side ? hy : -hy;
        const Vector3 n(0, side ? 1.0f : -1.0f, 0);
        const uint32_t first = static_cast<uint32_t>(b.p.size());
        for (int i = 0; i <= segments; ++i) {
            const Vector3 d = Around(angleAt(i));
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            b.Vertex(d * innerRadius + Vector3(0, y, 0), n, {u, 0});
            b.Vertex(d * outerRadius + Vector3(0, y, 0), n, {u, 1});
        }
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = first + static_cast<uint32_t>(i) * 2;
            // With an inner radius of 0, a and a + 2 coincide on the axis. The second triangle is
            // then dropped and the segment becomes a single slice.
            b.Quad(a, a + 1, a + 3, a + 2);
        }
    }
    // Outer and inner walls.
    for (int wall = 0; wall < (hasInner ? 2 : 1); ++wall) {
        const float r = wall == 0 ? outerRadius : innerRadius;
        // Turns the inner wall's normals towards the axis; Triangle winds the faces to match.
        const float s = wall == 0 ? 1.0f : -1.0f;
        const uint32_t first = static_cast<uint32_t>(b.p.size());
        for (int i = 0; i <= segments; ++i) {
            const Vector3 d = Around(angleAt(i));
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            b.Vertex(d * r + Vector3(0, -hy, 0), d * s, {u, 0});
            b.Vertex(d * r + Vector3(0, hy, 0), d * s, {u, 1});
        }
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = first + static_cast<uint32_t>(i) * 2;
            b.Quad(a, a + 1, a + 3, a + 2);
        }
    }
    // The two cut ends.
    if (!closed) {
        // With start 0 and span 90, the first end lies along +Z with normal -X, the second along
        // +X with normal -Z.
        for (int end = 0; end < 2; ++end) {
            const float ang = end == 0 ? startAngle : startAngle + spanAngle;
            const Vector3 d = Around(ang);
            // Perpendicular to the end plane, pointing away from the sector.
            const Vector3 n = end == 0 ? -Around(ang + 90.0f) : Around(ang + 90.0f);
            const uint32_t a = b.Vertex(d * innerRadius + Vector3(0, -hy, 0), n, {0, 0});
            const uint32_t bb = b.Vertex(d * innerRadius + Vector3(0, hy, 0), n, {0, 1});
            const uint32_t c = b.Vertex(d * outerRadius + Vector3(0, hy, 0), n, {1, 1});
            const uint32_t e = b.Vertex(d * outerRadius + Vector3(0, -hy, 0), n, {1, 0});
            b.Quad(a, bb, c, e);
        }
    }
    return b.Make("AnnularSector");
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
    Builder b;
    b.Face({0, 0, 0}, {0, 0, -1}, {width * 0.5f, 0, 0}, {0, height * 0.5f, 0});
    return b.Make("Quad");
}

const std::shared_ptr<Mesh>& Mesh::UnitQuad() {
    // Built on the first call and kept. Callers share this object, so a change to it shows
    // wherever it is drawn.
    static const std::shared_ptr<Mesh> q = Quad(1.0f, 1.0f);
    return q;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(3, segments);
    capRings = std::max(1, capRings);
    // Half the straight part: radius 0.5 and height 2 give 0.5. A height below twice the radius
    // gives 0, which leaves a sphere of that radius.
    const float half = std::max(0.0f, height * 0.5f - radius);
    Builder b;
    const int rings = capRings * 2 + 1;  // top cap rings, then bottom cap rings (equators repeated)
    for (int j = 0; j <= rings; ++j) {
        const bool top = j <= capRings;
        // With capRings 8, rows 8 and 9 both get k = 8, the equator, at +half and -half. The strip
        // between them is the straight side; if half is 0, it collapses and Triangle drops it.
        const int k = top ? j : j - 1;  // 0..2*capRings over the two caps
        const float theta = Mathf::PI * 0.5f * static_cast<float>(k) / static_cast<float>(capRings);
        const float cy = top ? half : -half;
        for (int i = 0; i <= segments; ++i) {
            const float phi = TAU * static_cast<float>(i) / static_cast<float>(segments);
            const Vector3 n(std::sin(theta) * std::sin(phi), std::cos(theta),
                            std::sin(theta) * std::cos(phi));
            const Vector3 pos = n * radius + Vector3(0, cy, 0);
            // v follows the actual height rather than the row number, so the texture keeps an even
            // scale along Y. The test avoids dividing by zero.
            const float v = height > 0 ? (pos.y + height * 0.5f) / height : 0.5f;
            b.Vertex(pos, n, {static_cast<float>(i) / static_cast<float>(segments), v});
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
            b.Quad(a, a + 1, a + 1 + row, a + row);
        }
    return b.Make("Capsule");
}

}  // namespace vornak::engine
