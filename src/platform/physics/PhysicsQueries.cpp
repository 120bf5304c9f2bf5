// Ray casts, sphere casts and overlaps. The broadphase trees are walked with a reused stack and
// every candidate collider is tested on its own (compound children included), so results name
// colliders, not bodies, and nothing is allocated once the buffers are warm.

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

#include "platform/physics/PhysicsInternal.h"

namespace vornak::engine::physics_detail {
namespace {

// Longest query we run: Bullet's casts lose precision (and meaning) far beyond the level.
constexpr float MAX_QUERY_DISTANCE = 100000.0f;

// Collects the closest hit that Bullet reports. The caller may lower m_closestHitFraction
// beforehand, and anything farther is then dropped. RayQuery uses that to pass in the distance it
// has already reached.
struct NearestRay : btCollisionWorld::RayResultCallback {
    btVector3 normal{0, 0, 0};
    bool hit = false;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // An equal fraction replaces the stored hit, so among ties the last one reported stays.
        if (r.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = r.m_hitNormalLocal;
            if (!normalInWorldSpace) normal = r.m_collisionObject->getWorldTransform().getBasis() * normal;
            hit = true;
        }
        // Bullet takes the returned fraction as the new end of the ray and can skip what lies
        // beyond it.
        return m_closestHitFraction;
    }
};

// The same keeper for convex sweeps, used by SphereCast for shapes that are neither boxes nor
// meshes. It also holds the contact point, and its fraction counts along the swept segment, not
// along the whole cast.
struct NearestSweep : btCollisionWorld::ConvexResultCallback {
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    bool hit = false;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = r.m_hitNormalLocal;
            if (!normalInWorldSpace) normal = r.m_hitCollisionObject->getWorldTransform().getBasis() * normal;
            point = r.m_hitPointLocal;
            hit = true;
        }
        return m_closestHitFraction;
    }
};

// Closest-point result that only remembers whether the shapes touch.
struct TouchResult : btManifoldResult {
    bool touch = false;
    TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b) {}
    // The depth is a signed distance: above zero is a gap, while zero or less is contact. The
    // point itself is dropped and the base class is not called, so this result works without the
    // contact manifold that ContactTouch leaves null.
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        if (depth <= 0) touch = true;
    }
};

// A ray in the form btRayAabb2 wants, with its length kept so that a hit fraction times length
// gives a distance.
struct RaySetup {
    btVector3 from, to, invDir;
    unsigned signs[3];
    float length;
};

// dir must have unit length, otherwise fractions times length would not be distances.
RaySetup MakeRay(const btVector3& from, const btVector3& dir, float length) {
    RaySetup r;
    r.from = from;
    r.to = from + dir * length;
    r.length = length;
    // A zero component gets a huge finite inverse instead of infinity, because infinity times a
    // zero offset would put a NaN into the slab test. The direction (0, -1, 0) gives inverses
    // (large, -1, large) and signs (0, 1, 0).
    for (int i = 0; i < 3; ++i) r.invDir[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
    // A sign of 1 makes btRayAabb2 take the upper bound as the near side on that axis.
    r.signs[0] = r.invDir[0] < 0.0f;
    r.signs[1] = r.invDir[1] < 0.0f;
    r.signs[2] = r.invDir[2] < 0.0f;
    return r;
}

// A ray against a box in the box's space (slabs). A ray starting inside does not hit it.
bool RayBox(const RaySetup& r, const btBoxShape* box, const btTransform& pose, float& fraction,
            btVector3& normal) {
    // The half extents include the margin, so this is the full outer size of the box with square
    // corners.
    const btVector3 he = box->getHalfExtentsWithMargin();
    const btTransform toLocal = pose.inverse();
    const btVector3 o = toLocal * r.from;
    const btVector3 d = toLocal.getBasis() * ((r.to - r.from) / r.length);
    float tIn = -BT_LARGE_FLOAT, tOut = BT_LARGE_FLOAT;
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces either misses outright or is between them all
        // along, and then the pair sets no bound. It also avoids dividing by almost zero.
        if (btFabs(d[i]) < 1e-12f) {
            if (o[i] < -he[i] || o[i] > he[i]) return false;
            continue;
        }
        // With half extents of 1 and a ray from x = -5 along +x, ta is 4 and tb is 6, and the
        // normal is -x. From x = 5 along -x they come out as 6 and 4, so they are swapped and the
        // normal becomes +x.
        float ta = (-he[i] - o[i]) / d[i], tb = (he[i] - o[i]) / d[i];
        float s = -1.0f;
        if (ta > tb) {
            std::swap(ta, tb);
            s = 1.0f;
        }
        // The last slab entered is where the ray meets the box, so its axis gives the normal. On
        // an exact tie, as on an edge, the earlier axis keeps it.
        if (ta > tIn) {
            tIn = ta;
            axis = i;
            sign = s;
        }
        tOut = std::min(tOut, tb);
    }
    // tIn at or below zero covers a start inside the box, a start exactly on a face and a box
    // behind the ray. tIn above tOut means one slab was left before another was entered.
    if (axis < 0 || tIn > tOut || tIn <= 0.0f || tIn > r.length) return false;
    fraction = tIn / r.length;
    btVector3 local(0, 0, 0);
    local[axis] = sign;
    normal = pose.getBasis() * local;
    return true;
}

