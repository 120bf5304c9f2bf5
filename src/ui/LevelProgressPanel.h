#pragma once
// The bar at the top of the play screen: how far the ball has come through the current level.
// The ball's progress tracker pushes the live progress during a run; between runs the bar is
// refilled from the stored progress. Also the three development actions on the level.

#include <cstdint>

#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace vornak {

class StageProgressSlider;
class FillProgressSlider;

enum class ProgressSliderType : int32_t { Stage = 0, Fill = 1 };

class LevelProgressPanel : public UIPanel {
public:
    // Scene settings: which bar receives the fill, and the two bars.
    ProgressSliderType progressSliderType = ProgressSliderType::Fill;
    engine::Ref<StageProgressSlider> stageProgressSlider;
    engine::Ref<FillProgressSlider> fillProgressSlider;

    // Hands the value to the bar of progressSliderType; the other bar keeps what it showed.
    void Fill(float value);
    // The ball's progress tracker, whenever the fraction descended grows.
    void UpdateProgressBar(float progress);
    // The stored progress of the current level as a fraction of its height.
    void FillFromLevelManager();

    // Development actions.
    void ResetLevel();
    void GoToNextLevel();
    void GoToPreviousLevel();

    // Nothing is needed at creation (the package sets the panel up when it first reaches it).
    void Awake() override {}
    void OnEnable() override;
    void OnDisable() override;

private:
    bool subscribed = false;
};

}  // namespace vornak
