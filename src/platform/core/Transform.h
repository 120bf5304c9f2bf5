#pragma once
// Position, rotation and scale of a game object, relative to its parent.

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vornak::engine {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    // Local pose.
    const Vector3& LocalPosition() const { return localPosition; }
    const Quaternion& LocalRotation() const { return localRotation; }
    const Vector3& LocalScale() const { return localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 LocalEulerAngles() const { return Quat::ToEuler(localRotation); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quat::Euler(e)); }

    // World pose.
    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 EulerAngles() const { return Quat::ToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }

    Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
    Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }
    Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }

    const Matrix4& LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    // Rotation only.
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }
    // Rotation and scale.
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulers, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& up = Vec::Up());

    // Hierarchy.
    Transform* Parent() const { return parent; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* Root();
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& Children() const { return children; }
    // Room for this many children without growing the list: for objects that take children in
    // play (marks laid on a ring part), made when the object is built.
    void ReserveChildren(int count) { children.reserve(static_cast<size_t>(count > 0 ? count : 0)); }
    // Rises whenever an object below (or this one) is added, removed, reordered or (de)activated:
    // a cheap test of "did this hierarchy change" before anything walks it.
    uint64_t HierarchyVersion() const { return hierarchyVersion; }
    void TouchHierarchy();
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    // Direct child by name; "a/b" walks down.
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    // Counts changes of the world pose of this transform (its own or a parent's), so that
    // followers can tell cheaply whether anything moved.
    uint64_t PoseVersion() const { return poseVersion; }
    // Counts changes of this transform's own local pose and parent (not its parents' moves): with
    // it a follower of a turning frame tells whether anything moved within the frame.
    uint64_t LocalVersion() const { return localVersion; }
    // Counts changes of the local versions of everything below this transform (a child moved,
    // re-parented in or out): a turning frame whose count did not move has nothing inside to follow.
    uint64_t MovesBelow() const { return movesBelow; }
    // Counts every move of any transform: a follower that saw the same count last time has no
    // transform to look at.
    static uint64_t MovesSoFar() { return movesSoFar; }
    // Sets the local pose for drawing only (see DrawPoseSystem): nothing counts it as a move, so
    // followers and the physics do not react to a pose that is put back before they look.
    void SetLocalPoseQuietly(const Vector3& p, const Quaternion& q);

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    void MarkWorldStale();
    void UpdateWorld() const;
    void CountLocalMove();

    Vector3 localPosition{0.0f};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1.0f};
    Transform* parent = nullptr;
    std::vector<Transform*> children;

    mutable Matrix4 world{1.0f};
    mutable Quaternion worldRotation{1, 0, 0, 0};
    mutable bool dirty = true;
    uint64_t poseVersion = 1;
    uint64_t localVersion = 1;
    uint64_t movesBelow = 0;
    static uint64_t movesSoFar;
    uint64_t hierarchyVersion = 0;
};

}  // namespace vornak::engine
