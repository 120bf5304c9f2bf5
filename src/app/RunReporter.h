#pragma once
// Prints what a run does, one line per event ("frame N: ..."), and counts it. The sim mode, the
// play mode's recordings and the replays share it, so a replay prints what its run printed.

#include <string>
#include <vector>

#include "app/SimRun.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace vornak::app {

// Resident memory of the process in MB (0 where /proc is not there).
double ResidentMb();

class RunReporter : public engine::Behaviour {
public:
    SimStats* Stats = nullptr;
    bool Print = true;
    // Every line also goes here when set.
    std::vector<std::string>* Lines = nullptr;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Line(const std::string& s) const;
    void Started();
    void Died(engine::Vector3 at);
    void Revived();
    void Finished();
    // The cohort and its experiments: the run's first line, and again after a cohort change.
    void Cohort();
    void OnCohortChangeEnd();
    bool deadBefore = false;
    bool cohortShown = false;
    bool launchEndSeen = false;
};

}  // namespace vornak::app
