// A button with ButtonVibrateBehaviour ticks on every click, through the haptic manager.

#include "platform/haptics/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/UITestSupport.h"
#include "presentation/ButtonVibrateBehaviour.h"
#include "presentation/HapticManager.h"

namespace vornak::engine::enginetest {
namespace {

// Injected touches drive a real button and the haptic recorder is read afterwards, so the whole
// chain from touch to haptic is exercised.
class ButtonVibrateTest : public UIHarness {
protected:
    void SetUp() override {
        UIHarness::SetUp();
        // The recorder is static and not part of the scene, so impacts from an earlier test would
        // otherwise be counted here.
        Haptics::ClearRecorded();
        image = MakeImage("Button", nullptr, {0.5f, 0.5f}, {300, 120});
        button = image->GetGameObject()->AddComponent<Button>();
        // The behaviour is added after the Button on the same object and must find it by itself;
        // the first test checks that link.
        vibrate = image->GetGameObject()->AddComponent<ButtonVibrateBehaviour>();
        StepFrames(1);
    }
    void Tap() {
        const int id = Input::InjectTouchDown({270, 480});
        // Press and release get a frame each, so that the UI handles them one after the other.
        StepFrames(1);
        Input::InjectTouchUp(id);
        StepFrames(1);
    }
    Image* image = nullptr;
    Button* button = nullptr;
    ButtonVibrateBehaviour* vibrate = nullptr;
};

TEST_F(ButtonVibrateTest, EveryClickSendsAMediumImpactUnlessMuted) {
    EXPECT_EQ(vibrate->button.Get(), button);
    Tap();
    Tap();
    ASSERT_EQ(Haptics::RecordedCount(), 2u);
    EXPECT_EQ(Haptics::Recorded().back().Pattern, HapticPattern::MediumImpact);
    HapticManager::Instance()->Mute();
    Tap();
    EXPECT_EQ(Haptics::RecordedCount(), 2u);
    // A press that does not click (not interactable) sends nothing either.
    HapticManager::Instance()->UnMute();
    button->SetInteractable(false);
    Tap();
    EXPECT_EQ(Haptics::RecordedCount(), 2u);
}

TEST_F(ButtonVibrateTest, RemovedBehaviourStopsListening) {
    Scene::DestroyImmediate(vibrate);
    Tap();
    EXPECT_EQ(Haptics::RecordedCount(), 0u);
    // Counting the listeners as well shows that the handler was taken off the button, not just
    // silenced.
    EXPECT_EQ(button->OnClick.Count(), 0u);
}

}  // namespace
}  // namespace vornak::engine::enginetest
