#include "presentation/CameraTargetBehaviour.h"

namespace vornak {

void CameraTargetBehaviour::Awake() {
    thisTransform = GetTransform();
}

void CameraTargetBehaviour::LateUpdate() {
    UpdatePosition(false);
}

void CameraTargetBehaviour::UpdatePosition(bool canGoUp) {
    engine::Transform* target = Target.Get();
    if (!target) return;
    if (!thisTransform) thisTransform = GetTransform();
    const engine::Vector3 current = thisTransform->Position();
    engine::Vector3 p = target->Position() + Offset;
    if (!canGoUp && !CanBounce && p.y > current.y) p.y = current.y;
    if (LockX) p.x = current.x;
    if (LockY) p.y = current.y;
    if (LockZ) p.z = current.z;
    thisTransform->SetPosition(p);
}

}  // namespace vornak