// The twelve triangles of a box, for the exact sphere sweep.
void BoxTriangles(const btBoxShape* box, btTriangleCallback& cb) {
    const btVector3 h = box->getHalfExtentsWithMargin();
    btVector3 c[8];
    // Each bit of i picks one side: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is therefore
    // (+x, -y, +z), and the first face, {1, 3, 7, 5}, is the one at +x.
    for (int i = 0; i < 8; ++i)
        c[i] = btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(), i & 4 ? h.z() : -h.z());
    static const int faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                    {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    for (const auto& f : faces) {
        // Both triangles share the diagonal from f[0] to f[2]. Their winding does not matter to
        // SphereSweepTriangles, which works out for itself which side the sphere is on.
        btVector3 t0[3] = {c[f[0]], c[f[1]], c[f[2]]};
        btVector3 t1[3] = {c[f[0]], c[f[2]], c[f[3]]};
        cb.processTriangle(t0, 0, 0);
        cb.processTriangle(t1, 0, 0);
    }
}

// A box that holds the start passes, one wholly behind it fails, and one entered exactly at the
// limit fails too. RayQuery's early stop on sorted candidates follows the same rule.
bool RayHitsBox(const RaySetup& r, const btVector3& mn, const btVector3& mx, float limit) {
    btVector3 bounds[2] = {mn, mx};
    btScalar tmin = 0;
    return btRayAabb2(r.from, r.invDir, r.signs, bounds, tmin, 0.0f, limit);
}

// A sphere swept along a ray against the triangles of a mesh, in the mesh's own space: the first
// time its surface meets a face, an edge or a corner. Exact and cheap next to a general convex
// cast per triangle. A start already touching a triangle is left to the overlap test before.
struct SphereSweepTriangles : btTriangleCallback {
    // The caller fills in p, d, r and tMax in the mesh's space before any triangle arrives. d must
    // be unit length, as Corner's quadratic leaves out its squared length and t is read as a
    // distance.
    btVector3 p, d;  // start and unit direction
    btScalar r = 0, tMax = 0;
    btScalar t = 0;
    btVector3 normal{0, 0, 0};
    bool hit = false;

    void Consider(btScalar tc, const btVector3& n) {
        // Keeps the earliest contact between 0 and tMax. On a tie the first one stays, so the
        // order in which features are tried decides the normal.
        if (tc < 0 || tc > tMax || (hit && tc >= t)) return;
        t = tc;
        normal = n;
        hit = true;
    }
    // Solves for when the centre comes within r of the point. With a corner 5 straight ahead and r
    // = 1, b is -5, c is 24 and disc is 1, so tc is 4. The smaller root is the first touch.
    void Corner(const btVector3& v) {
        const btVector3 m = p - v;
        const btScalar b = m.dot(d), c = m.dot(m) - r * r;
        // c at or below zero means the start is already within r of the corner, and b above zero
        // means the sphere is moving away from it.
        if (c <= 0 || b > 0) return;
        const btScalar disc = b * b - c;
        if (disc < 0) return;
        const btScalar tc = -b - btSqrt(disc);
        Consider(tc, (p + d * tc - v) / r);
    }
    // Treats the edge as an endless cylinder of radius r, then checks that the contact lies on the
    // segment. For an edge from x = 0 to 10, a start at (5, 0, 4) moving along -z and r = 1, qa is
    // 1, qb is -8 and qc is 15, so tc is 3 and s is 0.5.
    void Edge(const btVector3& a, const btVector3& b) {
        const btVector3 e = b - a;
        const btScalar len2 = e.length2();
        if (len2 <= SIMD_EPSILON) return;
        const btVector3 m = p - a;
        // Removing the part along the edge leaves only the motion and offset across it, which is
        // all that the distance to the line depends on.
        const btVector3 dp = d - e * (d.dot(e) / len2);
        const btVector3 mp = m - e * (m.dot(e) / len2);
        const btScalar qa = dp.length2(), qb = 2 * mp.dot(dp), qc = mp.length2() - r * r;
        // Travel along the edge, or a start within r of its line, can only meet the segment at an
        // end, and Corner handles the ends.
        if (qa <= SIMD_EPSILON || qc <= 0) return;
        const btScalar disc = qb * qb - 4 * qa * qc;
        if (disc < 0) return;
        const btScalar tc = (-qb - btSqrt(disc)) / (2 * qa);
        const btVector3 c = p + d * tc;
        const btScalar s = (c - a).dot(e) / len2;
        // Contact past either end belongs to Corner, which processTriangle calls for all three
        // vertices.
        if (s < 0 || s > 1) return;
        Consider(tc, (c - (a + e * s)) / r);
    }
    void processTriangle(btVector3* v, int, int) override {
        btVector3 n = (v[1] - v[0]).cross(v[2] - v[0]);
        const btScalar n2 = n.length2();
        // A triangle with almost no area has no usable normal and is skipped whole, its edges and
        // corners included.
        if (n2 <= SIMD_EPSILON * SIMD_EPSILON) return;
        n /= btSqrt(n2);
        const btScalar dist = (p - v[0]).dot(n);
        // Triangles are solid from both sides: side flips the normal toward the sphere's centre,
        // so dn is negative whenever the sphere approaches, whatever the winding.
        const btScalar side = dist >= 0 ? 1 : -1;
        const btScalar dn = d.dot(n) * side;
        // The face can be the first contact only if the sphere starts clear of the plane and moves
        // toward it. Otherwise the edges and corners decide.
        if (dn < 0 && dist * side > r) {
            // A sphere of radius 1 whose centre is 5 above the plane and falls straight down gets
            // tc = 4, and q is then the point of the plane directly below it. The loop that
            // follows checks that q is within the three edges, counting the border as inside.
            const btScalar tc = (dist * side - r) / -dn;
            const btVector3 q = p + d * tc - n * (side * r);
            bool inside = true;
            for (int i = 0; i < 3 && inside; ++i)
                inside = (v[(i + 1) % 3] - v[i]).cross(q - v[i]).dot(n) >= 0;
            if (inside) {
                Consider(tc, n * side);
                return;  // the face comes before its edges and corners
            }
        }
        for (int i = 0; i < 3; ++i) Edge(v[i], v[(i + 1) % 3]);
        for (int i = 0; i < 3; ++i) Corner(v[i]);
    }
};

}  // namespace

