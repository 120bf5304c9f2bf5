#pragma once
// A button that a drag gesture can hold back: while blocked, a release over it does not click,
// and blocking clears its pressed look at once. Its presses also go on up to its parents, so a
// gesture capturer above it (a carousel) sees a drag that starts on the button.

#include "platform/ui/Button.h"
#include "platform/ui/IEventBlocker.h"

namespace vornak {

class OrvelButton : public engine::Button, public engine::IEventBlocker {
public:
    bool isButtonEnabled = true;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void BlockEvents(engine::Component* gestureCapturer) override;
    void UnblockEvents(engine::Component* gestureCapturer) override;
};

}  // namespace vornak
