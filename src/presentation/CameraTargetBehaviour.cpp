#include "presentation/CameraTargetBehaviour.h"

#include "platform/core/DrawPose.h"
#include "platform/core/Scene.h"

namespace vornak {

void CameraTargetBehaviour::Awake() {
    thisTransform = GetTransform();
}

void CameraTargetBehaviour::LateUpdate() {
    UpdatePosition(false);
}

void CameraTargetBehaviour::OnDisable() {
    hasDrawn = false;
    if (engine::DrawPoseSystem* drawn = GetScene()->FindSystem<engine::DrawPoseSystem>())
        drawn->Forget(GetTransform());
}

void CameraTargetBehaviour::UpdatePosition(bool canGoUp) {
    engine::Transform* target = Target.Get();
    if (!target) return;
    if (!thisTransform) thisTransform = GetTransform();
    const engine::Vector3 current = thisTransform->Position();
    auto follow = [&](engine::Vector3 p, const engine::Vector3& from) {
        if (!canGoUp && !CanBounce && p.y > from.y) p.y = from.y;
        if (LockX) p.x = from.x;
        if (LockY) p.y = from.y;
        if (LockZ) p.z = from.z;
        return p;
    };
    const engine::Vector3 p = follow(target->Position() + Offset, current);
    thisTransform->SetPosition(p);

    engine::DrawPoseSystem* drawn = GetScene()->FindSystem<engine::DrawPoseSystem>();
    if (!drawn) {
        drawnPosition = p;
        hasDrawn = true;
        return;
    }
    const engine::Vector3 from = hasDrawn ? drawnPosition : p;
    drawnPosition = follow(drawn->DrawnPosition(target) + Offset, from);
    // A jump of the simulated point (a new session, a revival) is not eased into.
    if (canGoUp || engine::Vec::Distance(drawnPosition, p) > engine::DrawPoseSystem::TELEPORT_DISTANCE)
        drawnPosition = p;
    hasDrawn = true;
    drawn->SetDrawnPosition(thisTransform, drawnPosition);
}

}  // namespace vornak
