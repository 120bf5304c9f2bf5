/*
 * Helpers shared by the ball controllers: one arms or disarms the breaker, the other takes a whole
 * crystal group starting from the one crystal that was touched.
 */
#include "ball/BallControls.h"

#include "ball/SegmentBreakerBehaviour.h"
#include "core/DiamondsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

namespace vornak::ball {

namespace {
constexpr const char* TAG_POWERUP = "Powerup";
}

void EnableSegmentBreaker(SegmentBreakerBehaviour* breaker, bool isEnabled) {
    if (!breaker) return;
    if (isEnabled)
        breaker->StartProcessingCollisions();
    else
        breaker->StopProcessingCollisions();
}

bool CollectCrystals(engine::Transform* diamond, engine::ParticleSystem* particles) {
    // The touched object sits in a holder and the holders sit in the group, hence two steps up. If
    // either is missing, nothing is collected.
    engine::Transform* parent = diamond ? diamond->Parent() : nullptr;
    engine::Transform* group = parent ? parent->Parent() : nullptr;
    if (!group) return false;
    bool took = false;
    for (int i = group->ChildCount(); i-- > 0;) {
        engine::Transform* c = group->GetChild(i);
        if (!c || !c->GetGameObject()->ActiveSelf() || c->ChildCount() == 0) continue;
        engine::Transform* first = c->GetChild(0);
        if (first->GetGameObject()->CompareTag(TAG_POWERUP)) continue;
        if (particles) {
            particles->GetTransform()->SetPosition(first->Position());
            particles->Emit(5);
        }
        if (DiamondsManager* dm = DiamondsManager::Instance()) dm->DiamondsToAdd += 1;
        // Switching off the holder is what the active test above looks for, so a repeated contact
        // finds nothing left to count.
        c->GetGameObject()->SetActive(false);
        took = true;
    }
    return took;
}

}  // namespace vornak::ball
