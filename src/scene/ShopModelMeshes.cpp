/*
 * Builds the shop's models from formulas, each about one unit across and centred near the origin.
 * Curved shapes are sampled on grids by Surface, which shares points between neighbouring
 * triangles so that normals come out smooth. Flat-sided shapes are assembled from boxes, frustums,
 * polygons and extrusions in a Solid. Both kinds finish with Make, which hands over the mesh after
 * all the parts have been added.
 */
#include "scene/ShopModelMeshes.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/render/Mesh.h"
#include "scene/SolidBuilder.h"

namespace vornak::scene {

namespace {

constexpr float TAU = 2.0f * engine::Mathf::PI;

// A smooth surface over a (u, v) grid in [0, 1]^2. `centre` gives, for each point, a point
// inside the solid below it, so every triangle is turned to face away from it.
struct Surface {
    std::vector<Vector3> positions;
    std::vector<uint32_t> indices;

    // Appends one patch, so several calls can build one mesh from separate parts. Both step counts
    // must be at least 1, since they are divisors. The points at u = 0 and u = 1 are stored
    // separately even where the surface closes on itself.
    void Grid(int uSteps, int vSteps, const std::function<Vector3(float, float)>& at,
              const std::function<Vector3(float, float)>& centre) {
        // Indices of this patch start after the points of earlier ones.
        const uint32_t base = static_cast<uint32_t>(positions.size());
        for (int j = 0; j <= vSteps; ++j)
            for (int i = 0; i <= uSteps; ++i)
                positions.push_back(at(static_cast<float>(i) / static_cast<float>(uSteps),
                                       static_cast<float>(j) / static_cast<float>(vSteps)));
        // A row holds uSteps + 1 points: with 32 steps and base 0, id(2, 1) is 35.
        auto id = [&](int i, int j) { return base + static_cast<uint32_t>(j * (uSteps + 1) + i); };
        for (int j = 0; j < vSteps; ++j)
            for (int i = 0; i < uSteps; ++i) {
                const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(uSteps);
                const float v = (static_cast<float>(j) + 0.5f) / static_cast<float>(vSteps);
                // Sampled at the middle of the cell, and used for both of its triangles.
                const Vector3 inside = centre(u, v);
                Triangle(id(i, j), id(i + 1, j), id(i + 1, j + 1), inside);
                Triangle(id(i, j), id(i + 1, j + 1), id(i, j + 1), inside);
            }
    }
    // The cross product gives the facing; if it points towards `inside`, swapping two corners
    // reverses it. Callers can therefore pass corners in either order.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& inside) {
        const Vector3 f = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (glm::dot(f, f) < 1e-14f) return;  // the poles' slivers
        if (glm::dot(f, (positions[a] + positions[b] + positions[c]) / 3.0f - inside) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // Moves the arrays out, so call it once, after the last patch. Normals need both positions and
    // indices in place first.
    std::shared_ptr<engine::Mesh> Make(const char* name) {
        auto mesh = std::make_shared<engine::Mesh>(name);
        mesh->SetPositions(std::move(positions));
        mesh->SetIndices(std::move(indices));
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        return mesh;
    }
};

// The inside point for shapes that surround the origin.
Vector3 Origin(float, float) {
    return Vector3(0.0f);
}

// A point of the unit sphere: u round the equator, v from the bottom pole to the top one.
Vector3 SpherePoint(float u, float v) {
    // theta runs through a full turn and phi from -90 to 90 degrees: (0, 0.5) gives +Z, (0.25,
    // 0.5) gives +X.
    const float theta = u * TAU, phi = (v - 0.5f) * engine::Mathf::PI;
    return Vector3(std::cos(phi) * std::sin(theta), std::sin(phi), std::cos(phi) * std::cos(theta));
}

// std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken off and
// put back: (-0.25, 0.5) gives -0.5.
float SignedPow(float x, float e) {
    return std::copysign(std::pow(std::abs(x), e), x);
}

// A superellipsoid: exponent 1 is a sphere, smaller values square it off.
void RoundedBox(Surface& s, float radius, float exponent) {
    s.Grid(
        48, 32,
        [&](float u, float v) {
            // With exponent 0.3, the equator point at 45 degrees has x and z of about 0.90 of the
            // radius instead of a sphere's 0.71, which pushes the edges out towards a box.
            const float theta = u * TAU, phi = (v - 0.5f) * engine::Mathf::PI;
            const float c = SignedPow(std::cos(phi), exponent);
            return Vector3(c * SignedPow(std::sin(theta), exponent), SignedPow(std::sin(phi), exponent),
                           c * SignedPow(std::cos(theta), exponent)) *
                   radius;
        },
        Origin);
}

// A ring round the Y axis; `flatten` scales the tube's height but not its width. The inside point
// follows the middle of the tube, because the origin lies outside the solid and would turn the
// triangles round the hole the wrong way.
void Torus(Surface& s, float major, float minor, float y = 0.0f, float flatten = 1.0f) {
    s.Grid(
        48, 20,
        [&](float u, float v) {
            const float a = u * TAU, b = v * TAU;
            const float r = major + minor * std::cos(b);
            return Vector3(r * std::sin(a), y + minor * flatten * std::sin(b), r * std::cos(a));
        },
        [&](float u, float) { return Vector3(major * std::sin(u * TAU), y, major * std::cos(u * TAU)); });
}

void Sphere(Surface& s, float radius, const Vector3& centre = Vector3(0.0f), int u = 32, int v = 20) {
    s.Grid(
        u, v, [&](float a, float b) { return centre + SpherePoint(a, b) * radius; },
        [&](float, float) { return centre; });
}

}  // namespace

std::shared_ptr<engine::Mesh> RoundedCubeMesh() {
    Surface s;
    RoundedBox(s, 0.46f, 0.3f);
    return s.Make("Rounded Cube");
}

std::shared_ptr<engine::Mesh> DiceMesh() {
    Solid s;
    const float h = 0.4f;
    s.Box(Vector3(0.0f), Vector3(2.0f * h));
    // Raised pips, one to six, one face each: they catch the light as the dice turns.
    const float p = 0.22f, d = 0.06f, size = 0.13f;
    // Pip positions in the face's own two axes. Each list belongs to the entry of `axes` at the
    // same index, so the two tables must keep the same order.
    const std::array<std::vector<Vector2>, 6> faces{{
        {{0, 0}},
        {{-p, -p}, {p, p}},
        {{-p, -p}, {0, 0}, {p, p}},
        {{-p, -p}, {p, p}, {-p, p}, {p, -p}},
        {{-p, -p}, {p, p}, {-p, p}, {p, -p}, {0, 0}},
        {{-p, -p}, {p, p}, {-p, p}, {p, -p}, {-p, 0}, {p, 0}},
    }};
    const std::array<std::pair<Vector3, std::array<Vector3, 2>>, 6> axes{{
        {{0, 1, 0}, {Vector3(1, 0, 0), Vector3(0, 0, 1)}},
        {{0, -1, 0}, {Vector3(1, 0, 0), Vector3(0, 0, 1)}},
        {{1, 0, 0}, {Vector3(0, 1, 0), Vector3(0, 0, 1)}},
        {{-1, 0, 0}, {Vector3(0, 1, 0), Vector3(0, 0, 1)}},
        {{0, 0, 1}, {Vector3(1, 0, 0), Vector3(0, 1, 0)}},
        {{0, 0, -1}, {Vector3(1, 0, 0), Vector3(0, 1, 0)}},
    }};
    for (size_t f = 0; f < 6; ++f) {
        const auto& [normal, tangents] = axes[f];
        for (const Vector2& pip : faces[f]) {
            // Half the pip's thickness beyond the face, so its base rests on it: the first pip of
            // the two on the -Y face is centred at (-0.22, -0.43, -0.22), spanning 0.40 to 0.46
            // from the centre.
            const Vector3 c = normal * (h + d * 0.5f) + tangents[0] * pip.x + tangents[1] * pip.y;
            Vector3 extent = tangents[0] * size + tangents[1] * size + glm::abs(normal) * d;
            s.Box(c, glm::abs(extent));
        }
    }
    return s.Make("Dice");
}

std::shared_ptr<engine::Mesh> FootballMesh() {
    // A geodesic ball: an icosahedron cut twice, every face flat, so its panels show.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vector3> v{{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    // Puts the twelve corners on the unit sphere, where the midpoints added later also go.
    for (Vector3& p : v) p = glm::normalize(p);
    std::vector<std::array<uint32_t, 3>> f{{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                           {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                           {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                           {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Each pass turns a triangle into four, so 20 faces become 80, then 320.
    for (int pass = 0; pass < 2; ++pass) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
        auto middle = [&](uint32_t a, uint32_t b) {
            // Two triangles meet at an edge and name its ends in opposite orders; sorting them
            // lets both find the same midpoint.
            const auto key = std::minmax(a, b);
            if (auto it = mid.find(key); it != mid.end()) return it->second;
            v.push_back(glm::normalize(v[a] + v[b]));
            return mid[key] = static_cast<uint32_t>(v.size() - 1);
        };
        std::vector<std::array<uint32_t, 3>> next;
        for (const auto& tri : f) {
            const uint32_t a = middle(tri[0], tri[1]), b = middle(tri[1], tri[2]), c = middle(tri[2], tri[0]);
            // Three corner triangles and the middle one, all wound like their parent.
            next.push_back({tri[0], a, c});
            next.push_back({tri[1], b, a});
            next.push_back({tri[2], c, b});
            next.push_back({a, b, c});
        }
        f = std::move(next);
    }
    Solid s;
    const float r = 0.5f;
    for (const auto& tri : f) {
        const Vector3 a = v[tri[0]] * r, b = v[tri[1]] * r, c = v[tri[2]] * r;
        // The sum of the corners points from the ball's centre out through the panel.
        s.Polygon({a, b, c}, a + b + c);
    }
    return s.Make("Football");
}

std::shared_ptr<engine::Mesh> TorusMesh() {
    Surface s;
    // Reaches 0.49 from the axis and leaves a hole of radius 0.15.
    Torus(s, 0.32f, 0.17f);
    return s.Make("Torus");
}

std::shared_ptr<engine::Mesh> GemMesh() {
    Solid s;
    // A brilliant cut, point down: the pavilion, then the crown up to its table.
    s.Frustum(-0.5f, 0.06f, 0.0f, 0.5f, 10);
    // Starts at the height, radius and side count where the pavilion ended, so the two parts meet
    // all round; changing one means changing the other.
    s.Frustum(0.06f, 0.32f, 0.5f, 0.3f, 10);
    return s.Make("Gem");
}

std::shared_ptr<engine::Mesh> StarPrismMesh() {
    Solid s;
    // Five convex kites round the centre make the star; each is pushed out on its own.
    const float outer = 0.55f, inner = 0.24f, depth = 0.16f;
    auto point = [](float radius, float angle) {
        return Vector2(std::sin(angle) * radius, std::cos(angle) * radius);
    };
    for (int i = 0; i < 5; ++i) {
        const float a = TAU * static_cast<float>(i) / 5.0f, step = TAU / 10.0f;
        // Each tip has an inner corner 36 degrees to either side. Tips are 72 degrees apart, so
        // neighbouring kites share that corner: the first has its tip at (0, 0.55) and inner
        // corners near (±0.14, 0.19).
        s.Extrude({Vector2(0.0f), point(inner, a - step), point(outer, a), point(inner, a + step)}, depth);
    }
    return s.Make("Star");
}

std::shared_ptr<engine::Mesh> RingedPlanetMesh() {
    Surface s;
    Sphere(s, 0.36f);
    // A flat ring, tilted by building it on a slanted torus.
    Torus(s, 0.56f, 0.1f, 0.0f, 0.18f);
    auto mesh = s.Make("Ringed Planet");
    std::vector<Vector3> p = mesh->Positions();
    const engine::Quaternion tilt = engine::Quat::Euler(Vector3(0.0f, 0.0f, 22.0f));
    // Turns planet and ring together, which shows on the ring alone. Make worked out normals and
    // bounds before the turn, so both are computed again.
    for (Vector3& q : p) q = tilt * q;
    mesh->SetPositions(std::move(p));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<engine::Mesh> EggMesh() {
    Surface s;
    s.Grid(
        32, 24,
        [](float u, float v) {
            Vector3 p = SpherePoint(u, v);
            // Wider below, narrower above.
            const float y = p.y;
            // The width factor uses the unscaled height from -1 to 1: halfway down it is 0.432,
            // halfway up 0.368.
            p.x *= 0.4f * (1.0f - 0.16f * y);
            p.z *= 0.4f * (1.0f - 0.16f * y);
            p.y = y * 0.52f;
            return p;
        },
        Origin);
    return s.Make("Egg");
}

std::shared_ptr<engine::Mesh> BandedBallMesh() {
    Surface s;
    Sphere(s, 0.46f);
    s.Grid(
        48, 12,
        [](float u, float v) {
            // A ring round the X axis, unlike Torus. Its outer edge reaches 0.50, standing 0.04
            // proud of the 0.46 ball, while its inner half is buried in the ball.
            const float a = u * TAU, b = v * TAU;
            const float r = 0.44f + 0.06f * std::cos(b);
            return Vector3(0.06f * 0.8f * std::sin(b), r * std::sin(a), r * std::cos(a));
        },
        [](float u, float) { return Vector3(0.0f, 0.44f * std::sin(u * TAU), 0.44f * std::cos(u * TAU)); });
    return s.Make("Banded Ball");
}

}  // namespace vornak::scene
