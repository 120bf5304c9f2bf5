#include "experiments/privacyButton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/sdk/PublisherSdk.h"

namespace vornak {

void privacyButton::Awake() {
    // The answer may come after this button is gone; the weak handle makes that a no-op.
    engine::Ref<privacyButton> self(this);
    engine::PublisherSdk::RequestConsentApplicability([self](bool applies) {
        if (privacyButton* button = self.Get()) button->OnConsentApplicability(applies);
    });
}

void privacyButton::OnConsentApplicability(bool applies) {
    GetGameObject()->SetActive(applies);
}

}  // namespace vornak
