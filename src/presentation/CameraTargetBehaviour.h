#pragma once
// The point the virtual cameras follow: the ball's position plus an offset, placed after every
// other update. Without CanBounce it never moves up during play, so the view descends with the
// ball without bobbing on each bounce; a new session lets it jump back up once.

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace vornak {

class CameraTargetBehaviour : public engine::Behaviour {
public:
    // Scene data.
    engine::Ref<engine::Transform> Target;
    bool CanBounce = true;
    engine::Vector3 Offset{0.0f};
    bool LockX = false;
    bool LockY = false;
    bool LockZ = false;

    // Moves the follow point now; with canGoUp false (and CanBounce false) it may only go down.
    void UpdatePosition(bool canGoUp);

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    // Where the point is drawn this frame: the same rules applied to where the ball is drawn
    // between physics steps (the transform itself follows the simulated ball, for what hangs on it).
    const engine::Vector3& DrawnPosition() const { return drawnPosition; }

private:
    engine::Transform* thisTransform = nullptr;
    engine::Vector3 drawnPosition{0.0f};
    bool hasDrawn = false;
};

}  // namespace vornak
