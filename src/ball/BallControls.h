#pragma once
// What the ball controllers (the bouncing one and the rolling one) do alike: arm the breaker,
// collect a group of crystals, and listen to the run's events.

#include "core/GameManager.h"
#include "core/InputPanel.h"
#include "core/VornakManager.h"
#include "platform/core/Object.h"
#include "platform/panels/PanelManager.h"

namespace vornak::engine {
class ParticleSystem;
class Transform;
}  // namespace vornak::engine

namespace vornak {

class SegmentBreakerBehaviour;

namespace ball {

// Starts or stops the breaker's handling of what the ball touches.
void EnableSegmentBreaker(SegmentBreakerBehaviour* breaker, bool isEnabled);

// Collects every crystal of the group a touched crystal belongs to (puffing `particles` at each)
// and counts them for the crystal counter; true when any was collected. The group belongs to a
// pooled ring, which must come back whole: its crystals are switched off, never destroyed. The
// powerup is not a crystal, and one already taken (or hidden with its segment) is not counted
// again.
bool CollectCrystals(engine::Transform* diamond, engine::ParticleSystem* particles);

// The run's events a controller listens to, and the sources it listened to, so that it stops
// listening to exactly those (and only while they still exist).
struct RunSubscriptions {
    engine::Ref<GameManager> game;
    engine::Ref<VornakManager> run;
    engine::Ref<InputPanel> input;

    template <class T, auto OnGameAwake, auto OnSegmentBroke, auto OnFinishReached, auto OnDie,
              auto OnInputStart, auto OnInputEnd>
    void Subscribe(T* self, engine::Ref<InputPanel>& panelRef) {
        if (GameManager* gm = GameManager::Instance()) {
            gm->OnGameAwake.template Add<OnGameAwake>(self);
            game = gm;
        }
        if (VornakManager* vm = VornakManager::Instance()) {
            vm->OnSegmentBroke.template Add<OnSegmentBroke>(self);
            vm->OnFinishReached.template Add<OnFinishReached>(self);
            vm->OnDie.template Add<OnDie>(self);
            run = vm;
        }
        if (!panelRef) panelRef = engine::PanelManager::Get<InputPanel>();
        if (InputPanel* panel = panelRef.Get()) {
            panel->OnInputEnd.template Add<OnInputEnd>(self);
            panel->OnInputStart.template Add<OnInputStart>(self);
            input = panel;
        }
    }

    template <class T, auto OnGameAwake, auto OnSegmentBroke, auto OnFinishReached, auto OnDie,
              auto OnInputStart, auto OnInputEnd>
    void Unsubscribe(T* self) {
        if (GameManager* gm = game.Get()) gm->OnGameAwake.template Remove<OnGameAwake>(self);
        if (VornakManager* vm = run.Get()) {
            vm->OnSegmentBroke.template Remove<OnSegmentBroke>(self);
            vm->OnFinishReached.template Remove<OnFinishReached>(self);
            vm->OnDie.template Remove<OnDie>(self);
        }
        if (InputPanel* panel = input.Get()) {
            panel->OnInputEnd.template Remove<OnInputEnd>(self);
            panel->OnInputStart.template Remove<OnInputStart>(self);
        }
        game.Reset();
        run.Reset();
        input.Reset();
    }
};

}  // namespace ball
}  // namespace vornak
