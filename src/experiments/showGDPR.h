#pragma once
// Asks the publisher SDK for its consent banner once, at the first update of the object it is
// on.

#include "platform/core/Behaviour.h"

namespace vornak {

class showGDPR : public engine::Behaviour {
public:
    void Start() override;
};

}  // namespace vornak
