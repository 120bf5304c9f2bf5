#pragma once
// Raises the three cohort-change events. Experiments switch themselves off on
// CohortChangeStart and on again on CohortChange; the components that lay themselves out from
// the feature switches listen to CohortChangeEnd. At launch CohortChangeEnd is raised once, at
// the end of the first frame, after every experiment has applied itself in its first update.

#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace vornak {

class ABTestsManager : public Singleton<ABTestsManager> {
public:
    static constexpr const char* TypeName = "ABTestsManager";

    engine::Event<> CohortChange;
    engine::Event<> CohortChangeStart;
    engine::Event<> CohortChangeEnd;

    // The manager of the current scene, if there is one; never makes one. The listeners of
    // CohortChangeEnd use it: a scene without experiments keeps its switches as they are.
    static ABTestsManager* Find();

    // The publisher SDK's cohort; never cached.
    static const std::string& GetPlayerCohort();

    // A tester picked another cohort: every applied experiment is switched off, the new
    // cohort's ad pacing is set, the matching experiments are switched on, and the listeners
    // refresh. The pacing goes between the two halves so that an ad experiment switching off
    // cannot overwrite the pacing of the cohort that replaces it.
    void NotifyCohortChange();

    // What is applied now: "AB2Control" when the baseline is in the scene, then every
    // experiment that is on, in the order of the scene.
    std::vector<std::string> AppliedExperiments() const;
    // The same as one line: "AB2Control, CounterUIABTest".
    std::string AppliedExperimentsText() const;

    // The launch's end of change has been raised.
    bool HasRaisedFirstEnd() const { return raisedFirstEnd; }

    void Start() override;

private:
    engine::Routine RaiseEndOfFirstFrame();
    bool raisedFirstEnd = false;
};

}  // namespace vornak
