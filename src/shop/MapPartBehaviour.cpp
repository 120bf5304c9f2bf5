/*
 * Runs one part of the column through its cycle. Broken platforms count down, and the first one
 * may mark the part for a celebration; Update then waits for the ball to reach the cylinder and
 * starts the timed bounce. Once the part rises past the deletion point, it takes a new height and
 * new level numbers from the generator and starts over.
 */
#include "shop/MapPartBehaviour.h"

#include "core/LevelManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "shop/MapBallBehaviour.h"
#include "shop/MapGeneratorBehaviour.h"
#include "shop/MapPlatformBehaviour.h"

namespace vornak {

void MapPartBehaviour::Awake() {
    // The scene's first generator.
    engine::Transform* t = GetTransform()->Parent();
    // Climbs the parents and stops at the nearest generator. If none is found, Update does
    // nothing.
    while (t && !mapGenerator) {
        if (auto* g = t->GetGameObject()->GetComponent<MapGeneratorBehaviour>()) mapGenerator = g;
        t = t->Parent();
    }
}

int MapPartBehaviour::DecPlatformCount() {
    // The value before the decrement is tested, so only the step from 4 to 3 shows the props.
    const int was = platformCount--;
    if (was == PLATFORMS) ShowProps();
    return platformCount;
}

void MapPartBehaviour::ShowProps() {
    if (engine::GameObject* props = Props.Get()) props->SetActive(true);
    if (AllPlatforms.empty()) return;
    MapPlatformBehaviour* last = AllPlatforms.back().Get();
    LevelManager* levels = LevelManager::Instance();
    const int current = levels ? levels->Level() : 1;
    // With the current level at 10, a part ending at level 6 qualifies (6 + 4 = 10) and one ending
    // at 5 does not.
    if (last && last->LevelNumber() + RECENT_LEVELS >= current) partComplete = true;
}

void MapPartBehaviour::Update() {
    MapGeneratorBehaviour* generator = mapGenerator.Get();
    if (!generator) return;
    engine::Transform* t = GetTransform();
    if (engine::Transform* deletion = generator->DeletionPoint.Get();
        deletion && t->Position().y > deletion->Position().y) {
        const engine::Vector3 p = t->LocalPosition();
        t->SetLocalPosition({p.x, generator->GetLastPositionY(), p.z});
        Reset();
    }
    engine::Transform* ball = generator->Ball.Get();
    engine::Animator* cylinder = BigCylinder.Get();
    if (!partComplete || !ball || !cylinder) return;
    // With the ball at height 2, a cylinder at 1.4 is still too far below; at 1.5 the celebration
    // starts.
    if (cylinder->GetTransform()->Position().y < ball->Position().y - CYLINDER_REACH) return;
    if (MapBallBehaviour* mapBall = ball->GetGameObject()->GetComponent<MapBallBehaviour>())
        mapBall->StopAndJump();
    // Cleared before the routine starts, so the next update cannot start a second celebration.
    partComplete = false;
    StartCoroutine(WaitOneJump());
}

engine::Routine MapPartBehaviour::WaitOneJump() {
    co_await engine::WaitSeconds(0.5f);
    ++celebrations;
    if (engine::ParticleSystem* confetti = ConfettiExplosion.Get()) confetti->Play();
    co_await engine::WaitSeconds(0.5f);
    // The generator and ball are looked up again after the waits, as either may be gone by then.
    MapGeneratorBehaviour* generator = mapGenerator.Get();
    if (engine::Transform* ball = generator ? generator->Ball.Get() : nullptr)
        if (MapBallBehaviour* mapBall = ball->GetGameObject()->GetComponent<MapBallBehaviour>())
            mapBall->Fall();
    if (engine::Animator* cylinder = BigCylinder.Get()) cylinder->SetTrigger("UP");
}

void MapPartBehaviour::Reset() {
    // A full count makes the next broken platform count as the first again.
    platformCount = PLATFORMS;
    if (engine::GameObject* props = Props.Get()) props->SetActive(false);
    partComplete = false;
    MapGeneratorBehaviour* generator = mapGenerator.Get();
    for (const engine::Ref<MapPlatformBehaviour>& ref : AllPlatforms) {
        MapPlatformBehaviour* p = ref.Get();
        if (!p) continue;
        p->Reset();
        if (generator) p->SetLevelNumber(generator->GetNextLevelNumber());
    }
}

}  // namespace vornak
