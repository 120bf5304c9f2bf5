#pragma once
// Hit-stop: sequences that set the global time scale, hold it for a few frames or a span of
// real time, and then set it back to exactly 1 (not to whatever it was before). Start one on any
// behaviour: `StartCoroutine(TimeController::TimeFreezeProcess(0.0f, 3));`

#include "platform/core/Routine.h"

namespace vornak {

class TimeController {
public:
    TimeController() = delete;

    // Holds `timeScale` for `frames` frames; with frames <= 0 it is set and reset at once.
    static engine::Routine TimeFreezeProcess(float timeScale, int frames);
    // Holds `timeScale` for `durationInSeconds` of real time, so a scale of 0 still ends.
    static engine::Routine TimeFreezeProcess(float timeScale, float durationInSeconds);
};

}  // namespace vornak
