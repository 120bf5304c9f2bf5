#pragma once
// One box of the winning-spree panel, one per tier of three wins: a tick on the box's colour
// once the tier is reached, a lock on the dimmed colour until then. A box starts locked and
// locks itself again whenever it is switched off, so it never shows a stale tick.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class GameObject;
class Image;
}  // namespace vornak::engine

namespace vornak {

class UpgradeBehaviour : public engine::Behaviour {
public:
    engine::Color DisabledColor{0.78f, 0.78f, 0.82f, 1.0f};
    engine::Color EnabledColor{1.0f, 0.78f, 0.18f, 1.0f};
    std::vector<engine::Ref<engine::Image>> Backgrounds;
    engine::Ref<engine::GameObject> CheckMark;
    engine::Ref<engine::GameObject> Lock;

    void Awake() override;
    void OnDisable() override;

    void EnableUpgrade();
    void DisableUpgrade();
    bool IsEnabledUpgrade() const { return enabled; }

private:
    void Paint(const engine::Color& color, bool reached);
    bool enabled = false;
};

}  // namespace vornak
