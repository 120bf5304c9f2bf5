/*
 * Feeds one progress bar from two sources that meet in Fill: UpdateProgressBar passes on a ready
 * fraction, and FillFromLevelManager works one out from the stored progress. Whichever came last
 * is what the bar shows. The second source runs on the level manager's change event, which is
 * joined only while the panel is enabled.
 */
#include "ui/LevelProgressPanel.h"

#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "ui/FillProgressSlider.h"
#include "ui/StageProgressSlider.h"

namespace vornak {

namespace {

// Far more than any stored progress, so the level manager clamps back to the first level.
constexpr float RESET_PROGRESS = -1e10f;

}  // namespace

void LevelProgressPanel::Fill(float value) {
    if (progressSliderType == ProgressSliderType::Fill) {
        if (FillProgressSlider* bar = fillProgressSlider.Get()) bar->SetFill(value);
    } else if (StageProgressSlider* bar = stageProgressSlider.Get()) {
        bar->SetFill(value);
    }
}

void LevelProgressPanel::UpdateProgressBar(float progress) {
    Fill(progress);
}

void LevelProgressPanel::FillFromLevelManager() {
    LevelManager* lm = LevelManager::Instance();
    if (!lm) return;
    // A stored progress of 30 in a level that requires 120 fills the bar to 0.25.
    const float required = lm->CurrentLevelProgressRequirement().RequiredProgress;
    // An empty level table gives no height; show the start rather than a division by zero.
    Fill(required > 0.0f ? lm->GetCurrentProgress() / required : 0.0f);
}

void LevelProgressPanel::ResetLevel() {
    LevelManager* lm = LevelManager::Instance();
    if (!lm) return;
    lm->AddProgress(RESET_PROGRESS);
    lm->ResetProgressByLevel();
}

void LevelProgressPanel::GoToNextLevel() {
    // Set before the level changes, so whatever the change triggers already sees the flag.
    if (VornakManager* vm = VornakManager::Instance()) vm->HasJustDied = true;
    if (LevelManager* lm = LevelManager::Instance()) lm->GoToNextLevel();
}

void LevelProgressPanel::GoToPreviousLevel() {
    if (VornakManager* vm = VornakManager::Instance()) vm->HasJustDied = true;
    if (LevelManager* lm = LevelManager::Instance()) lm->GoToPreviousLevel();
}

void LevelProgressPanel::OnEnable() {
    UIPanel::OnEnable();
    if (LevelManager* lm = LevelManager::Instance()) {
        // Joining the event does not refill the bar; it keeps its old fill until the next change
        // or push.
        lm->OnProgressChange().Add<&LevelProgressPanel::FillFromLevelManager>(this);
        subscribed = true;
    }
}

void LevelProgressPanel::OnDisable() {
    UIPanel::OnDisable();
    // Set only when OnEnable found a manager, so nothing is removed that was never added; the
    // manager may also have gone since then.
    if (subscribed)
        if (LevelManager* lm = LevelManager::Instance())
            lm->OnProgressChange().Remove<&LevelProgressPanel::FillFromLevelManager>(this);
    subscribed = false;
}

}  // namespace vornak
