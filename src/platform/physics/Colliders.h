#pragma once
// The concrete collision shapes: box, sphere, capsule and triangle mesh.

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMesh.h"

namespace vornak::engine {

class BoxCollider final : public Collider {
public:
    // Full size in local units (default 1 x 1 x 1).
    const Vector3& Size() const { return size; }
    void SetSize(const Vector3& value);

protected:
    btCollisionShape* CreateShape(const Vector3& scale, bool onDynamicBody) const override;
    float Volume(const Vector3& scale) const override;

private:
    Vector3 size{1.0f};
};

class SphereCollider final : public Collider {
public:
    // Local radius (default 0.5); the largest scale component scales it.
    float Radius() const { return radius; }
    void SetRadius(float value);

protected:
    btCollisionShape* CreateShape(const Vector3& scale, bool onDynamicBody) const override;
    float Volume(const Vector3& scale) const override;

private:
    float radius = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    // Radius of the caps (default 0.5), scaled by the larger of the two cross-axis scales.
    float Radius() const { return radius; }
    void SetRadius(float value);
    // Full height including both caps (default 2), along the direction axis.
    float Height() const { return height; }
    void SetHeight(float value);
    // Axis of the capsule: 0 = X, 1 = Y (default), 2 = Z.
    int Direction() const { return direction; }
    void SetDirection(int value);

protected:
    btCollisionShape* CreateShape(const Vector3& scale, bool onDynamicBody) const override;
    float Volume(const Vector3& scale) const override;

private:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

// A triangle mesh, used as given (concave) or as its convex hull. Concave meshes are for static
// colliders, triggers and kinematic bodies; a concave mesh on a non-kinematic body is used as its
// hull (with a warning), since solid bodies need closed convex pieces to collide.
class MeshCollider final : public Collider {
public:
    const std::shared_ptr<const CollisionMesh>& Mesh() const { return mesh; }
    void SetMesh(std::shared_ptr<const CollisionMesh> value);
    bool Convex() const { return convex; }
    void SetConvex(bool value);

protected:
    btCollisionShape* CreateShape(const Vector3& scale, bool onDynamicBody) const override;
    float Volume(const Vector3& scale) const override;
    Vector3 Centroid(const Vector3& scale) const override;

private:
    std::shared_ptr<const CollisionMesh> mesh;
    bool convex = false;
};

}  // namespace vornak::engine
