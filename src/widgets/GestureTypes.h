#pragma once
// The gesture contract shared by the widgets and the panels: what a capturer reports to the
// components on its object while a press is being told apart as a drag or a tap.

#include <cstdint>

namespace vornak {

enum class GestureState : int32_t {
    Possible = 0,     // an attempt is under way
    Active = 1,       // the gesture runs
    NotPossible = 2,  // no attempt, or it failed or ended
};

enum class GestureType : int32_t {
    Horizontal = 0,
    Vertical = 1,
    Any = 2,
    DontCapture = 3,
};

class IGestureHandler {
public:
    virtual ~IGestureHandler() = default;
    virtual void OnGestureAttemptBegin() = 0;
    // True when the attempt became a gesture, false when it failed.
    virtual void OnGestureAttemptEnd(bool result) = 0;
    virtual void OnGestureStart() = 0;
    virtual void OnGestureEnd() = 0;
};

}  // namespace vornak
