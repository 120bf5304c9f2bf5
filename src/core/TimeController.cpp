/*
 * Each coroutine sets the shared global time scale, suspends, and writes 1 on resuming, so it must
 * run to its end for normal speed to return.
 */
#include "core/TimeController.h"

#include "platform/core/Time.h"

namespace vornak {

using engine::Time;

engine::Routine TimeController::TimeFreezeProcess(float timeScale, int frames) {
    Time::timeScale = timeScale;
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
    Time::timeScale = 1.0f;
}

engine::Routine TimeController::TimeFreezeProcess(float timeScale, float durationInSeconds) {
    Time::timeScale = timeScale;
    co_await engine::WaitRealtime(durationInSeconds);
    Time::timeScale = 1.0f;
}

}  // namespace vornak
