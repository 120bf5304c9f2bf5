#pragma once
// Lets what happened show through while a panel that opens at once comes up: the panel is open
// (and takes presses) from its first frame, while its content fades in from see-through, slowly
// at first. The death panel uses it so the splat and the shake are seen before the dim covers
// them.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace vornak::engine {
class CanvasGroup;
class Panel;
}  // namespace vornak::engine

namespace vornak {

class PanelRevealBehaviour : public engine::Behaviour {
public:
    // Seconds of real time from see-through to shown.
    float Duration = 0.7f;
    engine::Ease RevealEase = engine::Ease::InQuad;

    void Start() override;
    void OnDestroy() override;
    void OnPanelOpen();

private:
    engine::Ref<engine::Panel> panel;
    engine::CanvasGroup* group = nullptr;
};

}  // namespace vornak
