#pragma once
// The fever meter on screen: the filled image of the meter graphic (the button variant's or
// the automatic one's), the fever button, the fever-on-start button, the PERFECT caption that
// fades out when fever starts, and the near-miss punch.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace vornak::engine {
class Image;
class Text;
}  // namespace vornak::engine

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
    engine::Ref<engine::Image> FillImage;
    engine::Ref<engine::Image> FillImageActivateable;
    engine::Ref<engine::Text> PerfectText;
    // Must be present for the meter to be shown.
    engine::Ref<engine::Text> HitCountText;
    int HitCount = 0;

    // The meter last shown (not clamped: a meter past full reads above 1; the images show 1).
    float FillAmount() const { return fillAmount; }
    float FillAmountActivateable() const { return fillAmountActivateable; }
    // The caption's alpha (1 without a caption).
    float PerfectTextAlpha() const;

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
};

}  // namespace vornak
