/*
 * Fills one text from the language table, either at once or when the table arrives.
 */
#include "ui/LocalizationTextSetterBehaviour.h"

#include "platform/ui/Text.h"
#include "ui/LocalizationManager.h"

namespace vornak {

void LocalizationTextSetterBehaviour::Awake() {
    LocalizationManager* manager = LocalizationManager::Instance();
    if (!manager) return;
    // The event fires once, so a text that wakes after it must load directly or it would never be
    // filled.
    if (manager->LanguageIsLoad) {
        LoadText();
    } else {
        manager->OnLoadLanguage.Add<&LocalizationTextSetterBehaviour::LoadText>(this);
        subscribed = true;
    }
}

void LocalizationTextSetterBehaviour::OnDestroy() {
    if (!subscribed) return;
    subscribed = false;
    // The manager may already be gone while the scene closes; asking for it then yields nothing.
    if (LocalizationManager* manager = LocalizationManager::Instance())
        manager->OnLoadLanguage.Remove<&LocalizationTextSetterBehaviour::LoadText>(this);
}

void LocalizationTextSetterBehaviour::LoadText() {
    LocalizationManager* manager = LocalizationManager::Instance();
    if (!manager) return;
    engine::Text* text = GetComponent<engine::Text>();
    if (!text) return;
    // A manager without a font leaves the text's own in place, but a missing key still empties the
    // text.
    if (manager->Font) text->SetFont(manager->Font);
    text->SetText(manager->GetText(TextField));
}

}  // namespace vornak
