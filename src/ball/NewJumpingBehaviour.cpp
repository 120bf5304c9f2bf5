/*
 * Answers a collision during play with a light vibration and a tween that throws the run
 * controller's jump object up and back to where this object stands. This object is not moved here;
 * the two are linked only by the position copied at the moment of contact.
 */
#include "ball/NewJumpingBehaviour.h"

#include "ball/MoveOnTopOfSegmentBehaviour.h"
#include "core/GameManager.h"
#include "core/VornakManager.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "presentation/HapticManager.h"

namespace vornak {

void NewJumpingBehaviour::Awake() {
    moveOnTopOfSegmentbehaviour = GetComponent<MoveOnTopOfSegmentBehaviour>();
    thisTransform = GetTransform();
}

// The tween moves an object owned by the run controller, so it would outlive this component if it
// were not killed here.
void NewJumpingBehaviour::OnDestroy() {
    jumpingTween.Kill();
}

void NewJumpingBehaviour::OnCollisionEnter(const engine::Collision&) {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->State != GameState::Playing) return;
    if (HapticManager* hm = HapticManager::Instance()) hm->Vibrate(HapticManager::FeedbackType::ImpactLight);
    VornakManager* vm = VornakManager::Instance();
    engine::Transform* jumpingObject = vm ? vm->JumpingObject.Get() : nullptr;
    if (!jumpingObject) return;
    const engine::Vector3 here = thisTransform->Position();
    // The tween starts from the object's current position and ends at the same point, so the
    // object must be placed here first for the arc to go straight up and down: 4 units high, one
    // jump, 0.6 s of real time whatever the time scale.
    jumpingObject->SetPosition(here);
    // Only the jump object moves: whoever follows it copies its height.
    jumpingTween = engine::Tweens::Jump(jumpingObject, here, 4.0f, 1, 0.6f)
                       .SetEase(engine::Ease::Linear)
                       .SetUnscaledTime(true);
}

}  // namespace vornak
