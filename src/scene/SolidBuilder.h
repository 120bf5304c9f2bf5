#pragma once
// A builder of flat-shaded solids for the procedural models (the ball models, the shop's
// models): faces, boxes, frustums and extrusions gathered into one mesh.

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace vornak::scene {

using engine::Vector2;
using engine::Vector3;

// Flat-shaded solids: every face has its own vertices, and triangles are wound so that their
// cross product points out of the solid (the engine's front-face rule).
class Solid {
public:
    void Polygon(std::initializer_list<Vector3> points, const Vector3& outward) {
        std::vector<Vector3> p(points);
        Polygon(p, outward);
    }
    void Polygon(const std::vector<Vector3>& p, const Vector3& outward) {
        if (p.size() < 3) return;
        const Vector3 n = engine::Vec::Normalized(outward);
        const uint32_t base = static_cast<uint32_t>(positions.size());
        for (const Vector3& v : p) {
            positions.push_back(v);
            normals.push_back(n);
            uvs.emplace_back(0.0f, 0.0f);
        }
        for (uint32_t i = 1; i + 1 < p.size(); ++i) Triangle(base, base + i, base + i + 1, n);
    }
    void Box(const Vector3& c, const Vector3& size) {
        const Vector3 h = size * 0.5f;
        auto at = [&](float x, float y, float z) { return c + Vector3(x * h.x, y * h.y, z * h.z); };
        Polygon({at(1, -1, -1), at(1, 1, -1), at(1, 1, 1), at(1, -1, 1)}, {1, 0, 0});
        Polygon({at(-1, -1, -1), at(-1, -1, 1), at(-1, 1, 1), at(-1, 1, -1)}, {-1, 0, 0});
        Polygon({at(-1, 1, -1), at(-1, 1, 1), at(1, 1, 1), at(1, 1, -1)}, {0, 1, 0});
        Polygon({at(-1, -1, -1), at(1, -1, -1), at(1, -1, 1), at(-1, -1, 1)}, {0, -1, 0});
        Polygon({at(-1, -1, 1), at(1, -1, 1), at(1, 1, 1), at(-1, 1, 1)}, {0, 0, 1});
        Polygon({at(-1, -1, -1), at(-1, 1, -1), at(1, 1, -1), at(1, -1, -1)}, {0, 0, -1});
    }
    // Along Y, from (bottom, radius r0) to (top, radius r1); a radius of 0 makes a point.
    void Frustum(float bottom, float top, float r0, float r1, int segments, float x = 0.0f, float z = 0.0f) {
        const float tau = 2.0f * engine::Mathf::PI;
        const Vector3 c0(x, bottom, z), c1(x, top, z);
        std::vector<Vector3> ring0, ring1;
        for (int i = 0; i < segments; ++i) {
            const float a = tau * static_cast<float>(i) / static_cast<float>(segments);
            const Vector3 d(std::sin(a), 0.0f, std::cos(a));
            ring0.push_back(c0 + d * r0);
            ring1.push_back(c1 + d * r1);
        }
        for (int i = 0; i < segments; ++i) {
            const int j = (i + 1) % segments;
            const float mid = tau * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
            const Vector3 radial(std::sin(mid), 0.0f, std::cos(mid));
            // Outward and tilted by the slope of the side.
            const Vector3 out =
                engine::Vec::Normalized(radial * (top - bottom) + Vector3(0.0f, r0 - r1, 0.0f));
            if (r1 <= 0.0f)
                Polygon({ring0[i], ring0[j], c1}, out);
            else if (r0 <= 0.0f)
                Polygon({c0, ring1[j], ring1[i]}, out);
            else
                Polygon({ring0[i], ring0[j], ring1[j], ring1[i]}, out);
        }
        if (r0 > 0.0f) Polygon(ring0, {0, -1, 0});
        if (r1 > 0.0f) Polygon(ring1, {0, 1, 0});
    }
    // A flat outline in the XY plane pushed out by ±halfDepth along Z (convex outlines only).
    void Extrude(const std::vector<Vector2>& outline, float halfDepth) {
        std::vector<Vector3> front, back;
        for (const Vector2& p : outline) {
            front.emplace_back(p.x, p.y, -halfDepth);
            back.emplace_back(p.x, p.y, halfDepth);
        }
        Polygon(front, {0, 0, -1});
        Polygon(back, {0, 0, 1});
        Vector2 centre(0.0f);
        for (const Vector2& p : outline) centre += p;
        centre /= static_cast<float>(outline.size());
        for (size_t i = 0; i < outline.size(); ++i) {
            const size_t j = (i + 1) % outline.size();
            const Vector2 edge = outline[j] - outline[i];
            Vector2 n(edge.y, -edge.x);
            if (glm::dot(n, (outline[i] + outline[j]) * 0.5f - centre) < 0.0f) n = -n;
            Polygon({front[i], front[j], back[j], back[i]}, Vector3(n.x, n.y, 0.0f));
        }
    }
    std::shared_ptr<engine::Mesh> Make(const char* name) {
        auto mesh = std::make_shared<engine::Mesh>(name);
        mesh->Set(std::move(positions), std::move(normals), std::move(uvs), std::move(indices));
        mesh->RecalculateBounds();
        return mesh;
    }

private:
    void Triangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& outward) {
        const Vector3 f = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (glm::dot(f, outward) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;
};

}  // namespace vornak::scene
