/*
 * Answers with either a fixed time or the device's time, depending on a state held by the current
 * EngineContext. Setting, advancing and releasing the clock all rewrite that one state.
 */
#include "platform/core/UnixClock.h"

#include <chrono>

#include "platform/core/EngineContext.h"

namespace vornak::engine {

namespace {

struct ClockState {
    bool set = false;
    int64_t seconds = 0;
};

ClockState& State();

int64_t DeviceNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

namespace detail {
struct ClockState : engine::ClockState {};
// The state type is defined in this source file, so creating and deleting it happen here too.
ClockState* NewClockState() {
    return new ClockState();
}
void Free(ClockState* s) {
    delete s;
}
}  // namespace detail

namespace {
ClockState& State() {
    return *EngineContext::Current().clock;
}
}  // namespace

int64_t UnixClock::Now() {
    const ClockState& s = State();
    return s.set ? s.seconds : DeviceNow();
}

void UnixClock::Set(int64_t seconds) {
    State() = {true, seconds};
}

void UnixClock::Advance(int64_t seconds) {
    // Leaves the clock set: an unset clock reading 1000 and advanced by 60 stands at 1060 and no
    // longer runs.
    Set(Now() + seconds);
}

void UnixClock::UseDevice() {
    State() = {};
}

bool UnixClock::IsSet() {
    return State().set;
}

}  // namespace vornak::engine
