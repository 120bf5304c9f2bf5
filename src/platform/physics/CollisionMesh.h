#pragma once
// The CPU-side triangle list a MeshCollider is built from. Render meshes convert to it; it is
// shared (std::shared_ptr) and treated as immutable once handed to a collider, so colliders using
// the same mesh share one acceleration structure. To change a collider's shape, give it a new mesh.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace vornak::engine {

struct CollisionMesh {
    std::vector<Vector3> positions;
    // Three per triangle. Front faces wind clockwise when seen from outside, as render meshes do;
    // rays only hit front faces of concave meshes.
    std::vector<uint32_t> indices;

    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    // True when there is at least one triangle, every index names a vertex and every position is
    // finite. Otherwise `why` (if given) says what is wrong.
    bool IsValid(std::string* why = nullptr) const;
};

}  // namespace vornak::engine
