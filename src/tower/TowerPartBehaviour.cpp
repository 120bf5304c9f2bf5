#include "tower/TowerPartBehaviour.h"

#include "platform/sdk/PublisherSdk.h"
#include "tower/PercussionBehaviour.h"
#include "tower/SegmentBehaviour.h"

namespace vornak {

void TowerPartBehaviour::Awake() {
    // The pose a reused part returns to is the one it first came into play with (its ring places
    // it at a world pose). A copy woken while it waits in the pool takes it when first enabled.
    if (GetGameObject()->ActiveInHierarchy()) TakeStartingPose();
    childPercussions.clear();
    GetComponentsInChildren<PercussionBehaviour>(childPercussions, true);
}

void TowerPartBehaviour::OnEnable() {
    if (!poseTaken) TakeStartingPose();
}

void TowerPartBehaviour::TakeStartingPose() {
    startingScale = GetTransform()->LocalScale();
    startingRotation = GetTransform()->LocalRotation();
    poseTaken = true;
}

void TowerPartBehaviour::OnSpawn() {
    GetTransform()->SetLocalScale(startingScale);
    GetTransform()->SetLocalRotation(startingRotation);
    PreparedToBeDestroyed = false;
    for (PercussionBehaviour* p : childPercussions) p->OnSpawn();
}

void TowerPartBehaviour::OnDespawn() {
    if (destroyCoroutine) StopCoroutine(destroyCoroutine);
    destroyCoroutine = {};
    for (PercussionBehaviour* p : childPercussions) p->OnDespawn();
    PreparedToBeDestroyed = false;
}

void TowerPartBehaviour::FallApart() {
    if (SegmentBehaviour* s = Segment.Get()) s->Unregister();
    if (engine::PublisherSdk::GetPlayerCohort() == NO_FALLING_APART_COHORT) {
        for (PercussionBehaviour* p : childPercussions) p->StopFalling();
        return;
    }
    for (PercussionBehaviour* p : childPercussions) p->StartFalling();
    // A second break of the same ring restarts the flight rather than stacking two timers.
    if (destroyCoroutine) StopCoroutine(destroyCoroutine);
    destroyCoroutine = StartCoroutine(VanishProcess());
}

engine::Routine TowerPartBehaviour::VanishProcess() {
    co_await engine::WaitSeconds(VANISH_DELAY);
    destroyCoroutine = {};
    for (PercussionBehaviour* p : childPercussions) p->StopFalling();
}

}  // namespace vornak
