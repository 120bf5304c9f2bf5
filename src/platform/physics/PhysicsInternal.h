#pragma once
// Shared by the physics sources only: the Bullet objects behind colliders and bodies, and the
// world that keeps them. Game code includes the public headers instead.
//
// Layout in Bullet:
// - a static collider (solid, no body) is its own collision object;
// - a trigger is always its own collision object (no contact response), also when it belongs to
//   a body, so that a body never gets pushed by its triggers;
// - the solid colliders of a body are the children of the body's compound shape.
// Every shape carries its collider's slot number (user index) so that contact points on a compound
// can be traced back to the child that made them.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TurningFrame.h"

namespace vornak::engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

struct BodyState;
struct ColliderState;
struct FrameState;

enum class ObjKind : uint8_t { Static, Trigger, Body };

// The user pointer of every collision object we put in the Bullet world.
struct ObjRecord {
    ObjKind kind = ObjKind::Static;
    ColliderState* collider = nullptr;  // Static and Trigger
    BodyState* body = nullptr;          // Body, or the body a trigger belongs to
    FrameState* frame = nullptr;        // the triggers of a turning frame, one Bullet object
    bool awake = false;                 // a frame with triggers of kinematic bodies: always active
    uint32_t layerBits = 1;             // layers present on this object
    uint32_t collideMask = ~0u;         // layers any of them may touch
    bool concaveOnly = false;           // every shape is a triangle mesh (mesh-mesh pairs do nothing)
    bool live = true;                   // false while parked
};

enum class ColliderMode : uint8_t { None, Static, Trigger, Part };

struct ColliderState {
    Collider* owner = nullptr;
    Transform* transform = nullptr;
    uint32_t serial = 0;  // registration order: sorts contacts and overlap results
    int slot = -1;
    bool registered = false;  // enabled in the world
    bool queued = false;      // waiting in the resolve queue
    bool shapeDirty = true;
    ColliderMode mode = ColliderMode::None;
    BodyState* body = nullptr;  // Part, or the body of a Trigger
    bool ownBody = false;       // a Rigidbody sits on the collider's own object
    Transform* parentSeen = nullptr;
    int layer = 0;
    uint64_t poseVersion = 0;
    Vector3 scale{1.0f};
    bool builtForDynamic = false;
    bool concave = false;
    float volume = 0.0f;
    Vector3 centroid{0.0f};

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // Static and Trigger
    bool inWorld = false;                       // off colliders keep object and shape, out of Bullet's world
    ObjRecord rec;

    // Part: pose relative to the body's centre-of-mass frame, and the child index. A trigger of a
    // turning frame keeps its pose in the frame here, with its box in the frame's space.
    btTransform localToBody = btTransform::getIdentity();
    int childIndex = -1;
    FrameState* frame = nullptr;
    uint64_t frameSignature = 0;  // local versions of the transforms between it and the frame
    btVector3 frameBounds[2];
};

// A compound whose box is the one its children sweep in a whole turn about its local up axis: a
// turning frame's object keeps the same broadphase box however far it turns.
class SpinCompound : public btCompoundShape {
public:
    SpinCompound() : btCompoundShape(false) {}
    void Reserve(int children) { m_children.reserve(children); }
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
};

struct FrameState {
    TurningFrame* owner = nullptr;
    Transform* transform = nullptr;
    bool registered = false;
    bool queued = false;   // waiting for a rebuild
    bool inWorld = false;  // the object is in Bullet's world (only while it has live triggers)
    SpinCompound compound;
    btCollisionObject object;
    ObjRecord rec;
    std::vector<ColliderState*> members;  // by serial
    uint64_t poseVersion = 0;
    uint64_t movesBelowSeen = ~0ull;  // Transform::MovesBelow() when its members were last followed
    // Origin and axis the broadphase box was made for: turning about the axis keeps it.
    btVector3 boxOrigin{0, 0, 0};
    btVector3 boxAxis{0, 0, 0};
};

struct BodyState {
    Rigidbody* owner = nullptr;
    Transform* transform = nullptr;
    uint32_t serial = 0;
    bool registered = false;
    bool queued = false;
    bool inWorld = false;
    bool direct = false;  // the single part's shape is the body's shape (no compound)
    bool free = false;    // simulated without colliders, outside Bullet's world
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    ObjRecord rec;
    std::vector<ColliderState*> parts;     // solid colliders, by serial
    std::vector<ColliderState*> triggers;  // triggers moving with the body
    uint64_t poseVersion = 0;

    Vector3 inertia{1.0f};  // diagonal, at the current mass
    float solidVolume = 0.0f;
    float dampingStep = -1.0f;  // step the Bullet damping was worked out for
    // What of its velocities a step of that length keeps, as Bullet's damping works it out.
    btScalar linearKeep = 1, angularKeep = 1;

