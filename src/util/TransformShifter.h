#pragma once
// Gives a scene object a random offset once, when it starts, and then (by default) removes
// itself so that re-enabling or re-using the object never shifts it again. Each further Shift()
// call adds a new offset to the current values.

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"
#include "util/Range.h"

namespace vornak {

class TransformShifter : public engine::Behaviour {
public:
    bool shiftOnStart = true;
    bool autoDestroyOnshift = true;

    virtual void Shift() = 0;
    void Start() override;
};

// The single steps, shared by the position, rotation, scale and combined shifters.
void ShiftPosition(engine::Transform& t, const RangeVector3& range, bool local);
void ShiftRotation(engine::Transform& t, const RangeVector3& range, engine::Space space);
void ShiftScale(engine::Transform& t, const RangeVector3& range, bool uniformScaling);

}  // namespace vornak