// Walks both of the broadphase's trees, one for moving and one for resting objects. The test runs
// as each node is popped, so a caller whose test reads a shrinking limit prunes more as hits come
// in. The stack is shared by the whole world, so a leaf callback must not start another traversal.
template <typename NodeTest, typename LeafFn>
void WorldImpl::Traverse(const NodeTest& test, const LeafFn& leaf) {
    for (int set = 0; set < 2; ++set) {
        const btDbvtNode* root = broadphase->m_sets[set].m_root;
        if (!root) continue;
        stack.clear();
        stack.push_back(root);
        while (!stack.empty()) {
            const btDbvtNode* n = stack.back();
            stack.pop_back();
            // Node boxes may be looser than the objects in them, which is why the callers check
            // each collider's own box again.
            if (!test(n->volume.Mins(), n->volume.Maxs())) continue;
            if (n->isinternal()) {
                stack.push_back(n->childs[0]);
                stack.push_back(n->childs[1]);
            } else {
                auto* proxy = static_cast<btBroadphaseProxy*>(n->data);
                leaf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            }
        }
    }
}

// Hands each collider behind one collision object to fn with its own shape and world pose: a
// frame's members, the single collider of a plain object, or the parts of a body. A record that is
// not live yields nothing.
template <typename Fn>
void WorldImpl::ForEachCollider(const ObjRecord* rec, const btCollisionObject* obj, const Fn& fn) {
    if (!rec->live) return;
    if (rec->frame) {
        // Each trigger at its own pose, as when it stood alone: results do not move by a rounding.
        for (ColliderState* m : rec->frame->members) fn(m, m->shape.get(), ColliderWorld(m));
        return;
    }
    if (rec->kind != ObjKind::Body) {
        // A collider that has no shape at the moment is passed over here. The frame and body lists
        // have no such check, so their entries need a shape before a query runs.
        if (rec->collider && rec->collider->shape)
            fn(rec->collider, rec->collider->shape.get(), obj->getWorldTransform());
        return;
    }
    const btTransform& bodyPose = obj->getWorldTransform();
    // A part's pose is relative to the body, so the body's pose comes first in the product.
    for (ColliderState* p : rec->body->parts) fn(p, p->shape.get(), bodyPose * p->localToBody);
}

