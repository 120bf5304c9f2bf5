#pragma once
// Smooth motion between physics steps. The simulation runs on its fixed step; a frame usually
// falls between two steps, so a body drawn where the last step left it moves by whole steps (at
// 40 steps a second against 60 frames, +1, +1, +0 steps per frame: visible judder). Tracked
// transforms are drawn at their pose blended between the last two steps by the time left over,
// one step behind the simulation, and put back before anything after the render reads them:
// logic, physics and replays only ever see the simulated pose.

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace vornak::engine {

class Transform;

class DrawPoseSystem final : public SceneSystem {
public:
    // Physics runs at 0; the poses are recorded after it and applied before the renderer (1000).
    static constexpr int ORDER = 50;
    int Order() const override { return ORDER; }

    void Track(Transform* t);
    void Untrack(Transform* t);
    // Drops everything about `t` (it is going away).
    void Forget(Transform* t);
    bool IsTracked(const Transform* t) const;

    // Where `t` is drawn this frame: its blended pose when it or a parent is tracked and has not
    // been moved since the last step, else its pose. Followers of a drawn object (the camera,
    // trails) read this so that they move with what is seen.
    Vector3 DrawnPosition(const Transform* t) const;
    // A follower of a drawn object (the camera target) says where it is drawn this frame; the
    // cameras follow that, and the transform is drawn there.
    void SetDrawnPosition(Transform* t, const Vector3& worldPosition);

    // A follower that smooths what the eye should not see (the twitch of a body pushed about by
    // its contacts, a placement it glides through) moves a tracked transform's drawn pose by
    // `localOffset` (in its parent's space) this frame, blended or not. Nothing simulated moves.
    void Nudge(Transform* t, const Vector3& localOffset);

    // How far between the last two steps the drawn poses are, 0..1.
    float Blend() const;

    // A jump longer than this within one step is a teleport and is not blended across.
    static constexpr float TELEPORT_DISTANCE = 3.0f;

    void OnFixedStep() override;
    void OnRender() override;
    // Puts the simulated poses back (from the restorer, after the renderer).
    void Restore();

private:
    struct Entry {
        Transform* t = nullptr;
        Vector3 prevPosition{0.0f}, position{0.0f};
        Quaternion prevRotation{1, 0, 0, 0}, rotation{1, 0, 0, 0};
        Vector3 nudge{0.0f};
        long nudgeFrame = -1;
        bool applied = false;
    };
    const Entry* Find(const Transform* t) const;
    // Drawn between the last two steps this frame (not moved since the step, not a teleport).
    bool Blends(const Entry& e) const;
    bool Blended(const Entry& e, Vector3& p, Quaternion& q) const;
    // The drawn local pose: blended and nudged; false when it is the simulated pose itself.
    bool Drawn(const Entry& e, Vector3& p, Quaternion& q, bool* blended = nullptr) const;
    void EnsureRestorer();

    struct Override {
        Transform* t = nullptr;
        Vector3 position{0.0f};
        Vector3 saved{0.0f};
        long frame = -1;
        bool applied = false;
    };
    std::vector<Entry> entries;
    std::vector<Override> overrides;
    bool restorerAdded = false;
};

}  // namespace vornak::engine
