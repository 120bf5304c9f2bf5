/*
 * Runs the shared shift steps on one transform; local affects only position, space only rotation.
 */
#include "util/TransformPRSShifter.h"

namespace vornak {

void TransformPRSShifter::Shift() {
    engine::Transform& t = *GetTransform();
    ShiftPosition(t, positionRange, local);
    ShiftRotation(t, rotationRange, space);
    ShiftScale(t, localScaleRange, uniformScaling);
}

}  // namespace vornak