// Fills hits, sorted nearest first, and returns how many there are. With nearestOnly the list may
// still hold several, each no farther than the one found before it, and only the front one is the
// answer.
int WorldImpl::RayQuery(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                        QueryTriggerInteraction q, bool nearestOnly) {
    hits.clear();
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused as well. hits has been cleared by
    // then, so a refused query leaves no old results behind.
    if (!(len > 1e-8f) || !(maxDistance > 0.0f)) return 0;
    QuerySync();
    const Vector3 d = direction / len;
    const RaySetup ray = MakeRay(ToBt(origin), ToBt(d), std::min(maxDistance, MAX_QUERY_DISTANCE));
    const btTransform fromT(btQuaternion::getIdentity(), ray.from);
    const btTransform toT(btQuaternion::getIdentity(), ray.to);
    const bool withTriggers = HitsTriggers(q);
    // Shrinks with each nearer hit in nearest mode and stays at the full length otherwise.
    float limit = ray.length;
    const uint32_t mask = static_cast<uint32_t>(layerMask);

    // The exact test of one collider whose box the ray enters within the limit.
    auto test = [&](ColliderState* c, const btCollisionShape* shape, const btTransform& pose,
                    const btCollisionObject* obj) {
        float fraction;
        btVector3 n;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            // Boxes exactly, corners and edges sharp (Bullet rounds them by the margin).
            if (!RayBox(ray, static_cast<const btBoxShape*>(shape), pose, fraction, n)) return;
            // RayBox knows only the whole ray, so the current limit is applied here. A hit exactly
            // at the limit is kept, and the final sort then settles the tie by serial.
            if (fraction * ray.length > limit) return;
        } else {
            NearestRay cb;
            // Triangles facing away from the ray are ignored, so a mesh is not hit from behind.
            cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
            // Starts the callback at the distance already reached: a limit of 25 on a ray of 100
            // gives 0.25.
            cb.m_closestHitFraction = nearestOnly ? limit / ray.length : 1.0f;
            // Shape and pose are passed apart from the object, so one part of a body is tested
            // alone at its own place.
            btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(obj), shape, pose, cb);
            if (!cb.hit) return;
            fraction = cb.m_closestHitFraction;
            n = cb.normal;
        }
        if (c->concave) {
            // Mesh normals come back unscaled; a stretched mesh tilts them.
            const btVector3 s = shape->getLocalScaling();
            btVector3 local = pose.getBasis().transpose() * n;
            // Normals take the inverse of the scale. A local normal of (0.707, 0.707, 0) with
            // scale (2, 1, 1) becomes (0.354, 0.707, 0), or about (0.447, 0.894, 0) once it is
            // normalised below.
            local = btVector3(local.x() / s.x(), local.y() / s.y(), local.z() / s.z());
            n = pose.getBasis() * local;
        }
        if (n.length2() > 0) n.normalize();
        QueryHit h;
        h.distance = fraction * ray.length;
        h.serial = c->serial;
        h.hit.point = origin + d * h.distance;
        h.hit.normal = FromBt(n);
        h.hit.distance = h.distance;
        h.hit.collider = c->owner;
        hits.push_back(h);
        // This is what lets the nearest search stop early: later candidates are measured against
        // the new limit.
        if (nearestOnly && h.distance < limit) limit = h.distance;
    };
    auto wanted = [&](const ColliderState* c) {
        // The mask is unsigned so that a negative layerMask, such as -1 for every layer, shifts
        // without sign trouble. Layer 3 with mask 8 gives 8 >> 3 = 1 and passes.
        if (!((mask >> SafeLayer(c->owner->GetGameObject())) & 1u)) return false;
        return c->mode != ColliderMode::Trigger || withTriggers;
    };
    // A turning frame's triggers, met in the frame's space, where their boxes stay put: `take`
    // gets each one whose box the ray enters within `reach`, and the entry. The exact test then
    // takes each trigger at its own pose, as when it stood alone: hits do not move by a rounding.
    auto inFrame = [&](const ObjRecord* rec, const btCollisionObject* obj, float reach, const auto& take) {
        if (!rec->live || !withTriggers) return;
        const btTransform& framePose = obj->getWorldTransform();
        const btTransform toFrame = framePose.inverse();
        // Moving the ray once serves all members of the frame. The frame's pose keeps lengths, so
        // entry distances found here compare directly with world distances.
        const RaySetup local = MakeRay(toFrame * ray.from, toFrame.getBasis() * ToBt(d), ray.length);
        for (ColliderState* m : rec->frame->members) {
            btScalar entry = 0;
            // reach is a copy taken at the call and does not shrink while members are gathered.
            // The callers compare with the live limit afterwards.
            if (!btRayAabb2(local.from, local.invDir, local.signs, m->frameBounds, entry, 0.0f, reach))
                continue;
            if (!wanted(m)) continue;
            take(m, entry);
        }
    };

    // Nearest mode first gathers every collider whose box the ray enters, then tests them in order
    // of entry. Nothing can be hit before its box is entered: with entries 2, 5 and 9 and a hit at
    // 4 in the first, the other two never reach the exact test.
    if (nearestOnly) {
        rayCandidates.clear();
        Traverse(
            [&](const btVector3& mn, const btVector3& mx) { return RayHitsBox(ray, mn, mx, ray.length); },
            [&](const btCollisionObject* obj) {
                auto* rec = static_cast<const ObjRecord*>(obj->getUserPointer());
                if (!rec) return;
                if (rec->frame) {
                    // The whole frame first, at its own box: its triggers are looked at only if no
                    // hit was found before the ray reaches it (down a tower, a ring or two).
                    if (!rec->live || !withTriggers) return;
                    const btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
                    btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
                    btScalar entry = 0;
                    if (!btRayAabb2(ray.from, ray.invDir, ray.signs, bounds, entry, 0.0f, ray.length)) return;
                    // A frame goes in as one entry without collider or shape, to be opened in the
                    // loop below. Its order is the list size before the push, so it counts up from
                    // 0.
                    rayCandidates.push_back({nullptr, nullptr, obj, btTransform::getIdentity(),
                                             static_cast<float>(entry),
                                             static_cast<uint32_t>(rayCandidates.size()), true});
                    return;
                }
                ForEachCollider(
                    rec, obj, [&](ColliderState* c, const btCollisionShape* shape, const btTransform& pose) {
                        if (!wanted(c)) return;
                        btVector3 bounds[2];
                        // The box of this collider alone; the tree's box covers the whole object,
                        // which may have many parts.
                        shape->getAabb(pose, bounds[0], bounds[1]);
                        btScalar entry = 0;
                        if (!btRayAabb2(ray.from, ray.invDir, ray.signs, bounds, entry, 0.0f, ray.length))
                            return;
                        rayCandidates.push_back({c, shape, obj, pose, static_cast<float>(entry),
                                                 static_cast<uint32_t>(rayCandidates.size())});
                    });
            });
        std::sort(rayCandidates.begin(), rayCandidates.end(),
                  [](const RayCandidate& a, const RayCandidate& b) {
                      // std::sort does not keep equal elements in place, so the order number makes
                      // ties come out the same way each time.
                      return a.entry != b.entry ? a.entry < b.entry : a.order < b.order;
                  });
        for (const RayCandidate& k : rayCandidates) {
            // The list is sorted, so every later entry is at or past the limit as well.
            if (k.entry >= limit) break;  // as the box test: a box entered at the limit is not hit
            if (!k.framed) {
                test(k.collider, k.shape, k.pose, k.object);
                continue;
            }
            // A second list, because the outer loop is still iterating over rayCandidates and
            // pushing there could invalidate it.
            frameCandidates.clear();
            inFrame(static_cast<const ObjRecord*>(k.object->getUserPointer()), k.object, limit,
                    [&](ColliderState* c, btScalar entry) {
                        frameCandidates.push_back({c, c->shape.get(), k.object, btTransform::getIdentity(),
                                                   static_cast<float>(entry),
                                                   static_cast<uint32_t>(frameCandidates.size()), true});
                    });
            std::sort(frameCandidates.begin(), frameCandidates.end(),
                      [](const RayCandidate& a, const RayCandidate& b) {
                          return a.entry != b.entry ? a.entry < b.entry : a.order < b.order;
                      });
            // Opening a frame completely before the next outer candidate is still correct. If a
            // trigger is hit at 10 and a body entered at 4 is hit at 6, the body is tested because
            // 4 is below 10, and the sort puts it first.
            for (const RayCandidate& m : frameCandidates) {
                if (m.entry >= limit) break;
                // Its pose is worked out only now that it is tested.
                test(m.collider, m.shape, ColliderWorld(m.collider), m.object);
            }
        }
    } else {
        // Collecting every hit gains nothing from entry order, so colliders are tested as the
        // trees yield them and only the hits are sorted.
        Traverse([&](const btVector3& mn, const btVector3& mx) { return RayHitsBox(ray, mn, mx, limit); },
                 [&](const btCollisionObject* obj) {
                     auto* rec = static_cast<const ObjRecord*>(obj->getUserPointer());
                     if (!rec) return;
                     if (rec->frame) {
                         inFrame(rec, obj, limit, [&](ColliderState* c, btScalar) {
                             test(c, c->shape.get(), ColliderWorld(c), obj);
                         });
                         return;
                     }
                     ForEachCollider(
                         rec, obj,
                         [&](ColliderState* c, const btCollisionShape* shape, const btTransform& pose) {
                             if (!wanted(c)) return;
                             btVector3 mn, mx;
                             shape->getAabb(pose, mn, mx);
                             if (!RayHitsBox(ray, mn, mx, limit)) return;
                             test(c, shape, pose, obj);
                         });
                 });
    }
    std::sort(hits.begin(), hits.end(), [](const QueryHit& a, const QueryHit& b) {
        // Serial breaks ties, so hits at equal distance do not depend on the shape of the tree.
        return a.distance != b.distance ? a.distance < b.distance : a.serial < b.serial;
    });
    return static_cast<int>(hits.size());
}

