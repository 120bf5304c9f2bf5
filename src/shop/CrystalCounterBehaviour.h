#pragma once
// The start screen's crystal counter: the stored balance, rewritten only when it changes.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class Text;
}

namespace vornak {

class CrystalCounterBehaviour : public engine::Behaviour {
public:
    engine::Ref<engine::Text> Counter;

    void OnEnable() override;
    void Update() override;

private:
    int shown = -1;
};

}  // namespace vornak
