/*
 * Runs the classic end of a level: OnOpen fills the texts and passes the crystals to AddDiamonds,
 * PanelUpdate drains the countdown, and OnCloseClick moves the game to the next level. It opens in
 * the newer layout too, where its content is hidden and LevelPassedInfoPanel is opened on top.
 * AddDiamonds decides who banks the crystals: the spinning wheel, the newer layout's panel or this
 * one. The waiting count lives in DiamondsManager and is read afresh through
 * levelend::DiamondsToAdd.
 */
#include "ui/LevelPassedPanel.h"

#include "core/DiamondsManager.h"
#include "core/VornakManager.h"
#include "experiments/AdsManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/LevelEndTexts.h"
#include "ui/LevelPassedInfoPanel.h"
#include "ui/LevelProgressPanel.h"
#include "ui/LocalizationManager.h"
#include "ui/ScorePanel.h"
#include "ui/StartPanel.h"

#include "shop/SpinningWheelPanel.h"

namespace vornak {

namespace {

// Hands the crystals to the spinning wheel, which banks them when it has spun. False when the
// scene has no wheel to take them.
bool HandToSpinningWheel(int diamonds) {
    if (SpinningWheelPanel* wheel = engine::PanelManager::Get<SpinningWheelPanel>()) {
        wheel->SetDiamondsAndOpen(diamonds);
        return true;
    }
    return false;
}

// Without a run controller the classic layout applies.
bool NewEndLevelUI() {
    VornakManager* vm = VornakManager::Instance();
    return vm && vm->UseNewEndLevelUI;
}

}  // namespace

int LevelPassedPanel::DiamondsToAdd() const {
    return levelend::DiamondsToAdd();
}

void LevelPassedPanel::Awake() {
    // OnOpen reuses this buffer through assign and +=; a line longer than the reserve still fits,
    // at the cost of an allocation.
    levelLine.reserve(LEVEL_LINE_RESERVE);
    if (LocalizationManager* loc = LocalizationManager::Instance()) {
        loc->OnLoadLanguage.Add<&LevelPassedPanel::LoadText>(this);
        localization = loc;
    }
}

void LevelPassedPanel::OnDestroy() {
    if (LocalizationManager* loc = localization.Get())
        loc->OnLoadLanguage.Remove<&LevelPassedPanel::LoadText>(this);
}

// Only stores the captions and changes the fonts; the lines themselves are rebuilt in OnOpen. A
// key the table lacks replaces the built-in caption with an empty one.
void LevelPassedPanel::LoadText() {
    LocalizationManager* loc = localization.Get();
    if (!loc) return;
    bestText = loc->GetText(TextFieldBest);
    completedText = loc->GetText(TextFieldCompleted);
    levelText = loc->GetText(TextFieldLevel);
    for (const engine::Ref<engine::Text>* t : {&BestScoreText, &LevelText}) levelend::UseLocalisedFont(*t);
}

void LevelPassedPanel::OnOpen() {
    // Makes the close button work again after an earlier level left the flag set.
    startedClosing = false;
    const bool newUI = NewEndLevelUI();
    // Only the content is switched, not the panel itself, so the rest of this method runs for both
    // layouts.
    if (engine::GameObject* content = Content.Get()) content->SetActive(!newUI);
    if (newUI) engine::PanelManager::Open<LevelPassedInfoPanel>(this);
    engine::PanelManager::Close<LevelProgressPanel>();
    engine::PanelManager::Close<ScorePanel>();
    timerFill = 1.0f;
    levelend::SetFill(TimerImage, timerFill);
    levelend::Write(BestScoreText, levelend::BestScoreText(bestText));
    levelend::Write(ScoreText, levelend::ScoreText());
    // For level 4 with the default captions, LevelText gives "Level 4", and the two appends make
    // it "Level 4 COMPLETED".
    levelLine.assign(levelend::LevelText(levelText));
    levelLine += ' ';
    levelLine += completedText;
    levelend::Write(LevelText, levelLine);
    // Written before AddDiamonds, so the number shown does not depend on what banking does to the
    // count.
    levelend::Write(DiamondsText, std::to_string(DiamondsToAdd()));
    AddDiamonds();
}

void LevelPassedPanel::FadeDiamonds(float alpha) {
    for (engine::Graphic* g : {static_cast<engine::Graphic*>(DiamondsText.Get()),
                               static_cast<engine::Graphic*>(DiamondsImage.Get())}) {
        if (!g) continue;
        // An earlier fade may still be running on the same graphic; ending it first keeps two
        // fades from pulling the alpha in different directions.
        engine::Tweens::Kill(g);
        engine::Tweens::Fade(g, alpha, DIAMONDS_FADE_DURATION);
    }
}

// With no crystals it returns before the fade, the banking and the offer. Otherwise exactly one
// way is taken, tried in this order: the wheel, the newer layout, this panel.
void LevelPassedPanel::AddDiamonds() {
    const int diamonds = DiamondsToAdd();
    if (diamonds <= 0) return;
    FadeDiamonds(1.0f);
    if (SpinningWheel) {
        if (HandToSpinningWheel(diamonds)) return;
        engine::Log::Warning(
            "LevelPassedPanel: SpinningWheel is set but the scene has no spinning wheel panel; the "
            "crystals are banked here instead");
    }
    // The newer layout's diamonds panel banks the crystals and offers the doubling itself; the
    // hidden classic content must not bank them a second time.
    if (NewEndLevelUI()) return;
    if (DiamondsManager* dm = DiamondsManager::Instance()) dm->AddDiamonds();
    // Asked only after the crystals are banked: the offer adds a second helping and does not hold
    // back the first.
    if (levelend::RewardedVideoAvailable())
        if (engine::GameObject* button = DiamondX2Button.Get()) button->SetActive(true);
}

void LevelPassedPanel::OnClickDiamondX2Button() {
    // The answer may come after this panel has been destroyed, so the callback holds a reference
    // it can test instead of a bare this.
    engine::Ref<LevelPassedPanel> self(this);
    levelend::ShowRewardedVideo([self](bool complete) {
        if (LevelPassedPanel* p = self.Get()) p->OnRewardComplete(complete);
    });
}

void LevelPassedPanel::OnRewardComplete(bool complete) {
    // The offer is withdrawn whether or not the video was watched to the end, so it can be
    // answered once per opening.
    if (engine::GameObject* button = DiamondX2Button.Get()) button->SetActive(false);
    if (!complete) return;
    // AddDiamonds already banked the crystals once when the panel opened, so this second call does
    // the doubling. With 15 still waiting, the text then reads "30".
    if (DiamondsManager* dm = DiamondsManager::Instance()) dm->AddDiamonds();
    levelend::Write(DiamondsText, std::to_string(2 * DiamondsToAdd()));
}

void LevelPassedPanel::PanelUpdate() {
    engine::GameObject* button = DoubleDiamondsButton.Get();
    if (!button || !button->ActiveSelf()) return;
    if (timerFill > 0.0f) {
        // A quarter of the fill goes per second, so a full timer lasts 4 seconds and stands at
        // 0.75 after the first. The button is hidden one update after the fill has reached zero.
        timerFill -= 0.25f * engine::Time::deltaTime;
        levelend::SetFill(TimerImage, timerFill);
    } else {
        button->SetActive(false);
    }
}

void LevelPassedPanel::OnCloseClick() {
    // The flag is set on the last line and cleared by OnOpen, so a second press cannot skip a
    // level.
    if (startedClosing) return;
    Close();
    // Clears the waiting count, so DiamondsToAdd no longer reports this level's crystals once the
    // player has moved on.
    if (DiamondsManager* dm = DiamondsManager::Instance()) dm->DiamondsToAdd = 0;
    FadeDiamonds(0.0f);
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitialAfterWin();
    if (VornakManager* vm = VornakManager::Instance()) vm->GoToNextLevel();
    engine::PanelManager::Open<StartPanel>();
    startedClosing = true;
}

void LevelPassedPanel::OnClose() {
    // AddDiamonds only switches this button on, so an offer left unanswered would otherwise still
    // be showing at the next opening.
    if (engine::GameObject* button = DiamondX2Button.Get()) button->SetActive(false);
    engine::PanelManager::Open<LevelProgressPanel>();
    engine::PanelManager::Open<ScorePanel>();
}

}  // namespace vornak