// Picks the method by target: GJK for convex shapes, GJK per triangle for meshes, and the contact
// algorithm for anything else or when GJK gives no clear answer.
bool WorldImpl::ShapesTouch(const btConvexShape* query, const btTransform& queryPose,
                            const btCollisionShape* target, const btTransform& targetPose,
                            const btCollisionObject* targetObject) {
    // Only "do they touch" matters: GJK on the shapes' cores, compared with their margins, answers
    // that without the penetration depth a contact would need.
    if (target->isConvex()) {
        auto* convex = static_cast<const btConvexShape*>(target);
        btGjkEpaSolver2::sResults r;
        const btVector3 guess = targetPose.getOrigin() - queryPose.getOrigin();
        // Distance succeeds only when the cores are apart. A query sphere of radius 0.5 is a point
        // with a margin of 0.5, so against a box with margin 0.04 a core gap of up to 0.54 counts
        // as touching.
        if (btGjkEpaSolver2::Distance(query, queryPose, convex, targetPose, guess, r))
            return r.distance <= query->getMargin() + convex->getMargin();
        // The cores themselves overlap, so no distance is needed.
        if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
        return ContactTouch(query, queryPose, target, targetPose, targetObject);
    }
    if (target->isConcave()) {
        // Triangle by triangle in the mesh's own space, stopping at the first that touches.
        struct Triangles : btTriangleCallback {
            const btConvexShape* query;
            btTransform pose;
            bool touch = false;
            void processTriangle(btVector3* t, int, int) override {
                // Bullet keeps sending triangles after a hit, so the rest are turned away here at
                // little cost.
                if (touch) return;
                btTriangleShape tri(t[0], t[1], t[2]);
                // A triangle shape starts with a margin of its own; at zero, only the query's
                // margin counts below.
                tri.setMargin(0.0f);
                btGjkEpaSolver2::sResults r;
                const btVector3 guess = (t[0] + t[1] + t[2]) * (1.0f / 3.0f) - pose.getOrigin();
                if (btGjkEpaSolver2::Distance(query, pose, &tri, btTransform::getIdentity(), guess, r))
                    touch = r.distance <= query->getMargin();
                else
                    touch = true;  // inside (or undecided, which only happens touching)
            }
        } cb;
        cb.query = query;
        // The query is moved into the mesh's space, so the triangles can be used as they are and
        // its box there limits how many are visited.
        cb.pose = targetPose.inverse() * queryPose;
        btVector3 mn, mx;
        query->getAabb(cb.pose, mn, mx);
        static_cast<const btConcaveShape*>(target)->processAllTriangles(&cb, mn, mx);
        return cb.touch;
    }
    return ContactTouch(query, queryPose, target, targetPose, targetObject);
}

