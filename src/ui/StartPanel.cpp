/*
 * Runs the start screen: it picks one of two layouts from the run controller's switches and hands
 * that layout's texts and bar to the score and level panels. OnInit subscribes to the managers it
 * finds and keeps a reference to each, which OnDestroy needs to unsubscribe. OnCohortChange does
 * the layout and is run at init, after a cohort change and once the panel has opened. The map
 * handlers hide and restore the panel through its canvas, pausing the game in between.
 */
#include "ui/StartPanel.h"

#include "core/GameManager.h"
#include "core/VornakManager.h"
#include "experiments/ABTestsManager.h"
#include "experiments/AdsManager.h"
#include "experiments/LeaderboardManager.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "skins/SkinColorSetterBehaviour.h"
#include "skins/SkinsManager.h"
#include "ui/FillProgressSlider.h"
#include "ui/LevelProgressPanel.h"
#include "ui/ScorePanel.h"

namespace vornak {

namespace {

// An unset reference is skipped, so a scene can leave out a button or a layout part.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

// For a reference to a component: the object that owns it is switched, not just the component.
template <typename C>
void ShowObjectOf(const engine::Ref<C>& component, bool shown) {
    if (C* c = component.Get()) c->GetGameObject()->SetActive(shown);
}

}  // namespace

void StartPanel::OnInit() {
    if (VornakManager* vm = VornakManager::Instance()) {
        // Kept so that OnDestroy unsubscribes from this same object instead of asking for an
        // instance while the scene closes.
        runController = vm;
        vm->OnFinishReached.Add<&StartPanel::OnFinishReached>(this);
    }
    if (GameManager* gm = GameManager::Instance()) {
        session = gm;
        gm->OnGameAwake.Add<&StartPanel::OnGameAwake>(this);
    }
    // Laid out again when the experiments have applied themselves (the end of the first frame)
    // and after every cohort change; until then from the switches as they stand.
    if (ABTestsManager* m = ABTestsManager::Find()) {
        cohorts = m;
        m->CohortChangeEnd.Add<&StartPanel::OnCohortChange>(this);
    }
    OnCohortChange();
}

void StartPanel::OnDestroy() {
    // Either manager may already be gone when the scene closes.
    if (VornakManager* vm = runController.Get())
        vm->OnFinishReached.Remove<&StartPanel::OnFinishReached>(this);
    if (GameManager* gm = session.Get()) gm->OnGameAwake.Remove<&StartPanel::OnGameAwake>(this);
    if (ABTestsManager* m = cohorts.Get()) m->CohortChangeEnd.Remove<&StartPanel::OnCohortChange>(this);
    runController.Reset();
    cohorts.Reset();
    session.Reset();
}

void StartPanel::ApplyLevelTextRole(bool completed) {
    SkinColorSetterBehaviour* setter = LevelTextSkinSetter.Get();
    if (!setter) return;
    setter->GraphicCT = completed ? SkinColorType::Completed : SkinColorType::NotCompleted;
    // The skin is the one already active; it is applied again because the role changed. Without a
    // skins manager only the role is set.
    if (SkinsManager* skins = SkinsManager::Instance()) setter->ChangeSkin(skins->ActiveSkin());
}

// Takes back the completed colour that OnFinishReached gave the level text and brings the level
// bar up to date.
void StartPanel::OnGameAwake() {
    ApplyLevelTextRole(false);
    if (LevelProgressPanel* progress = Find<LevelProgressPanel>()) progress->FillFromLevelManager();
}

void StartPanel::OnFinishReached() {
    ApplyLevelTextRole(true);
    SkinColorSetterBehaviour* setter = LevelTextSkinSetter.Get();
    if (!setter) return;
    engine::Transform* text = setter->GetTransform();
    // A punch still running is finished first, so the text comes back to its own scale.
    engine::Tweens::Complete(text);
    engine::Tweens::PunchScale(text, engine::Vector3(LEVEL_PUNCH), LEVEL_PUNCH_DURATION, 10, 1.0f);
}

// Both winning spree buttons follow the same switch, while the two shop buttons are opposites, so
// only one of those is switched on at a time.
void StartPanel::ShowButtons(const VornakManager& vm) {
    Show(OldWinningSpreeBtn, vm.UseWinningSpree);
    Show(NewWinningSpreeBtn, vm.UseWinningSpree);
    Show(MapBtn, vm.UseMap);
    Show(OldShopButton, !vm.UseNewShopButton);
    Show(NewShopButton, vm.UseNewShopButton);
}

void StartPanel::OnCohortChange() {
    VornakManager* vm = VornakManager::Instance();
    // Without a run controller there are no switches to read, and the layout stays as it is.
    if (!vm) return;
    ShowButtons(*vm);

    // One value drives both halves below, so the parts of one layout are on exactly when those of
    // the other are off.
    const bool newUI = vm->UseNewUI;
    Show(NewUI, newUI);
    ShowObjectOf(NewScoreText, newUI);
    ShowObjectOf(NewBestScoreText, newUI);
    ShowObjectOf(NewProgressBar, newUI);
    Show(OldUI, !newUI);
    ShowObjectOf(ScoreText, !newUI);
    ShowObjectOf(BestScoreText, !newUI);
    ShowObjectOf(OldProgressBar, !newUI);
    Show(LevelText, !newUI);

    if (LevelProgressPanel* progress = Find<LevelProgressPanel>()) {
        // The bar is exchanged before the fill, so that the fill works with the bar of the layout
        // now shown.
        progress->fillProgressSlider = newUI ? NewProgressBar : OldProgressBar;
        progress->FillFromLevelManager();
    }
    if (ScorePanel* score = Find<ScorePanel>()) {
        score->ScoreText = newUI ? NewScoreText : ScoreText;
        score->BestScoreText = newUI ? NewBestScoreText : BestScoreText;
        // The counters just handed over show what the panel shows now, not what they held
        // when their layout was last in use.
        score->SetScore(score->Score());
        score->SetBestScore(score->BestScore());
    }
}

void StartPanel::OnOpen() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowCrossPromo();
}

