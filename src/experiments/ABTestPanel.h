#pragma once
// The testers' panel: the cohort in use, the ad pacing's counters, the SDK's cohort menu and
// the button that applies the cohort picked there without restarting the program.

#include <string>

#include "platform/core/Object.h"
#include "platform/ui/Text.h"
#include "ui/UIPanel.h"

namespace vornak {

class ABTestPanel : public UIPanel {
public:
    engine::Ref<engine::Text> CohortName;
    engine::Ref<engine::Text> AdImmunityText;
    engine::Ref<engine::Text> TimeUntilNextAdText;
    engine::Ref<engine::Text> DeathsUntilNextAdText;
    engine::Ref<engine::Text> WinsUntilNextAdText;
    engine::Ref<engine::Text> GamesUntilNextAdText;
    // The experiments applied now (a line of our own under the cohort).
    engine::Ref<engine::Text> ExperimentsText;

    void UpdateLayout();
    void OnCohortClick();
    void OnAppleNewCohortClick();
    static std::string GetReadableString(int amount);
    static std::string GetImmuneString();
    // What a counter line shows: -1 for an unused threshold, else what is left before it.
    static int LeftBefore(int threshold, int count);

    void OnOpen() override;
    void PanelUpdate() override;
};

}  // namespace vornak
