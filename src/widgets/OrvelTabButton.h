#pragma once
// A tab: opens (or toggles) one panel and shows by sprite, colour and text whether that panel is
// open. It follows the panel's open and close events from its first update until it is disabled
// or destroyed, and a drag gesture over it holds it back like a button.

#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/IEventBlocker.h"

namespace vornak::engine {
class Panel;
class Image;
class Text;
class Sprite;
}  // namespace vornak::engine

namespace vornak {

class OrvelTabButton : public engine::Behaviour,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IEventBlocker {
public:
    engine::Ref<engine::Panel> Panel;
    bool SwapSprites = false;
    std::shared_ptr<engine::Sprite> OnSprite, OffSprite;
    bool SwapColors = false;
    engine::Color OnColor{1, 1, 1, 1}, OffColor{1, 1, 1, 1}, PressedColor{0.8f, 0.8f, 0.8f, 1};
    bool SwapText = false;
    std::string OnText = "Panel On";
    std::string OffText = "Panel Off";
    bool IsOn = false;
    engine::Ref<engine::Image> TargetGraphic;
    engine::Ref<engine::Text> TargetText;
    bool SelfClickToClose = false;
    bool isButtonEnabled = true;

    void ChangeState();
    void ProcessState();
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void BlockEvents(engine::Component* gestureCapturer) override;
    void UnblockEvents(engine::Component* gestureCapturer) override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void Unsubscribe();
    engine::Ref<engine::Panel> subscribedTo;
    bool started = false;
};

}  // namespace vornak
