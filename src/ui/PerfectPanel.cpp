/*
 * The meter's progress is copied to the fill images and also decides, on each update, whether the
 * panel is open or closed. The fever manager's IsActivateable flag picks which of the two graphics
 * OnOpen shows and how strongly a near miss punches them. Fever starts by two paths:
 * ActivatePerfect, which first asks the manager whether it is ready, and the fever-on-start
 * button, which starts the fall first and makes no such check.
 */
#include "ui/PerfectPanel.h"

#include "ball/PerfectManager.h"
#include "core/DifficultyManager.h"
#include "core/VornakManager.h"
#include "platform/core/Transform.h"
#include "platform/panels/PanelManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/PerfectNotReadyPanel.h"
#include "ui/PerfectReadyPanel.h"
#include "ui/StartPanel.h"

namespace vornak {

using engine::PanelManager;
using engine::Vector3;

namespace {

constexpr float NEAR_MISS_PUNCH_SECONDS = 1.0f;
constexpr int NEAR_MISS_VIBRATO = 5;
constexpr float NEAR_MISS_ELASTICITY = 0.5f;

bool IsActivateable() {
    PerfectManager* pm = PerfectManager::Instance();
    return pm && pm->IsActivateable;
}

}  // namespace

void PerfectPanel::OnOpen() {
    const bool activateable = IsActivateable();
    if (engine::GameObject* g = ActivateablePerfect.Get()) g->SetActive(activateable);
    if (engine::GameObject* g = RegularPerfect.Get()) g->SetActive(!activateable);
}

void PerfectPanel::UpdatePerfect(float progress) {
    // Both references gate the whole update: if either is missing, the stored fill keeps its last
    // value and the panel is neither opened nor closed.
    if (!FillImage || !HitCountText) return;
    fillAmount = progress;
    fillAmountActivateable = progress;
    FillImage->SetFillAmount(progress);
    if (engine::Image* image = FillImageActivateable.Get()) image->SetFillAmount(progress);

    PerfectManager* pm = PerfectManager::Instance();
    VornakManager* vm = VornakManager::Instance();
    DifficultyManager* dm = DifficultyManager::Instance();
    // A fever performed as a powerup does not count as running here, so the meter may stay up
    // during it.
    const bool feverRunning = pm && pm->isPerformingPerfect && !pm->IsPerformingPowerup;
    // Progress 0.4 while alive and falling, with no fever, level completion or reward level, opens
    // the panel; progress 0 closes it whatever the rest says. A missing VornakManager also hides
    // it.
    const bool hide = progress <= 0.0f || feverRunning || (vm && vm->IsCompletingLevel) ||
                      (dm && dm->IsRewardLevel()) || !vm || vm->IsDead || !vm->StartedFalling;
    if (hide)
        Close();
    else
        Open();
}

void PerfectPanel::ShowButton() {
    PanelManager::Open<PerfectReadyPanel>();
}

void PerfectPanel::ActivatePerfect() {
    PerfectManager* pm = PerfectManager::Instance();
    // Checked before any panel changes, so a press while fever is not ready leaves the screen as
    // it was.
    if (!pm || !pm->IsReady()) return;
    PanelManager::Open<PerfectNotReadyPanel>();
    pm->PerformPerfect();
    PanelManager::Close<StartPanel>();
}

void PerfectPanel::ShowFeverOnStartButton() {
    if (engine::GameObject* g = FeverOnStart.Get()) g->SetActive(true);
}

void PerfectPanel::HideFeverOnStartButton() {
    if (engine::GameObject* g = FeverOnStart.Get()) g->SetActive(false);
}

void PerfectPanel::OnFeverOnStartClick() {
    if (VornakManager* vm = VornakManager::Instance()) vm->StartFalling();
    PanelManager::Open<PerfectNotReadyPanel>();
    if (PerfectManager* pm = PerfectManager::Instance()) pm->PerformPerfect();
    HideFeverOnStartButton();
}

void PerfectPanel::NearMiss() {
    const bool activateable = IsActivateable();
    engine::Transform* regular = RegularPerfect ? RegularPerfect->GetTransform() : nullptr;
    engine::Transform* button = ActivateablePerfect ? ActivateablePerfect->GetTransform() : nullptr;
    // An earlier punch on the same transform is ended first, so near misses less than a second
    // apart do not scale it twice at once.
    if (regular) engine::Tweens::Kill(regular, true);
    if (activateable && button) {
        engine::Tweens::Kill(button, true);
        engine::Tweens::PunchScale(button, Vector3(0.1f), NEAR_MISS_PUNCH_SECONDS, NEAR_MISS_VIBRATO,
                                   NEAR_MISS_ELASTICITY);
    }
    // The regular graphic is punched in either variant, by 0.1 when the button variant is in use
    // and by 1.2 otherwise.
    if (regular)
        engine::Tweens::PunchScale(regular, Vector3(activateable ? 0.1f : 1.2f), NEAR_MISS_PUNCH_SECONDS,
                                   NEAR_MISS_VIBRATO, NEAR_MISS_ELASTICITY);
}

void PerfectPanel::ShowText() {
    FadeText(1.0f);
}

void PerfectPanel::HideText() {
    FadeText(0.0f);
}

float PerfectPanel::PerfectTextAlpha() const {
    const engine::Text* text = PerfectText.Get();
    return text ? text->GetColor().a : 1.0f;
}

void PerfectPanel::FadeText(float alpha) {
    engine::Text* text = PerfectText.Get();
    if (!text) return;
    // A new fade replaces the one still running: the newer decides.
    engine::Tweens::Kill(text);
    // Interface time: the fade must finish while a charge holds the world still.
    engine::Tweens::Fade(text, alpha, TEXT_FADE_SECONDS).SetUnscaledTime();
}

}  // namespace vornak
