#pragma once
// Marks an object that turns about its own up axis and otherwise stays put (a ring of a tower).
// The triggers below it are kept in its frame as one object: turning it changes nothing in the
// broadphase (its box is the one swept by a whole turn), and queries meet its triggers in the
// frame's own space, where they do not move. Solid colliders below it stay on their own.
// Results are those of the triggers on their own; the frame only changes what it costs.

#include <memory>

#include "platform/core/Component.h"

namespace vornak::engine {

class PhysicsWorld;
namespace physics_detail {
struct FrameState;
struct WorldImpl;
}  // namespace physics_detail

class TurningFrame final : public Component {
public:
    TurningFrame();
    ~TurningFrame() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Triggers kept in the frame now (after the pending topology changes).
    int MemberCount() const;

    // Triggers the frame has room for from the start (set before it wakes): what joins it later
    // (a ring placed under it) then finds the room there instead of growing it in play.
    int ExpectedTriggers = 0;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldImpl;
    PhysicsWorld* world = nullptr;
    std::unique_ptr<physics_detail::FrameState> state;
};

}  // namespace vornak::engine
