#pragma once

#include "util/TransformShifter.h"

namespace vornak {

class TransformScaleShifter : public TransformShifter {
public:
    RangeVector3 range;
    // One draw moves all axes by the same share of their span; else each axis is drawn alone.
    bool uniformScaling = true;

    void Shift() override;
};

}  // namespace vornak
