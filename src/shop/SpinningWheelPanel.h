#pragma once
// The spinning wheel multiplies the crystals of a level. The level-passed panel hands them over
// and opens it; one spin is offered (the first of the player's life free, every later one for a
// rewarded video). The wheel stops on a random sector, the multiplied amount is banked at once
// and then counted up on screen, and the wheel closes itself. Closed without a spin, it banks the
// plain amount.
//
// Each opening banks exactly once: taps on Spin are ignored once a video is asked for or a spin
// has begun, Close hides for the spin and the count-up, and a wheel closed mid-spin all the same
// banks the multiplied amount then.

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/tween/TweenHandle.h"
#include "ui/UIPanel.h"

namespace vornak::engine {
class GameObject;
class Text;
class Transform;
}  // namespace vornak::engine

namespace vornak {

class SpineInfoBehaviour;

class SpinningWheelPanel : public UIPanel {
public:
    static constexpr const char* SPIN_NUMBER = "SpinNumber";
    static constexpr float SPIN_DURATION = 3.3f;
    static constexpr float ARROW_SCALE = 2.5f;
    static constexpr float ARROW_DURATION = 0.75f;

    std::vector<engine::Ref<SpineInfoBehaviour>> AllSpineItems;
    engine::Ref<engine::Transform> Wheel;
    engine::Ref<engine::GameObject> SpineButton;
    engine::Ref<engine::Transform> ArrowImage;
    engine::Ref<engine::Text> CrystalText;
    engine::Ref<engine::GameObject> CloseButton;
    engine::Ref<engine::GameObject> MovieImage;

    int CurrentDiamonds = 0;
    int NewDiamonds = 0;
    bool addOnClose = true;

    void OnInit() override;
    void OnOpen() override;
    void OnClose() override;

    void SetDiamondsAndOpen(int diamonds);
    // The spin button.
    void Spine();
    void OnRVComplete(bool result);
    void MakeSpin(float angle);

    // A video asked for and not yet answered.
    bool IsWaitingForVideo() const { return waitingForVideo; }
    // Spun in this opening (the wheel may still be turning or counting).
    bool HasSpun() const { return spun; }
    // The multiplied amount is in the store.
    bool HasBanked() const { return banked; }
    // The sector the spin chose (null before a spin).
    SpineInfoBehaviour* ChosenSector() const;
    // Spins ever made, from the store.
    static int SpinNumber();

private:
    void OnSpinEnd();
    void Bank();
    void ShowAmount(int amount);
    void ShowClose(bool shown);
    engine::Routine CountUp();

    engine::Ref<SpineInfoBehaviour> chosen;
    engine::TweenHandle spinTween;
    bool waitingForVideo = false;
    bool spun = false;
    bool banked = false;
};

}  // namespace vornak
