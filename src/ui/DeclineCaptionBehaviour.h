#pragma once
// The caption of the button that turns an offer down: "No, thanks" while the offer stands,
// "Try again" once it has gone (run out, or never there for want of a video). It follows the
// offer every frame but rewrites the text only when the offer comes or goes.

#include <functional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class Text;
}

namespace vornak {

class LocalizationManager;

class DeclineCaptionBehaviour : public engine::Behaviour {
public:
    // Whether the offer stands now (set in the scene).
    std::function<bool()> OfferShown;
    // Keys of the two captions, and the words used while no language table is loaded.
    std::string OfferKey = "no_thanks";
    std::string NoOfferKey = "try_again";
    std::string OfferText = "No, thanks";
    std::string NoOfferText = "Try again";

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Show(bool offer, bool loaded);

    engine::Ref<engine::Text> text;
    engine::Ref<LocalizationManager> localization;
    // What the caption was last written for: -1 not yet.
    int shownOffer = -1;
    bool shownLoaded = false;
};

}  // namespace vornak
