/*
 * Draws tracked transforms between their last two fixed-step poses and then puts the simulated
 * poses back. OnFixedStep records poses, OnRender writes the drawn ones into the transforms, and a
 * second system, ordered after the renderer, calls Restore. World positions set by followers are
 * kept in a separate list and applied and undone in the same way. The applied flags tie the two
 * halves together: Restore touches only what OnRender changed.
 */
#include "platform/core/DrawPose.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/RenderBackend.h"

namespace vornak::engine {
namespace {
// Runs after the renderer and before end-of-frame sequences, which are logic.
class DrawPoseRestorer final : public SceneSystem {
public:
    int Order() const override { return 2000; }
    void OnRender() override {
        if (DrawPoseSystem* s = scene ? scene->FindSystem<DrawPoseSystem>() : nullptr) s->Restore();
    }
};
}  // namespace

void DrawPoseSystem::EnsureRestorer() {
    // Without a scene the flag stays false, so a later call tries again.
    if (restorerAdded || !scene) return;
    restorerAdded = true;
    scene->GetSystem<DrawPoseRestorer>();
}

void DrawPoseSystem::Track(Transform* t) {
    if (!t || Find(t)) return;
    // Reserved once, so that tracking up to 256 transforms doesn't reallocate the list.
    if (entries.capacity() == 0) entries.reserve(256);
    Entry e;
    e.t = t;
    // Both poses start equal, so there is nothing to blend until a step moves the transform.
    e.prevPosition = e.position = t->LocalPosition();
    e.prevRotation = e.rotation = t->LocalRotation();
    entries.push_back(e);
    EnsureRestorer();
}

void DrawPoseSystem::Untrack(Transform* t) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].t != t) continue;
        // Restore can't find the entry once it is removed, so a drawn pose still in place is
        // undone here.
        if (entries[i].applied) t->SetLocalPoseQuietly(entries[i].position, entries[i].rotation);
        // The last entry fills the gap, so order isn't kept and indices into the list don't stay
        // valid.
        entries[i] = entries.back();
        entries.pop_back();
        return;
    }
}

bool DrawPoseSystem::IsTracked(const Transform* t) const {
    return Find(t) != nullptr;
}

const DrawPoseSystem::Entry* DrawPoseSystem::Find(const Transform* t) const {
    for (const Entry& e : entries)
        if (e.t == t) return &e;
    return nullptr;
}

float DrawPoseSystem::Blend() const {
    const float fdt = Time::fixedDeltaTime;
    // Written as a negation so that a NaN step also gives 1, the latest pose.
    if (!scene || !(fdt > 0.0f)) return 1.0f;
    // With a step of 0.025 s and 0.01 s left over, the blend is 0.4.
    return Mathf::Clamp01(scene->FixedAccumulator() / fdt);
}

bool DrawPoseSystem::Blends(const Entry& e) const {
    // Moved since the step (a reset, a placement from logic): drawn where it is now.
    if (e.t->LocalPosition() != e.position || e.t->LocalRotation() != e.rotation) return false;
    return Vec::Distance(e.prevPosition, e.position) <= TELEPORT_DISTANCE;
}

// Leaves p and q untouched when it returns false; Drawn then fills them from the transform.
bool DrawPoseSystem::Blended(const Entry& e, Vector3& p, Quaternion& q) const {
    if (!Blends(e)) return false;
    const float a = Blend();
    p = Vec::LerpUnclamped(e.prevPosition, e.position, a);
    q = glm::slerp(e.prevRotation, e.rotation, a);
    return true;
}

bool DrawPoseSystem::Drawn(const Entry& e, Vector3& p, Quaternion& q, bool* blendedOut) const {
    const bool blended = Blended(e, p, q);
    if (blendedOut) *blendedOut = blended;
    if (!blended) {
        p = e.t->LocalPosition();
        q = e.t->LocalRotation();
    }
    // A follower's nudge holds whether or not the pose is blended: what it smooths (a placement
    // it glides through, a twitch) may come from logic as well as from a step.
    const bool nudged = e.nudgeFrame == Time::frameCount;
    if (nudged) p += e.nudge;
    return blended || nudged;
}

// Ignored for an untracked transform; a second nudge in the same frame replaces the first.
void DrawPoseSystem::Nudge(Transform* t, const Vector3& localOffset) {
    for (Entry& e : entries)
        if (e.t == t) {
            e.nudge = localOffset;
            e.nudgeFrame = Time::frameCount;
            return;
        }
}

