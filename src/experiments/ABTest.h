#pragma once
// The base of every experiment: a component bound to one cohort name. When the player's cohort
// is that name the experiment applies its settings; otherwise it leaves everything alone. It
// switches itself off at the start of a cohort change and on again at the change itself, so a
// tester's new cohort takes over from the old one without a restart of the program.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak {

class ABTestsManager;

class ABTest : public engine::Behaviour {
public:
    // The cohort this experiment belongs to (scene data).
    std::string CohortName;
    // True while the experiment is applied.
    bool isABTest = false;

    virtual void ApplyABTest() {}
    virtual void DisableABTest() {}
    // The class name, for the run summaries and the debug panel.
    virtual const char* ExperimentName() const { return "ABTest"; }

    bool ShouldApplyCohort() const;
    void TryToApplyABTest();
    void OnCohortChangeStart();
    void TryToTurnOffABTest();
    void OnCohortChange();
    void TryToTurnOnABTest();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::Ref<ABTestsManager> manager;
};

}  // namespace vornak
