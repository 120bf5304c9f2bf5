#pragma once

#include "util/TransformShifter.h"

namespace vornak {

class TransformRotationShifter : public TransformShifter {
public:
    RangeVector3 range;  // Euler angles in degrees
    engine::Space space = engine::Space::Self;

    void Shift() override;
};

}  // namespace vornak
