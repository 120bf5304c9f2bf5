/*
 * Polls the ball's height each frame and fires the platform once when the ball comes within reach.
 * The stored level number, compared with the player's current level, then decides between breaking
 * the platform and stopping the ball. The isBreaked latch blocks later frames until Reset. To
 * reuse a platform, call Reset before SetLevelNumber, since Reset hides the crystal that
 * SetLevelNumber may show.
 */
#include "shop/MapPlatformBehaviour.h"

#include <cstdio>

#include "core/LevelManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WorldText.h"
#include "shop/MapBallBehaviour.h"
#include "shop/MapPartBehaviour.h"

namespace vornak {

namespace {

int CurrentLevel() {
    LevelManager* levels = LevelManager::Instance();
    return levels ? levels->Level() : 1;
}

void Show(const engine::Ref<engine::GameObject>& ref, bool shown) {
    if (engine::GameObject* go = ref.Get()) go->SetActive(shown);
}

}  // namespace

engine::WorldText* MapPlatformBehaviour::Label() const {
    return LevelNumberText.Get();
}

void MapPlatformBehaviour::Awake() {
    tr = GetTransform();
    if (engine::Transform* label = ShowLevelNumberText.Get()) {
        LevelNumberText = label->GetGameObject()->GetComponent<engine::WorldText>();
        textAnimator = label->GetGameObject()->GetComponent<engine::Animator>();
    }
    if (engine::GameObject* diamond = Diamond.Get()) {
        engine::Transform* d = diamond->GetTransform();
        // The offset and scale build on the crystal's present values, so running this twice would
        // shift and enlarge it again.
        d->SetLocalPosition(d->LocalPosition() + engine::Vector3(1.0f, 0.1f, 0.0f));
        d->SetLocalScale(d->LocalScale() * 1.4f);
    }
}

void MapPlatformBehaviour::SetLevelNumber(int n) {
    levelNumber = n;
    // This only turns the crystal on: a multiple of 3, such as 6, shows it, while 7 leaves it as
    // it was.
    if (n % 3 == 0) Show(Diamond, true);
    std::snprintf(number, sizeof number, "%d", n);
    if (engine::WorldText* text = LevelNumberText.Get()) text->SetText(number);
}

void MapPlatformBehaviour::Update() {
    if (isBreaked || !tr) return;
    engine::Transform* ball = Ball.Get();
    if (!ball) return;
    const float h = tr->Position().y;
    const float b = ball->Position().y;
    // With the ball at 10.0, a platform at 9.3 waits and one at 9.4 fires. A ball already below
    // the platform fires it too, so a fast fall between two frames cannot skip it.
    if (h < b - REACH) return;
    const int current = CurrentLevel();
    // Latched before the branch, so the current level's platform, which does not break, also fires
    // just once.
    isBreaked = true;
    if (levelNumber != current) {
        ShowAndHideLevelNumber();
        if (MapPartBehaviour* part = MapPart.Get()) part->DecPlatformCount();
        Break(0.0f);
        // At level 40 this holds for platforms 26 and up, and each of them calls StartSlowingDown
        // as it breaks; at level 30 or below it never holds.
        if (current > SLOW_DOWN_FROM_LEVEL && levelNumber > current - SLOW_DOWN_LEVELS)
            if (MapBallBehaviour* mapBall = MapBall.Get()) mapBall->StartSlowingDown();
        return;
    }
    ShowLevelNumber();
    if (engine::Animator* anim = BreakAnimation.Get()) anim->SetTrigger("UpPlatform");
    Show(CurrentGround, true);
    if (MapBallBehaviour* mapBall = MapBall.Get()) mapBall->StopAndJump();
}

void MapPlatformBehaviour::Reset() {
    isBreaked = false;
    Show(Diamond, false);
    if (engine::Animator* anim = BreakAnimation.Get()) anim->SetTrigger("Reset");
    Show(CurrentGround, false);
    if (engine::Transform* label = ShowLevelNumberText.Get()) label->GetGameObject()->SetActive(false);
}

void MapPlatformBehaviour::Break(float delay) {
    (void)delay;  // the map breaks its platforms at once
    Show(Diamond, false);
    if (engine::Animator* anim = BreakAnimation.Get()) anim->SetTrigger("Break");
    if (engine::ParticleSystem* nova = EnergyNovaYellow.Get()) nova->Play();
}

void MapPlatformBehaviour::ShowLevelNumber() {
    if (engine::Transform* label = ShowLevelNumberText.Get()) label->GetGameObject()->SetActive(true);
    if (engine::Animator* anim = textAnimator.Get()) anim->SetTrigger("Open");
}

void MapPlatformBehaviour::ShowAndHideLevelNumber() {
    if (engine::Transform* label = ShowLevelNumberText.Get()) label->GetGameObject()->SetActive(true);
    if (engine::Animator* anim = textAnimator.Get()) anim->SetTrigger("BounceOpen");
}

}  // namespace vornak
