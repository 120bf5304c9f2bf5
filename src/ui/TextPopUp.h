#pragma once
// A floating text over the play field ("+3", "PERFECT!"): it rises, fades and punches its
// scale, then puts itself back as it was and returns to the object pool.

#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/pool/ISpawnable.h"
#include "platform/tween/TweenHandle.h"

namespace vornak::engine {
class Text;
}

namespace vornak {

class TextPopUp : public engine::Behaviour, public engine::ISpawnable {
public:
    struct Settings {
        // Rise in local units.
        float UpDistance = 0.5f;
        // Strength of the scale punch.
        float PunchScale = 0.5f;
        // Seconds of the whole animation.
        float Duration = 1.0f;
    };

    // The text on the same object, found at creation when not set.
    engine::Ref<engine::Text> textField;
    Settings settings;

    void ShowPopup(std::string_view text);
    // Sets the text colour first.
    void ShowPopup(std::string_view text, const engine::Color& color);

    // Between ShowPopup and the end of its fade.
    bool IsShowing() const { return showing; }

    void Awake() override;
    void OnSpawn() override {}
    // Going back to the pool early (a level change clearing the field): stop where it is and
    // put the pose back, so the next showing starts clean.
    void OnDespawn() override;

private:
    void Finish();
    void ResetPose();

    engine::Vector3 startPosition{0.0f};
    engine::Vector3 startScale{1.0f};
    bool showing = false;
};

}  // namespace vornak
