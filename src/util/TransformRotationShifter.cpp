/*
 * Turns the object by random angles, in the chosen space.
 */
#include "util/TransformRotationShifter.h"

namespace vornak {

void TransformRotationShifter::Shift() {
    ShiftRotation(*GetTransform(), range, space);
}

}  // namespace vornak
