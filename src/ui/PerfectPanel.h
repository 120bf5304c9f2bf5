#pragma once
// The fever meter on screen: the fill of the meter graphic (the button variant's or the
// automatic one's), the fever button, the fever-on-start button and the near-miss punch.
// The fill amounts and the text's alpha are kept here; drawing them joins with the interface
// toolkit.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/tween/TweenHandle.h"
#include "ui/UIPanel.h"

namespace vornak {

class PerfectPanel : public UIPanel {
public:
    static constexpr float TEXT_FADE_SECONDS = 0.2f;

    // Scene references.
    // The meter graphics of the button variant and of the automatic variant.
    engine::Ref<engine::GameObject> ActivateablePerfect;
    engine::Ref<engine::GameObject> RegularPerfect;
    engine::Ref<engine::GameObject> FeverOnStart;
    // The images whose fill shows the meter; without FillImage the meter is not shown.
    engine::Ref<engine::GameObject> FillImage;
    engine::Ref<engine::GameObject> FillImageActivateable;
    engine::Ref<engine::GameObject> PerfectText;
    // Must be present for the meter to be shown.
    engine::Ref<engine::GameObject> HitCountText;
    int HitCount = 0;

    // What the graphics show.
    float FillAmount() const { return fillAmount; }
    float FillAmountActivateable() const { return fillAmountActivateable; }
    float PerfectTextAlpha() const { return perfectTextAlpha; }

    void UpdatePerfect(float progress);
    void ShowButton();
    void ActivatePerfect();
    void ShowFeverOnStartButton();
    void HideFeverOnStartButton();
    void OnFeverOnStartClick();
    void NearMiss();
    void ShowText();
    void HideText();

    void OnOpen() override;

private:
    void FadeText(float alpha);

    float fillAmount = 0.0f;
    float fillAmountActivateable = 0.0f;
    float perfectTextAlpha = 1.0f;
};

}  // namespace vornak