// The fallback for ShapesTouch: runs Bullet's own algorithm for the pair and listens for contact.
bool WorldImpl::ContactTouch(const btCollisionShape* query, const btTransform& queryPose,
                             const btCollisionShape* target, const btTransform& targetPose,
                             const btCollisionObject* targetObject) {
    // queryObject is one reused carrier for the query shape. The shape belongs to the caller and
    // may be gone after the call, so it is set anew each time and must not be used in between.
    queryObject.setCollisionShape(const_cast<btCollisionShape*>(query));
    queryObject.setWorldTransform(queryPose);
    btCollisionObjectWrapper qw(nullptr, query, &queryObject, queryPose, -1, -1);
    btCollisionObjectWrapper tw(nullptr, target, targetObject, targetPose, -1, -1);
    // Closest-point algorithms also report pairs that are near but apart, which TouchResult
    // filters out by depth. A pair with no algorithm counts as not touching.
    btCollisionAlgorithm* algo = dispatcher->findAlgorithm(&qw, &tw, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (!algo) return false;
    TouchResult r(&qw, &tw);
    algo->processCollision(&qw, &tw, world->getDispatchInfo(), &r);
    // The algorithm was built in the dispatcher's own memory, so it is destroyed by hand first and
    // its block returned afterwards; delete would not fit here.
    algo->~btCollisionAlgorithm();
    dispatcher->freeCollisionAlgorithm(algo);
    return r.touch;
}

// Shared by the public overlap calls. It writes at most capacity colliders and returns the number
// written, so a full array may mean that more were touching.
int WorldImpl::Overlap(const btConvexShape& shape, const btTransform& pose, Collider** results, int capacity,
                       int layerMask, QueryTriggerInteraction q) {
    overlaps.clear();
    if (!results || capacity <= 0) return 0;
    QuerySync();
    btVector3 qmn, qmx;
    shape.getAabb(pose, qmn, qmx);
    const bool withTriggers = HitsTriggers(q);
    const uint32_t mask = static_cast<uint32_t>(layerMask);
    Traverse([&](const btVector3& mn, const btVector3& mx) { return TestAabbAgainstAabb2(mn, mx, qmn, qmx); },
             [&](const btCollisionObject* obj) {
                 auto* rec = static_cast<const ObjRecord*>(obj->getUserPointer());
                 if (!rec) return;
                 ForEachCollider(
                     rec, obj, [&](ColliderState* c, const btCollisionShape* target, const btTransform& tp) {
                         if (!((mask >> SafeLayer(c->owner->GetGameObject())) & 1u)) return;
                         // Layer, trigger and box checks come before ShapesTouch, the costly step.
                         if (c->mode == ColliderMode::Trigger && !withTriggers) return;
                         btVector3 mn, mx;
                         target->getAabb(tp, mn, mx);
                         if (!TestAabbAgainstAabb2(mn, mx, qmn, qmx)) return;
                         if (ShapesTouch(&shape, pose, target, tp, obj)) overlaps.push_back(c);
                     });
             });
    // Sorting before the cut makes it repeatable: serials 7, 2 and 5 with a capacity of 2 give 2
    // and 5.
    std::sort(overlaps.begin(), overlaps.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->serial < b->serial; });
    const int n = std::min(capacity, static_cast<int>(overlaps.size()));
    for (int i = 0; i < n; ++i) results[i] = overlaps[static_cast<size_t>(i)]->owner;
    return n;
}

}  // namespace vornak::engine::physics_detail

