#include "ui/NewUIFontBehaviour.h"

#include "core/VornakManager.h"

namespace vornak {

void NewUIFontBehaviour::Awake() {
    textToUpgrade = GetComponent<engine::Text>();
}

void NewUIFontBehaviour::Start() {
    // The cohort manager lays the interface out again at the end of every cohort change; it is
    // not part of the game yet, so the layout follows the switch as it stands at the first update.
    UpdateLayout();
}

void NewUIFontBehaviour::UpdateLayout() {
    engine::Text* text = textToUpgrade.Get();
    if (!text) return;
    VornakManager* run = VornakManager::Instance();
    const bool useNewUI = run && run->UseNewUI;
    text->SetFont(useNewUI ? NewFont : OldFont);
}

}  // namespace vornak
