#include "ui/NewUIFontBehaviour.h"

#include "core/VornakManager.h"
#include "experiments/ABTestsManager.h"

namespace vornak {

void NewUIFontBehaviour::Awake() {
    textToUpgrade = GetComponent<engine::Text>();
}

void NewUIFontBehaviour::OnEnable() {
    if (ABTestsManager* m = ABTestsManager::Find()) {
        cohorts = m;
        m->CohortChangeEnd.Add<&NewUIFontBehaviour::UpdateLayout>(this);
    }
}

void NewUIFontBehaviour::OnDisable() {
    if (ABTestsManager* m = cohorts.Get()) m->CohortChangeEnd.Remove<&NewUIFontBehaviour::UpdateLayout>(this);
    cohorts.Reset();
}

void NewUIFontBehaviour::Start() {
    // The experiments' end of change comes at the end of this frame; until then the text
    // shows the font of the switch as it stands.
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
