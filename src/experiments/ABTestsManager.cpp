#include "experiments/ABTestsManager.h"

#include "experiments/AB2Control.h"
#include "experiments/ABTest.h"
#include "experiments/AdsManager.h"
#include "platform/core/Scene.h"
#include "platform/sdk/PublisherSdk.h"

namespace vornak {

ABTestsManager* ABTestsManager::Find() {
    engine::Scene* scene = engine::Scene::Current();
    return scene ? scene->FindObjectOfType<ABTestsManager>() : nullptr;
}

const std::string& ABTestsManager::GetPlayerCohort() {
    return engine::PublisherSdk::GetPlayerCohort();
}

void ABTestsManager::NotifyCohortChange() {
    CohortChangeStart.Invoke();
    if (AdsManager* ads = AdsManager::Instance()) ads->SetupABTests();
    CohortChange.Invoke();
    CohortChangeEnd.Invoke();
}

std::vector<std::string> ABTestsManager::AppliedExperiments() const {
    std::vector<std::string> names;
    engine::Scene* scene = GetScene();
    if (!scene) return names;
    if (scene->FindObjectOfType<AB2Control>()) names.emplace_back("AB2Control");
    std::vector<ABTest*> tests;
    scene->FindObjectsOfType<ABTest>(tests, true);
    for (const ABTest* t : tests)
        if (t->isABTest) names.emplace_back(t->ExperimentName());
    return names;
}

std::string ABTestsManager::AppliedExperimentsText() const {
    std::string out;
    for (const std::string& n : AppliedExperiments()) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

void ABTestsManager::Start() {
    // A player in an ad cohort is paced as that cohort from launch, not only after a tester's
    // change: the baseline set its pacing when it was created, and the cohort's row replaces
    // it before any experiment applies (experiments that set pacing apply after this).
    if (AdsManager* ads = AdsManager::Instance(); ads && AdsManager::HasCohortPacing(GetPlayerCohort()))
        ads->SetupABTests();
    StartCoroutine(RaiseEndOfFirstFrame());
}

engine::Routine ABTestsManager::RaiseEndOfFirstFrame() {
    // Every experiment applies itself in its first update, which is this frame for all of them.
    co_await engine::EndOfFrame();
    raisedFirstEnd = true;
    CohortChangeEnd.Invoke();
}

}  // namespace vornak
