/*
 * Places the cylinder at the target plus Offset on each update, normally holding y at or above a
 * floor that is worked out when the game manager raises OnGameAwake.
 */
#include "tower/CentreCylinderBehaviour.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"

namespace vornak {

void CentreCylinderBehaviour::OnEnable() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->OnGameAwake.Add<&CentreCylinderBehaviour::OnGameAwake>(this);
        subscribed = true;
    }
}

void CentreCylinderBehaviour::OnDisable() {
    if (subscribed)
        if (GameManager* gm = GameManager::Instance())
            gm->OnGameAwake.Remove<&CentreCylinderBehaviour::OnGameAwake>(this);
    subscribed = false;
}

void CentreCylinderBehaviour::OnGameAwake() {
    const LevelManager* lm = LevelManager::Instance();
    const float req = lm ? lm->CurrentLevelProgressRequirement().RequiredProgress : 0.0f;
    // With a required progress of 100 and a y scale of 10 the floor is -90; a wanted y of -95 then
    // becomes -90.
    mimimumY = -(req - GetTransform()->LocalScale().y);
}

void CentreCylinderBehaviour::Update() {
    UpdatePosition();
}

void CentreCylinderBehaviour::UpdatePosition() {
    const engine::Transform* target = Target.Get();
    if (!target) return;
    engine::Transform* t = GetTransform();
    engine::Vector3 p = target->Position() + Offset;
    const VornakManager* vm = VornakManager::Instance();
    if (!(vm && vm->UseNewLevelTransition)) p.y = std::max(mimimumY, p.y);
    // The locks come after the floor, so a locked axis keeps its own position even where the floor
    // would have moved it.
    const engine::Vector3 own = t->Position();
    if (LockX) p.x = own.x;
    if (LockY) p.y = own.y;
    if (LockZ) p.z = own.z;
    t->SetPosition(p);
}

}  // namespace vornak
