#pragma once

#include "util/TransformShifter.h"

namespace vornak {

class TransformPositionShifter : public TransformShifter {
public:
    RangeVector3 range;
    bool local = true;  // local position, else world position

    void Shift() override;
};

}  // namespace vornak
