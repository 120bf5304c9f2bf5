#pragma once
// The base of the game's scripts: a component that can own timed sequences.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace vornak::engine {

class Behaviour : public Component {
public:
    ~Behaviour() override;

    // Runs the sequence at once up to its first wait. Does nothing (with a warning) on an
    // inactive behaviour.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();
    int RunningCoroutineCount() const;

protected:
    void OnBecameInactive() override { StopAllCoroutines(); }
};

}  // namespace vornak::engine
