#pragma once
// The cohort experiments of the scene: the baseline, the experiments manager, one component
// per row of the cohort table (assets/experiments/cohorts.json) and the scene objects they
// switch (the extra cameras, the background plane).

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace vornak::scene {

struct GameSceneObjects;

inline constexpr const char* COHORTS_FILE = "experiments/cohorts.json";

// One row of the cohort table: an experiment class bound to a cohort name.
struct CohortRow {
    std::string Experiment;
    std::string Cohort;
};

// Every experiment class the table may name, in alphabetical order.
const std::vector<std::string>& ExperimentClassNames();

// The cohort names of the table, without repeats, in table order, followed by the ad-pacing
// cohorts and the cohorts the breaker and the tower test by name (for the cohort menu).
std::vector<std::string> KnownCohorts();

// Builds the baseline, the manager and the table's experiments into the scene (inside its
// build scope, after the run controller and the interface). A missing or damaged table gives
// a warning and the baseline alone; an empty file name means the baseline alone, quietly.
void BuildExperiments(engine::Scene& scene, GameSceneObjects& o, const std::string& file = COHORTS_FILE);
// The same from a table already read (null: the baseline alone); `file` names it in warnings.
void BuildExperimentsFrom(engine::Scene& scene, GameSceneObjects& o, const nlohmann::json* table,
                          const std::string& file);

}  // namespace vornak::scene
