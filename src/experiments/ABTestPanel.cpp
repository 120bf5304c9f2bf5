/*
 * Shows the cohort, the applied experiments and the ad counters, and lets a tester apply a newly
 * picked cohort. UpdateLayout fills the cohort lines on opening and after a change, while
 * PanelUpdate refreshes the ad lines from AdsManager. Counter values pass through LeftBefore and
 * then GetReadableString, which share -1 as the mark for "not used".
 */
#include "experiments/ABTestPanel.h"

#include "core/GameManager.h"
#include "experiments/ABTestsManager.h"
#include "experiments/AdsManager.h"
#include "platform/sdk/PublisherSdk.h"

namespace vornak {

namespace {

void Write(const engine::Ref<engine::Text>& field, const std::string& text) {
    // Skips equal text, so repeated PanelUpdate calls set a field only when its value has changed.
    if (engine::Text* t = field.Get(); t && t->GetText() != text) t->SetText(text);
}

}  // namespace

void ABTestPanel::UpdateLayout() {
    const std::string& cohort = ABTestsManager::GetPlayerCohort();
    Write(CohortName, cohort.empty() ? std::string("Change Cohort") : cohort);
    if (ABTestsManager* manager = ABTestsManager::Instance()) {
        const std::string applied = manager->AppliedExperimentsText();
        Write(ExperimentsText, applied.empty() ? std::string("No experiment") : applied);
    }
}

void ABTestPanel::OnCohortClick() {
    engine::PublisherSdk::ShowCohortDebugMenu();
}

void ABTestPanel::OnAppleNewCohortClick() {
    // The manager sets the new cohort's ad pacing between switching the old experiments off
    // and the new ones on.
    if (ABTestsManager* manager = ABTestsManager::Instance()) manager->NotifyCohortChange();
    // Must follow the notification, so that the experiments line lists those of the new cohort.
    UpdateLayout();
    if (GameManager* session = GameManager::Instance()) session->RestartGame(0.0f);
}

std::string ABTestPanel::GetReadableString(int amount) {
    if (amount == 0) return "Ready";
    if (amount == -1) return "N/A";
    return std::to_string(amount);
}

std::string ABTestPanel::GetImmuneString() {
    AdsManager* ads = AdsManager::Instance();
    return ads && ads->adImmunity ? " (Immune)" : "";
}

int ABTestPanel::LeftBefore(int threshold, int count) {
    // Without this check, -1 would reach the formula below and give -2, which GetReadableString
    // prints as a number instead of "N/A".
    if (threshold == -1) return -1;
    // A threshold of 0 never comes from a configuration; shown as nothing left to count.
    if (threshold == 0) return 0;
    // The remainder makes the countdown repeat. With a threshold of 3, counts 0, 1, 2 and 3 give
    // 2, 1, 0 and 2, and the 0 is shown as "Ready".
    return threshold - (count % threshold) - 1;
}

void ABTestPanel::OnOpen() {
    UpdateLayout();
}

void ABTestPanel::PanelUpdate() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    Write(AdImmunityText, std::string("Ad Immunity: ") + (ads->adImmunity ? "True" : "False"));
    Write(TimeUntilNextAdText, "Time Left: " + GetReadableString(ads->GetTimeUntilNextAd()));
    const std::string immune = GetImmuneString();
    Write(WinsUntilNextAdText,
          "Wins Left: " + GetReadableString(LeftBefore(ads->numberOfWinsBeforeInterstitial, ads->winsCount)) +
              immune);
    Write(DeathsUntilNextAdText,
          "Deaths Left: " +
              GetReadableString(LeftBefore(ads->numberOfDeathsBeforeInterstitial, ads->deathsCount)) +
              immune);
    Write(GamesUntilNextAdText,
          "Games Left: " +
              GetReadableString(LeftBefore(ads->numberOfGamesBeforeInterstitial, ads->gamesCount)) + immune);
}

}  // namespace vornak
