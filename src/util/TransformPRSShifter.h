#pragma once

#include "util/TransformShifter.h"

namespace vornak {

class TransformPRSShifter : public TransformShifter {
public:
    RangeVector3 positionRange;
    RangeVector3 rotationRange;
    RangeVector3 localScaleRange;
    bool local = true;
    engine::Space space = engine::Space::Self;
    bool uniformScaling = true;

    // Position, then rotation, then scale, each with its own range.
    void Shift() override;
};

}  // namespace vornak