namespace vornak::engine {

using physics_detail::FromBt;
using physics_detail::ToBt;

// hit is written only on success and keeps its old value on a miss.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    if (impl->RayQuery(origin, direction, maxDistance, layerMask, triggers, true) == 0) return false;
    hit = impl->hits.front().hit;
    return true;
}

// Nearest hits come first, so a short array loses the farthest ones. A return equal to capacity
// may mean that there were more.
int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, RaycastHit* results,
                             int capacity, float maxDistance, int layerMask,
                             QueryTriggerInteraction triggers) {
    if (!results || capacity <= 0) return 0;
    const int found = impl->RayQuery(origin, direction, maxDistance, layerMask, triggers, false);
    const int n = std::min(found, capacity);
    for (int i = 0; i < n; ++i) results[i] = impl->hits[static_cast<size_t>(i)].hit;
    return n;
}

// Sweeps in one pass over the trees, keeping the best hit so far instead of filling hits. Each
// collider is narrowed to the stretch of path near its box and then swept exactly. hit is written
// only on success.
bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    using namespace physics_detail;
    const float len = glm::length(direction);
    if (!(len > 1e-8f) || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
    WorldImpl& w = *impl;
    w.QuerySync();
    const Vector3 d = direction / len;
    const float length = std::min(maxDistance, 100000.0f);
    btSphereShape sphere(radius);
    const btTransform fromT(btQuaternion::getIdentity(), ToBt(origin));
    const btVector3 grow(radius, radius, radius);
    const btVector3 from = ToBt(origin);
    btVector3 invDir;
    unsigned signs[3];
    for (int i = 0; i < 3; ++i) {
        invDir[i] = d[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / d[i];
        signs[i] = invDir[i] < 0.0f;
    }
    float best = length;
    bool found = false;
    RaycastHit result;
    uint32_t bestSerial = 0;
    const bool withTriggers = w.HitsTriggers(triggers);
    const uint32_t mask = static_cast<uint32_t>(layerMask);
    auto sweptBoxHit = [&](const btVector3& mn, const btVector3& mx) {
        // A sphere against a box is treated as its centre against the box grown by the radius.
        // This lets too much through near corners, which the exact sweep sorts out. best shrinks
        // as hits are found and prunes the walk.
        btVector3 bounds[2] = {mn - grow, mx + grow};
        btScalar tmin = 0;
        return btRayAabb2(from, invDir, signs, bounds, tmin, 0.0f, best);
    };
    w.Traverse(sweptBoxHit, [&](const btCollisionObject* obj) {
        auto* rec = static_cast<const ObjRecord*>(obj->getUserPointer());
        if (!rec) return;
        w.ForEachCollider(
            rec, obj, [&](ColliderState* c, const btCollisionShape* shape, const btTransform& pose) {
                if (!((mask >> SafeLayer(c->owner->GetGameObject())) & 1u)) return;
                if (c->mode == ColliderMode::Trigger && !withTriggers) return;
                btVector3 mn, mx;
                shape->getAabb(pose, mn, mx);
                // The stretch of the path inside the collider's box (grown by the radius): only
                // that part is swept, so a long cast does not test a whole mesh.
                float tIn = 0.0f, tOut = best;
                // For a start at x = 0 moving along +x, a box from 4 to 6 and a radius of 0.5, the
                // grown box spans 3.5 to 6.5, and so does the stretch.
                for (int i = 0; i < 3; ++i) {
                    const float lo = mn[i] - radius, hi = mx[i] + radius;
                    if (d[i] == 0.0f) {
                        if (origin[i] < lo || origin[i] > hi) return;
                        continue;
                    }
                    float ta = (lo - origin[i]) / d[i], tb = (hi - origin[i]) / d[i];
                    if (ta > tb) std::swap(ta, tb);
                    tIn = std::max(tIn, ta);
                    tOut = std::min(tOut, tb);
                }
                if (tIn > tOut) return;
                // The slack of 0.01 keeps rounding from starting the sweep in contact or cutting
                // off a hit at the end. The clamp gives exactly 0 when the box is near the start,
                // so the comparison below is reliable; with a later t0 the sphere starts outside
                // the grown box and cannot touch.
                const float t0 = std::max(0.0f, tIn - 0.01f), t1 = std::min(best, tOut + 0.01f);
                // Already inside at the start: not a hit of this cast.
                if (t0 == 0.0f && w.ShapesTouch(&sphere, fromT, shape, pose, obj)) return;
                // Once a hit at distance 0 has been found, best leaves no stretch to sweep.
                if (!(t1 > t0)) return;
                float dist;
                btVector3 n, point;
                const bool box = shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
                if (shape->isConcave() || box) {
                    SphereSweepTriangles sweep;
                    const btTransform toLocal = pose.inverse();
                    // The sweep starts at t0 rather than at the origin, so its times are relative
                    // and t0 is added back to get the distance.
                    sweep.p = toLocal * ToBt(origin + d * t0);
                    sweep.d = toLocal.getBasis() * ToBt(d);
                    sweep.r = radius;
                    sweep.tMax = t1 - t0;
                    const btVector3 end = sweep.p + sweep.d * sweep.tMax;
                    const btVector3 reach(radius, radius, radius);
                    // The box around both ends of the path, grown by the radius, limits which mesh
                    // triangles are visited.
                    btVector3 lo = sweep.p, hi = sweep.p;
                    lo.setMin(end);
                    hi.setMax(end);
                    if (box)
                        BoxTriangles(static_cast<const btBoxShape*>(shape), sweep);
                    else
                        static_cast<const btConcaveShape*>(shape)->processAllTriangles(&sweep, lo - reach,
                                                                                       hi + reach);
                    if (!sweep.hit) return;
                    dist = t0 + sweep.t;
                    n = pose.getBasis() * sweep.normal;
                    // Steps back from the sphere's centre to its surface: a centre at x = 4 with
                    // normal -x and radius 0.5 gives a point at x = 4.5.
                    point = ToBt(origin + d * dist) - n * radius;
                } else {
                    const btTransform segFrom(btQuaternion::getIdentity(), ToBt(origin + d * t0));
                    const btTransform segTo(btQuaternion::getIdentity(), ToBt(origin + d * t1));
                    NearestSweep cb;
                    btCollisionWorld::objectQuerySingle(
                        &sphere, segFrom, segTo, const_cast<btCollisionObject*>(obj), shape, pose, cb, 0.0f);
                    if (!cb.hit) return;
                    // The fraction covers only the stretch: from 3.49 to 6.51, a fraction of 0.25
                    // gives 4.245.
                    dist = t0 + cb.m_closestHitFraction * (t1 - t0);
                    n = cb.normal;
                    point = cb.point;
                }
                // At equal distance the lower serial wins, whichever collider the tree reached
                // first.
                if (found && (dist > best || (dist == best && c->serial > bestSerial))) return;
                if (n.length2() > 0) n.normalize();
                // The reported normal is made to face against the motion.
                if (n.dot(ToBt(d)) > 0) n = -n;
                result.point = FromBt(point);
                result.normal = FromBt(n);
                result.distance = dist;
                result.collider = c->owner;
                best = dist;
                bestSerial = c->serial;
                found = true;
            });
    });
    if (found) hit = result;
    return found;
}

// The capsule covers everything within radius of the segment from p0 to p1. A negative or NaN
// radius finds nothing, while zero is raised to a tiny value.
int PhysicsWorld::OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius, Collider** results,
                                 int capacity, int layerMask, QueryTriggerInteraction triggers) {
    if (!(radius >= 0.0f)) return 0;
    const Vector3 axis = p1 - p0;
    const float len = glm::length(axis);
    const Vector3 mid = (p0 + p1) * 0.5f;
    // Ends this close give no reliable direction to divide by, and the capsule is then practically
    // a sphere.
    if (len < 1e-6f) {
        btSphereShape sphere(std::max(radius, 1e-6f));
        return impl->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(mid)), results, capacity,
                             layerMask, triggers);
    }
    // Bullet's capsule height runs between the cap centres, which is exactly len, and its axis is
    // y. For ends (0, 0, 0) and (0, 0, 4) with radius 1, it is centred at z = 2, turned from y to
    // z, and reaches from -1 to 5.
    btCapsuleShape capsule(std::max(radius, 1e-6f), len);
    const btQuaternion turn = shortestArcQuat(btVector3(0, 1, 0), ToBt(axis / len));
    return impl->Overlap(capsule, btTransform(turn, ToBt(mid)), results, capacity, layerMask, triggers);
}

int PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, Collider** results, int capacity,
                                int layerMask, QueryTriggerInteraction triggers) {
    if (!(radius >= 0.0f)) return 0;
    // A zero radius works as a point query through this tiny sphere.
    btSphereShape sphere(std::max(radius, 1e-6f));
    return impl->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(centre)), results, capacity,
                         layerMask, triggers);
}

int PhysicsWorld::OverlapBox(const Vector3& centre, const Vector3& halfExtents, const Quaternion& orientation,
                             Collider** results, int capacity, int layerMask,
                             QueryTriggerInteraction triggers) {
    // Negative extents count by their size, and flat ones get a sliver of thickness.
    const Vector3 he = glm::max(glm::abs(halfExtents), Vector3(1e-6f));
    btBoxShape box(ToBt(he));
    // The margin is taken out of the box's inside, so on a thin box it must stay below the half
    // extent or no core would be left. Half extents of (1, 1, 0.02) give a margin of 0.01, and the
    // outer size is unchanged.
    box.setMargin(std::min(0.04f, 0.5f * std::min({he.x, he.y, he.z})));
    return impl->Overlap(box, btTransform(ToBt(glm::normalize(orientation)), ToBt(centre)), results, capacity,
                         layerMask, triggers);
}

}  // namespace vornak::engine
