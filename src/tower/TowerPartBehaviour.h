#pragma once
// The pooled ring of slices that a segment spawns. When the ball breaks the ring its slices fly
// apart and, 1.5 s later, return hidden to their places so the pooled ring can be reused whole.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "tower/generation/ISpawnable.h"

namespace vornak {

class PercussionBehaviour;
class SegmentBehaviour;

class TowerPartBehaviour : public engine::Behaviour, public ISpawnable {
public:
    // Seconds of scaled game time the broken slices fly before they are hidden again.
    static constexpr float VANISH_DELAY = 1.5f;
    // The cohort in which rings vanish at once, without flying pieces.
    static constexpr const char* NO_FALLING_APART_COHORT = "NoBreakingNoFallingApart";

    engine::Vector3 startingScale{1.0f};
    engine::Quaternion startingRotation{1, 0, 0, 0};
    engine::RoutineHandle destroyCoroutine;
    std::vector<PercussionBehaviour*> childPercussions;
    engine::Ref<SegmentBehaviour> Segment;
    bool PreparedToBeDestroyed = false;

    void OnSpawn() override;
    void OnDespawn() override;
    void FallApart();

    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine VanishProcess();
    void TakeStartingPose();
    bool poseTaken = false;
};

}  // namespace vornak