void StartPanel::OnOpenEnd() {
    if (VornakManager* vm = VornakManager::Instance()) ShowButtons(*vm);
    OnCohortChange();
}

void StartPanel::OnClose() {
    if (AdsManager* ads = AdsManager::Instance()) ads->HideCrossPromo();
}

// The panel is hidden through its canvas and stays open, so its OnClose does not run; that is why
// the map handlers switch the cross promotion themselves. Raycasts go off too, because a canvas at
// alpha 0 can still catch taps meant for the map.
void StartPanel::SetCanvasShown(bool shown) {
    engine::CanvasGroup* canvas = PanelCanvas.Get();
    if (!canvas) return;
    canvas->Alpha = shown ? 1.0f : 0.0f;
    canvas->BlocksRaycasts = shown;
    canvas->Interactable = shown;
}

// Each step here has its counterpart in OnMapCloseClick; a step added to one needs its reverse in
// the other, or the game stays paused or a panel stays closed after the map.
void StartPanel::OnMapClick() {
    SetCanvasShown(false);
    if (AdsManager* ads = AdsManager::Instance()) ads->HideCrossPromo();
    Show(Map, true);
    if (GameManager* gm = GameManager::Instance()) gm->PauseGame();
    engine::PanelManager::Close<LevelProgressPanel>();
    engine::PanelManager::Close<ScorePanel>();
}

void StartPanel::OnMapCloseClick() {
    if (GameManager* gm = GameManager::Instance()) gm->ResumeGame();
    SetCanvasShown(true);
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowCrossPromo();
    Show(Map, false);
    engine::PanelManager::Open<LevelProgressPanel>();
    engine::PanelManager::Open<ScorePanel>();
}

void StartPanel::ShowLevelCompleteText() {
    if (engine::Text* text = LevelCompleteText.Get()) text->SetEnabled(true);
}

void StartPanel::ShowLeaderboard() {
    if (LeaderboardManager* leaderboard = LeaderboardManager::Instance()) leaderboard->ShowLeaderboard();
}

}  // namespace vornak
