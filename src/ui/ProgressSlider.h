#pragma once
// The base of the level progress bars: the current and next level numbers on either side,
// kept in step with the level manager while the bar is enabled.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class Text;
}

namespace vornak {

class ProgressSlider : public engine::Behaviour {
public:
    // Scene references.
    engine::Ref<engine::Text> currentLevelIndicator;
    engine::Ref<engine::Text> nextLevelIndicator;

    // Writes the level numbers; the bars rebuild what depends on the level on top of it.
    virtual void Initialize();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool subscribed = false;
};

}  // namespace vornak
