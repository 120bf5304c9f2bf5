/*
 * Applies a derived experiment while CohortName equals the player's cohort. The isABTest flag
 * records this, so TryToTurnOffABTest calls DisableABTest only after an application. Start makes
 * the first decision; later ones arrive through the manager's two events.
 */
#include "experiments/ABTest.h"

#include "experiments/ABTestsManager.h"

namespace vornak {

bool ABTest::ShouldApplyCohort() const {
    // Asked every time: the tester's menu may have changed the cohort since the last look.
    return CohortName == ABTestsManager::GetPlayerCohort();
}

void ABTest::TryToApplyABTest() {
    TryToTurnOffABTest();
    if (ShouldApplyCohort()) {
        isABTest = true;
        ApplyABTest();
    }
}

void ABTest::OnCohortChangeStart() {
    TryToTurnOffABTest();
}

void ABTest::TryToTurnOffABTest() {
    if (!isABTest) return;
    isABTest = false;
    DisableABTest();
}

void ABTest::OnCohortChange() {
    TryToTurnOnABTest();
}

// Does not switch off first, unlike TryToApplyABTest, so it relies on CohortChangeStart coming
// before CohortChange.
void ABTest::TryToTurnOnABTest() {
    if (!ShouldApplyCohort()) return;
    isABTest = true;
    ApplyABTest();
}

void ABTest::OnEnable() {
    if (ABTestsManager* m = ABTestsManager::Instance()) {
        manager = m;
        m->CohortChangeStart.Add<&ABTest::OnCohortChangeStart>(this);
        m->CohortChange.Add<&ABTest::OnCohortChange>(this);
    }
}

void ABTest::OnDisable() {
    // Uses the manager kept by OnEnable, so the handlers leave the same object they joined.
    if (ABTestsManager* m = manager.Get()) {
        m->CohortChangeStart.Remove<&ABTest::OnCohortChangeStart>(this);
        m->CohortChange.Remove<&ABTest::OnCohortChange>(this);
    }
    manager.Reset();
}

void ABTest::Start() {
    TryToApplyABTest();
}

}  // namespace vornak
