/*
 * Keeps the local pose as the source of truth and derives the world pose lazily. Setters write
 * local values and mark the subtree dirty; the world matrix and rotation are rebuilt, parent
 * first, when something reads them. World-space setters convert into the parent's frame and then
 * take the same path. A counted change goes through CountLocalMove, a rise of movesSoFar and
 * MarkDirty together, so followers comparing any of the counters see the same move.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace vornak::engine {

Transform::~Transform() = default;

uint64_t Transform::movesSoFar = 0;

// Does not stop at a child that is already dirty: poseVersion must rise for every move, even when
// nobody read the world pose in between.
void Transform::MarkDirty() {
    dirty = true;
    ++poseVersion;
    for (Transform* c : children) c->MarkDirty();
}

// Raises movesBelow on the ancestors but not on this transform, whose own change shows in
// localVersion.
void Transform::CountLocalMove() {
    ++localVersion;
    for (Transform* a = parent; a; a = a->parent) ++a->movesBelow;
}

// Drops the cached world poses of the subtree as MarkDirty does, but leaves the version counters
// alone.
void Transform::MarkWorldStale() {
    dirty = true;
    for (Transform* c : children) c->MarkWorldStale();
}

// The rotation is stored as given, while the counted setters normalize it, so callers must pass a
// unit quaternion.
void Transform::SetLocalPoseQuietly(const Vector3& p, const Quaternion& q) {
    localPosition = p;
    localRotation = q;
    MarkWorldStale();
}

// Const because it only refills the mutable cache. Asking the parent for its matrix updates the
// chain above first, so a clean transform costs one test.
void Transform::UpdateWorld() const {
    if (!dirty) return;
    // Applied right to left: scale, then rotation, then translation. With scale 2, no rotation and
    // position (5, 0, 0), the local point (1, 0, 0) lands on (7, 0, 0).
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                    glm::scale(Matrix4(1.0f), localScale);
    if (parent) {
        world = parent->LocalToWorldMatrix() * local;
        // The rotation is carried beside the matrix, which also holds scale and cannot give it
        // back directly. Normalizing keeps rounding errors from growing down a deep chain.
        worldRotation = glm::normalize(parent->Rotation() * localRotation);
    } else {
        world = local;
        worldRotation = localRotation;
    }
    dirty = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition = p;
    CountLocalMove();
    ++movesSoFar;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation = glm::normalize(q);
    CountLocalMove();
    ++movesSoFar;
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale = s;
    CountLocalMove();
    ++movesSoFar;
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition = p;
    localRotation = glm::normalize(q);
    CountLocalMove();
    ++movesSoFar;
    MarkDirty();
}

const Matrix4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return world;
}
Matrix4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

Vector3 Transform::Position() const {
    UpdateWorld();
    // The fourth column of the matrix holds the translation.
    return Vector3(world[3]);
}
Quaternion Transform::Rotation() const {
    UpdateWorld();
    return worldRotation;
}
// Multiplies the scales up the chain per axis, so parent 2 and own 3 give 6. Rotations between the
// levels are ignored, hence an approximation when a rotated child sits under an uneven scale.
Vector3 Transform::LossyScale() const {
    Vector3 s = localScale;
    for (const Transform* p = parent; p; p = p->parent) s *= p->localScale;
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition = parent ? parent->InverseTransformPoint(p) : p;
    CountLocalMove();
    ++movesSoFar;
    MarkDirty();
}
void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent times local, so the local one is the parent's inverse times q.
    localRotation = parent ? glm::normalize(glm::inverse(parent->Rotation()) * q) : glm::normalize(q);
    CountLocalMove();
    ++movesSoFar;
    MarkDirty();
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition = parent ? parent->InverseTransformPoint(p) : p;
    localRotation = parent ? glm::normalize(glm::inverse(parent->Rotation()) * q) : glm::normalize(q);
    CountLocalMove();
    ++movesSoFar;
    MarkDirty();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // A w of 1 lets the translation act on a point; the vector versions pass 0 to leave it out.
    return Vector3(LocalToWorldMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(LocalToWorldMatrix()) * Vector4(p, 1.0f));
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(LocalToWorldMatrix() * Vector4(v, 0.0f));
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return Vector3(glm::inverse(LocalToWorldMatrix()) * Vector4(v, 0.0f));
}

// In Self space the delta is turned by the rotation but not scaled, so a delta of length 1 moves
// one world unit whatever the scale.
void Transform::Translate(const Vector3& delta, Space space) {
    if (space == Space::World)
        SetPosition(Position() + delta);
    else
        SetPosition(Position() + TransformDirection(delta));
}

// The side of the product picks the axes: multiplying on the right turns about the transform's own
// axes, on the left about the world's.
void Transform::Rotate(const Vector3& eulers, Space space) {
    Quaternion q = Quat::Euler(eulers);
    if (space == Space::Self)
        SetLocalRotation(localRotation * q);
    else
        SetRotation(q * Rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation * Quat::AngleAxis(degrees, axis));
    else
        SetRotation(Quat::AngleAxis(degrees, axis) * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quat::AngleAxis(degrees, axis);
    Vector3 pos = Position();
    // Turns the offset from the point and the orientation by the same q, in one call that counts
    // as a single move.
    SetPositionAndRotation(point + q * (pos - point), q * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 d = target - Position();
    // A squared length below 1e-12 means closer than 1e-6 units: there is no usable direction, so
    // the rotation stays.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, up));
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return t;
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= ChildCount()) {
        Log::Warningf("Transform child out of bounds: index {} of {} on '{}'", i, ChildCount(),
                      GetGameObject() ? GetGameObject()->Name : "?");
        return nullptr;
    }
    return children[static_cast<size_t>(i)];
}

// A transform counts as a child of itself, which lets SetParent refuse both itself and its
// descendants with one test.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == other) return true;
    return false;
}

void Transform::TouchHierarchy() {
    for (Transform* t = this; t; t = t->parent) ++t->hierarchyVersion;
}

// The order matters: world pose and active state are read under the old parent, then the link
// changes, then the local pose is worked out under the new one.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Warningf("Cannot make '{}' a child of its own descendant '{}'; parent left unchanged",
                      GetGameObject()->Name, newParent->GetGameObject()->Name);
        return;
    }
    GameObject* go = GetGameObject();
    bool wasActive = go->ActiveInHierarchy();
    Vector3 wp = Position();
    Quaternion wr = Rotation();
    Vector3 ws = LossyScale();
    if (parent) {
        // The old ancestors must be told while the parent pointer still leads to them; the new
        // chain is told after the link is made.
        parent->TouchHierarchy();
        for (Transform* a = parent; a; a = a->parent) ++a->movesBelow;
        std::erase(parent->children, this);
    }
    parent = newParent;
    if (parent) parent->children.push_back(this);
    TouchHierarchy();
    if (worldPositionStays) {
        if (parent) {
            localPosition = parent->InverseTransformPoint(wp);
            localRotation = glm::normalize(glm::inverse(parent->Rotation()) * wr);
            Vector3 ps = parent->LossyScale();
            // Divides the old world scale by the new parent's: 6 under a parent of 2 becomes 3. An
            // axis where the parent's scale is 0 takes the world scale undivided.
            localScale = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                 ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            localPosition = wp;
            localRotation = wr;
            localScale = ws;
        }
    }
    // Counted even when the world pose is kept, since localVersion also stands for a change of
    // parent.
    CountLocalMove();
    ++movesSoFar;
    MarkDirty();
    bool nowActive = go->ActiveInHierarchy();
    if (wasActive != nowActive) go->PropagateActive(nowActive);
}

int Transform::GetSiblingIndex() const {
    if (!parent) return 0;
    auto it = std::find(parent->children.begin(), parent->children.end(), this);
    return static_cast<int>(it - parent->children.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent) return;
    auto& c = parent->children;
    std::erase(c, this);
    // Clamped after the removal, so the index is a place among the other siblings. With 4
    // children, SetAsLastSibling passes 4, which becomes 3, the end of the remaining list.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
    TouchHierarchy();
}

void Transform::SetAsLastSibling() {
    if (!parent) return;
    SetSiblingIndex(static_cast<int>(parent->children.size()));
}

// An empty path gives this transform itself. Among children of equal name the first wins, with no
// return to a later one if the rest of the path fails.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children)
            if (c->GetGameObject()->Name == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// SetParent removes the child from this list, which is what ends the loop. World poses are kept.
void Transform::DetachChildren() {
    while (!children.empty()) children.back()->SetParent(nullptr, true);
}

}  // namespace vornak::engine
