/*
 * Adds a random offset to the object's local or world position.
 */
#include "util/TransformPositionShifter.h"

namespace vornak {

void TransformPositionShifter::Shift() {
    ShiftPosition(*GetTransform(), range, local);
}

}  // namespace vornak
