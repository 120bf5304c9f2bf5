/*
 * Compares the offer and the language state with what was last written and calls Show when either
 * differs. A table that finishes loading while the caption is visible therefore replaces the
 * built-in words too.
 */
#include "ui/DeclineCaptionBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "ui/LocalizationManager.h"

namespace vornak {

void DeclineCaptionBehaviour::Awake() {
    text = GetGameObject()->GetComponent<engine::Text>();
    localization = LocalizationManager::Instance();
}

void DeclineCaptionBehaviour::OnEnable() {
    // -1 equals neither 0 nor 1, so the next LateUpdate rewrites the caption.
    shownOffer = -1;
}

void DeclineCaptionBehaviour::LateUpdate() {
    // An unset callback counts as no offer.
    const bool offer = OfferShown && OfferShown();
    const LocalizationManager* loc = localization.Get();
    const bool loaded = loc && loc->LanguageIsLoad;
    if (static_cast<int>(offer) != shownOffer || loaded != shownLoaded) Show(offer, loaded);
}

void DeclineCaptionBehaviour::Show(bool offer, bool loaded) {
    shownOffer = static_cast<int>(offer);
    shownLoaded = loaded;
    engine::Text* t = text.Get();
    if (!t) return;
    LocalizationManager* loc = localization.Get();
    if (loaded && loc) {
        if (loc->Font) t->SetFont(loc->Font);
        t->SetText(loc->GetText(offer ? OfferKey : NoOfferKey));
    } else {
        t->SetText(offer ? OfferText : NoOfferText);
    }
}

}  // namespace vornak
