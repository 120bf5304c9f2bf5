#pragma once
// One sector of the spinning wheel: its multiplication factor, shown on the sector as "X3".

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class Text;
}

namespace vornak {

class SpineInfoBehaviour : public engine::Behaviour {
public:
    int Diamonds = 2;
    engine::Ref<engine::Text> CrystalText;

    void Awake() override;
    // Writes the factor on the sector again (after the factor was changed).
    void ShowFactor();
};

}  // namespace vornak
