#pragma once
// The full-screen, see-through panel that turns presses on the screen into the game's input
// events: input start when a finger (or the mouse) goes down anywhere on it, input end when it
// comes up, and a tap when it comes up without a swipe. Positions are in inches of screen.
//
// The panel counts no pointers: every press and every release it receives raises its event, so
// a second finger starts a second hold. Subscribers treat every start and end alike.
//
// Two variants share the fields and events: the game's InputPanel, which the scene carries and
// every game component listens to, raises only start, end and tap; the framework's
// (framework::InputPanel, held by InputManager) also runs a per-frame update that reports the
// movement of the press and detects swipes.

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/input/PointerInput.h"
#include "ui/UIPanel.h"

namespace vornak {

// Callbacks take a position or a displacement, in inches of screen.
using InputEvent = engine::Event<engine::Vector2>;

class InputPanelBase : public UIPanel, public engine::IPointerReceiver {
public:
    // Swipe threshold, inches.
    static constexpr float SWIPE_DISTANCE = 0.1f;
    // Priority among the receivers of presses: the interface toolkit's elements sit above.
    static constexpr int POINTER_PRIORITY = 0;

    // The panel covers the screen for as long as the game runs, so it opens with the scene.
    InputPanelBase() { OpenAtStart = true; }

    InputEvent OnTap;
    InputEvent OnInputMovePosition;
    InputEvent OnInputMove;
    InputEvent OnInputStart;
    InputEvent OnInputEnd;
    engine::Event<> OnSwipeLeft;
    engine::Event<> OnSwipeRight;
    engine::Event<> OnSwipeUp;
    engine::Event<> OnSwipeDown;

    engine::Vector2 startingInputPosition{0.0f};
    engine::Vector2 previousInputPosition{0.0f};
    bool isInputActive = false;
    // The finger to follow; stays -1, so the first touch of the list is the one followed.
    int previousFingerId = -1;
    bool isSwipeDetected = false;
    // A dialog lies over the game (the shop over the start screen): a press beside it, where its
    // card does not reach or while it grows into place, is not a press on the field, or it would
    // begin the level under the dialog.
    bool Covered = false;

    // The position the panel reports, in inches: the mouse when no touch is active, else the
    // followed finger, else the first touch of the list.
    engine::Vector2 GetCurrentInputPosition() const;

    // Presses land on the panel while it is live, shown and not covered.
    bool HitTest(const engine::PointerEventData& data) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool registered = false;
};

// The game's variant: start, end and tap only.
class InputPanel : public InputPanelBase {};

namespace framework {

// The framework's variant: also move events and swipes, every frame while pressed.
class InputPanel final : public InputPanelBase {
public:
    void PanelUpdate() override;
};

}  // namespace framework

}  // namespace vornak
