/*
 * Passes a behaviour's coroutine requests to its scene, which runs and counts the routines under
 * the behaviour as their owner.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace vornak::engine {

Behaviour::~Behaviour() {
    // Without this the scene would keep routines whose owner is gone.
    if (GetScene()) GetScene()->StopRoutines(this);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    // An invalid routine gives an empty handle without a warning, unlike an inactive owner.
    if (!routine.Valid()) return {};
    if (!IsActiveAndEnabled() || !GetScene()) {
        Log::Warningf("Coroutine couldn't be started because '{}' is inactive",
                      GetGameObject() ? GetGameObject()->Name : "?");
        return {};
    }
    return GetScene()->StartRoutine(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    if (GetScene() && handle) GetScene()->StopRoutine(this, handle);
}

void Behaviour::StopAllCoroutines() {
    if (GetScene()) GetScene()->StopRoutines(this);
}

int Behaviour::RunningCoroutineCount() const {
    return GetScene() ? GetScene()->CountRoutines(this) : 0;
}

}  // namespace vornak::engine
