#pragma once
// The screen over the tower between runs: the level number (in the skin's colour for a level
// not yet completed, and for a completed one once the finish is reached), the score texts, the
// progress bar and the buttons into the shop, the winning spree, the level map and the
// leaderboard. Which buttons and which of the two layouts (classic or new) show follows the run
// controller's switches, read again whenever the cohort changes and each time the panel has
// opened.

#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace vornak::engine {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace vornak::engine

namespace vornak {

class ABTestsManager;
class FillProgressSlider;
class GameManager;
class SkinColorSetterBehaviour;
class VornakManager;

class StartPanel : public UIPanel {
public:
    // Scene references.
    engine::Ref<SkinColorSetterBehaviour> LevelTextSkinSetter;
    engine::Ref<engine::Text> LevelCompleteText;
    engine::Ref<engine::Text> ScoreText;
    engine::Ref<engine::Text> BestScoreText;
    engine::Ref<engine::Text> NewScoreText;
    engine::Ref<engine::Text> NewBestScoreText;
    engine::Ref<engine::GameObject> OldShopButton;
    engine::Ref<engine::GameObject> NewShopButton;
    engine::Ref<engine::GameObject> OldUI;
    engine::Ref<engine::GameObject> NewUI;
    engine::Ref<engine::GameObject> OldWinningSpreeBtn;
    engine::Ref<engine::GameObject> NewWinningSpreeBtn;
    engine::Ref<engine::GameObject> MapBtn;
    engine::Ref<engine::GameObject> Map;
    engine::Ref<engine::GameObject> LevelText;
    engine::Ref<FillProgressSlider> OldProgressBar;
    engine::Ref<FillProgressSlider> NewProgressBar;
    // The panel's own drawing, hidden while the level map is up.
    engine::Ref<engine::CanvasGroup> PanelCanvas;

    static constexpr float LEVEL_PUNCH = 0.2f;
    static constexpr float LEVEL_PUNCH_DURATION = 0.6f;

    void OnInit() override;
    void OnOpen() override;
    void OnOpenEnd() override;
    void OnClose() override;
    void OnDestroy() override;

    void OnGameAwake();
    void OnFinishReached();
    // Lays the panel out from the run controller's switches. The cohort manager calls it once
    // every experiment of a cohort change has been applied.
    void OnCohortChange();

    void OnMapClick();
    void OnMapCloseClick();
    void ShowLevelCompleteText();
    void ShowLeaderboard();

private:
    void ShowButtons(const VornakManager& vm);
    void ApplyLevelTextRole(bool completed);
    void SetCanvasShown(bool shown);

    engine::Ref<VornakManager> runController;
    engine::Ref<ABTestsManager> cohorts;
    engine::Ref<GameManager> session;
};

}  // namespace vornak