void DrawPoseSystem::SetDrawnPosition(Transform* t, const Vector3& worldPosition) {
    if (!t) return;
    // An override can be set without any tracked transform, so Track may not have added the
    // restorer.
    EnsureRestorer();
    for (Override& o : overrides)
        if (o.t == t) {
            o.position = worldPosition;
            // Old overrides stay in the list and are reused; one whose frame isn't the current one
            // has no effect.
            o.frame = Time::frameCount;
            return;
        }
    if (overrides.capacity() == 0) overrides.reserve(8);
    Override o;
    o.t = t;
    o.position = worldPosition;
    o.frame = Time::frameCount;
    overrides.push_back(o);
}

Vector3 DrawPoseSystem::DrawnPosition(const Transform* t) const {
    if (!t) return Vector3(0.0f);
    // The nearest drawn object up the hierarchy carries the whole branch.
    for (const Transform* a = t; a; a = a->Parent()) {
        // An override wins over a tracked pose on the same transform. If the ancestor stands at x
        // = 4 and is drawn at 4.2, a child at 5 is reported at 5.2.
        for (const Override& o : overrides)
            if (o.t == a && o.frame == Time::frameCount) return t->Position() + (o.position - a->Position());
        const Entry* e = Find(a);
        if (!e) continue;
        Vector3 p;
        Quaternion q;
        // The nearest tracked ancestor settles the answer, even when it is drawn at its simulated
        // pose.
        if (!Drawn(*e, p, q)) break;
        const Transform* parent = a->Parent();
        const Vector3 worldNow = a->Position();
        // The drawn pose is local, so it goes through the parent before it is compared with a
        // world position.
        const Vector3 worldDrawn = parent ? parent->TransformPoint(p) : p;
        return t->Position() + (worldDrawn - worldNow);
    }
    return t->Position();
}

void DrawPoseSystem::OnFixedStep() {
    for (Entry& e : entries) {
        // The older pose must be saved before the newer one is overwritten.
        e.prevPosition = e.position;
        e.prevRotation = e.rotation;
        e.position = e.t->LocalPosition();
        e.rotation = e.t->LocalRotation();
    }
}

void DrawPoseSystem::OnRender() {
    if (&RenderBackend::Current() == &RenderBackend::Headless()) {
        // Nothing looks at drawn poses in a run that draws nothing: none is put on a transform,
        // only where blending stopped is kept, as followers read it in the frames after.
        for (Entry& e : entries) {
            e.applied = false;
            if (Blends(e)) continue;
            e.prevPosition = e.position = e.t->LocalPosition();
            e.prevRotation = e.rotation = e.t->LocalRotation();
        }
        for (Override& o : overrides) o.applied = false;
        return;
    }
    for (Override& o : overrides) {
        o.applied = false;
        if (o.frame != Time::frameCount || !o.t) continue;
        o.saved = o.t->LocalPosition();
        const Transform* parent = o.t->Parent();
        // The override is a world position, but the transform takes a local one.
        o.t->SetLocalPoseQuietly(parent ? parent->InverseTransformPoint(o.position) : o.position,
                                 o.t->LocalRotation());
        o.applied = true;
    }
    for (Entry& e : entries) {
        Vector3 p;
        Quaternion q;
        e.applied = false;
        bool blended = false;
        const bool drawnElsewhere = Drawn(e, p, q, &blended);
        // Besides ending the blend after a teleport, this makes e.position the simulated pose,
        // which Restore needs when the transform is only nudged.
        if (!blended) {
            // Not blended this frame: the next frame starts from here.
            e.prevPosition = e.position = e.t->LocalPosition();
            e.prevRotation = e.rotation = e.t->LocalRotation();
        }
        if (!drawnElsewhere) continue;
        e.t->SetLocalPoseQuietly(p, q);
        e.applied = true;
    }
}

void DrawPoseSystem::Restore() {
    for (Entry& e : entries) {
        if (!e.applied) continue;
        // Exact in both cases: a blended entry was found equal to its recorded pose, and an
        // unblended one was recorded afresh in OnRender.
        e.t->SetLocalPoseQuietly(e.position, e.rotation);
        e.applied = false;
    }
    for (Override& o : overrides) {
        if (!o.applied) continue;
        o.t->SetLocalPoseQuietly(o.saved, o.t->LocalRotation());
        o.applied = false;
    }
}

void DrawPoseSystem::Forget(Transform* t) {
    Untrack(t);
    // SetDrawnPosition keeps at most one override per transform, so the first match is the only
    // one.
    for (size_t i = 0; i < overrides.size(); ++i)
        if (overrides[i].t == t) {
            overrides[i] = overrides.back();
            overrides.pop_back();
            return;
        }
}

}  // namespace vornak::engine