    Vector3 pendingForce{0.0f};
    Vector3 pendingImpulse{0.0f};
    Vector3 pendingDeltaV{0.0f};
    Vector3 pendingTorque{0.0f};
    Vector3 pendingAngularAccel{0.0f};
    Vector3 pendingTorqueImpulse{0.0f};
    Vector3 pendingDeltaW{0.0f};
    bool hasPending = false;

    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vector3 movePosition{0.0f};
    Quaternion moveRotation{1, 0, 0, 0};
    bool moveTargetActive = false;  // a kinematic move to finish after the step

    Vector3 preStepVelocity{0.0f};

    bool Dynamic() const { return !owner->IsKinematic(); }
    bool Simulated() const { return inWorld || free; }
};

// Prepared triangle data of one CollisionMesh, shared by every collider that uses it.
struct MeshShapeData {
    std::shared_ptr<const CollisionMesh> mesh;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
    std::vector<btVector3> hullPoints;  // unique positions
    float volume = 0.0f;                // of the closed mesh, unscaled
    Vector3 centroid{0.0f};
    bool valid = false;
    ~MeshShapeData();
};
std::shared_ptr<MeshShapeData> GetMeshShapeData(const std::shared_ptr<const CollisionMesh>& mesh);

struct WorldImpl;

// Bullet's dispatcher, with our pair rules each step (they change with kinematic flags and sleep).
class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, const WorldImpl* w)
        : btCollisionDispatcher(config), world(w) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    const WorldImpl* world;
};

struct FilterCallback : btOverlapFilterCallback {
    const struct WorldImpl* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct RawContact {
    uint64_t key;    // lower serial << 32 | higher serial
    uint32_t order;  // gathering order, keeps the sort stable
    bool trigger;
    ColliderState* a;  // lower serial
    ColliderState* b;
    Vector3 point;
    Vector3 normal;  // towards a
    float separation;
    float impulse;
};

struct PairRecord {
    uint64_t key = 0;
    bool trigger = false;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    int firstPoint = 0, pointCount = 0;
    Vector3 impulseA{0.0f};
    Vector3 velocityA{0.0f}, velocityB{0.0f};
    bool Before(const PairRecord& o) const { return key != o.key ? key < o.key : trigger < o.trigger; }
};

struct WorldImpl {
    explicit WorldImpl(PhysicsWorld* owner);
    ~WorldImpl();

    PhysicsWorld* owner;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    FilterCallback filter;
    btEmptyShape emptyShape;
    btCollisionObject queryObject;

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    uint32_t layerMatrix[32];
    bool queriesHitTriggers = true;
    bool autoSync = true;
    bool topologyDirty = false;
    bool syncing = false;
    uint32_t nextSerial = 1;
    long steps = 0;
    int movedLastSync = 0;
    uint64_t movesSynced = ~0ull;  // Transform::MovesSoFar() at the end of the last sync

    std::vector<ColliderState*> slots;
    std::vector<int> freeSlots;
    std::vector<ColliderState*> singles;  // own collision objects in the world
    std::vector<BodyState*> worldBodies;  // bodies in the world
    std::vector<BodyState*> freeBodies;   // non-kinematic bodies without colliders
    std::vector<ColliderState*> resolveQueue;
    std::vector<BodyState*> rebuildQueue;
    std::vector<FrameState*> frames;  // registered turning frames
    std::vector<FrameState*> frameQueue;
    std::vector<Collider*> scratchColliders;
    // Bodies and turning frames made ready ahead of play (PhysicsWorld::Prepare): the lists
    // above keep room for all of them at once.
    size_t preparedBodies = 0, preparedFrames = 0;

    // Queries.
    std::vector<const btDbvtNode*> stack;
    struct QueryHit {
        float distance;
        uint32_t serial;
        RaycastHit hit;
    };
    std::vector<QueryHit> hits;
    // A nearest-hit ray's colliders, nearest box first: the exact tests stop at the first box
    // that starts beyond the nearest hit found (down a tower that is nearly all of them).
    struct RayCandidate {
        ColliderState* collider;
        const btCollisionShape* shape;
        const btCollisionObject* object;
        btTransform pose;
        float entry;
        uint32_t order;
        bool framed = false;  // a turning frame, or one of its triggers (posed when tested)
    };
    std::vector<RayCandidate> rayCandidates;
    std::vector<RayCandidate> frameCandidates;
    std::vector<ColliderState*> overlaps;

    // Contacts.
    std::vector<RawContact> raw;
    std::vector<ContactPoint> points;
    std::vector<ContactPoint> mirrored;
    std::vector<PairRecord> current, active, pendingExits, exitsNow;
    enum class EventKind : uint8_t { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        bool fromActive;  // Exit: index into `exitsNow`; otherwise into `current`
        int index;
    };
    std::vector<Event> events;

