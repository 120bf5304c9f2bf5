/*
 * Adds a random offset to local scale instead of multiplying it.
 */
#include "util/TransformScaleShifter.h"

namespace vornak {

void TransformScaleShifter::Shift() {
    ShiftScale(*GetTransform(), range, uniformScaling);
}

}  // namespace vornak