    // Registration (called by the components).
    void RegisterCollider(ColliderState* c);
    void UnregisterCollider(ColliderState* c);
    void ForgetCollider(ColliderState* c);
    void RegisterBody(BodyState* b);
    void UnregisterBody(BodyState* b);
    void ForgetBody(BodyState* b);
    void QueueResolve(ColliderState* c);
    void QueueRebuild(BodyState* b);
    void QueueSubtree(BodyState* b);
    void QueueSubtree(Component* root);
    void RegisterFrame(FrameState* f);
    void UnregisterFrame(FrameState* f);
    void ForgetFrame(FrameState* f);
    void QueueFrame(FrameState* f);

    // Topology: which collider is what, and the Bullet objects that follow from it.
    void ApplyTopology();
    void Resolve(ColliderState* c);
    void Detach(ColliderState* c);
    void Attach(ColliderState* c);
    void BuildShape(ColliderState* c, bool forDynamic);
    void RebuildBody(BodyState* b);
    void AddSingle(ColliderState* c);
    void RemoveSingle(ColliderState* c);
    void TakeBodyOut(BodyState* b);
    void RefreshRecord(ColliderState* c);
    BodyState* FindBody(ColliderState* c) const;
    FrameState* FindFrame(ColliderState* c) const;
    void JoinFrame(ColliderState* c);
    void LeaveFrame(ColliderState* c);
    void RebuildFrame(FrameState* f);
    btTransform FramePose(const FrameState* f) const;
    static bool FrameSignature(const ColliderState* c, uint64_t& signature);
    ColliderState* MemberForSlot(FrameState* f, int slot) const;

    // Sync and step.
    // A full sync (steps) also notices re-parenting and layer changes; queries only need poses.
    void Sync(bool full);
    void SyncBody(BodyState* b, bool full);
    void SyncSingle(ColliderState* c, bool full);
    void SyncFrame(FrameState* f, bool full);
    void Step(float dt);
    void PreStep(float dt);
    void PreStepBody(BodyState* b, float dt);
    void IntegrateFreeBodies(float dt);
    void PostStep();
    void PostStepBody(BodyState* b);
    btTransform ColliderWorld(const ColliderState* c) const;
    btTransform BodyFrame(const BodyState* b) const;
    btTransform BodyFrameAt(const BodyState* b, const Vector3& position, const Quaternion& rotation) const;
    void ApplyBodyProperties(BodyState* b);
    void ApplyDamping(BodyState* b, float dt);
    void ApplyFactors(BodyState* b);
    void ClampAngular(BodyState* b);

    // Pair rules.
    bool LayersCollide(int a, int b) const { return (layerMatrix[a] >> b) & 1u; }
    bool PairAllowed(const ObjRecord* a, const ObjRecord* b) const;
    static bool RecordActive(const ObjRecord* r);

    // Contacts.
    void ForgetPairsOf(uint32_t serial);
    void GatherContacts();
    void DeliverContacts();
    void Deliver(const PairRecord& p, EventKind kind, bool withContacts);

    // Queries.
    void QuerySync() {
        if (autoSync) Sync(false);
    }
    template <typename NodeTest, typename LeafFn>
    void Traverse(const NodeTest& test, const LeafFn& leaf);
    bool HitsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }
    int Overlap(const btConvexShape& shape, const btTransform& pose, Collider** results, int capacity,
                int layerMask, QueryTriggerInteraction q);
    bool ShapesTouch(const btConvexShape* query, const btTransform& queryPose, const btCollisionShape* target,
                     const btTransform& targetPose, const btCollisionObject* targetObject);
    bool ContactTouch(const btCollisionShape* query, const btTransform& queryPose,
                      const btCollisionShape* target, const btTransform& targetPose,
                      const btCollisionObject* targetObject);
    int RayQuery(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 QueryTriggerInteraction q, bool nearestOnly);

    ColliderState* PartForSlot(BodyState* b, int slot) const;
    template <typename Fn>
    void ForEachCollider(const ObjRecord* rec, const btCollisionObject* obj, const Fn& fn);
};

inline bool NearlyEqual(const btTransform& a, const btTransform& b) {
    const float eps = 1e-6f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    for (int r = 0; r < 3; ++r)
        if ((a.getBasis()[r] - b.getBasis()[r]).length2() > eps * eps) return false;
    return true;
}

template <typename T>
inline void EraseValue(std::vector<T*>& v, T* value) {
    auto it = std::find(v.begin(), v.end(), value);
    if (it != v.end()) v.erase(it);
}

template <typename T>
inline void InsertBySerial(std::vector<T*>& v, T* value) {
    auto it = std::lower_bound(v.begin(), v.end(), value,
                               [](const T* a, const T* b) { return a->serial < b->serial; });
    v.insert(it, value);
}

// Layer of a game object, kept to 0..31.
int SafeLayer(const GameObject* go);

}  // namespace vornak::engine::physics_detail
