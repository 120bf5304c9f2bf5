#pragma once
// A screen of the interface. The package (PanelManager) finds panels by type, opens and closes
// them and calls the six hooks in a fixed order:
//   OnInit once, before anything else reaches the panel;
//   Open:  OnOpen, (opening animation), OnOpenEnd;
//   Close: OnClose, (closing animation), OnCloseEnd;
//   PanelUpdate every frame while the panel is opening or open.
// A panel keeps its scene object active while closed, so its subscriptions and timers survive
// between showings.
//
// What is drawn and what takes presses follows the state. A panel on an interface object (one
// with a RectTransform, or under a canvas) drives a CanvasGroup on its own object, taking the
// one already there or adding one: closed, it is see-through (alpha 0, so the canvas skips it
// whole), lets presses through and its controls do nothing; open, it is shown and live. While
// it animates, the animation sets the alpha; presses land on it while it heads open (opening,
// or closing with an open queued) and pass through it while it heads closed. A panel on a
// plain object (the game's full-screen input panel) has no group and is left as it is.
//
// The opening and closing animations are the panel's own settings (Animation, on real time, so
// a paused game still shows its panels moving). With None they complete at once, and a
// subclass may still override PlayOpenAnimation / PlayCloseAnimation and call FinishOpening /
// FinishClosing when it is done. Requests that arrive while a subclass's animation runs are
// queued through the waiting states. A request that turns a running built-in animation around
// ends that animation where it stands (its end hook runs) and plays the other way from the
// alpha and scale reached, over the share of the duration left, so a quick open-and-close
// never jumps.
//
// A drag gesture can block a panel (IEventBlocker): while any capturer holds it, its controls
// are not interactable, so a press on it does not click; it still reports pointer down and up.

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/panels/PanelState.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/IEventBlocker.h"

namespace vornak::engine {

class PanelManager;

enum class PanelAnimation : int32_t {
    None = 0,
    Fade = 1,
    Scale = 2,
    FadeAndScale = 3,
};

class Panel : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IEventBlocker {
public:
    Panel();
    ~Panel() override;

    // Scene settings.
    // Opened by the package when the scene starts.
    bool OpenAtStart = false;
    // Shown by navigation bars and tab buttons.
    std::string Title;
    // How the panel comes and goes.
    PanelAnimation Animation = PanelAnimation::None;
    // Seconds of real time from closed to open (and back).
    float AnimationDuration = 0.2f;
    // The share of its own scale a scaling panel grows from and shrinks to.
    float AnimationScaleFrom = 0.8f;
    Ease AnimationEase = Ease::OutQuad;

    // Raised when opening begins (after OnOpen) and when closing begins (after OnClose).
    Event<> OnPanelOpen;
    Event<> OnPanelClose;
    // A pointer went down or came up on the panel's object (or on one below it that does not
    // take the notification itself).
    Event<PointerEventData&> OnPointerDownEvent;
    Event<PointerEventData&> OnPointerUpEvent;

    PanelState State() const { return state; }
    bool IsInitialized() const { return initialized; }
    // Opened, opening, or waiting to open: what a tab shows as "on".
    bool IsOpenOrOpening() const;
    bool IsOpened() const { return state == PanelState::Opened; }
    bool IsClosed() const { return state == PanelState::Closed; }
    bool IsClosing() const { return state == PanelState::Closing; }
    bool IsWaitingToClose() const { return state == PanelState::WaitingToClose; }
    // What should be drawn: anything but fully closed.
    bool IsVisible() const { return state != PanelState::Closed; }
    // The built-in animation is running.
    bool IsAnimating() const { return animation.IsActive(); }
    // How far open the panel is shown: 0 closed, 1 open, between while it animates.
    float OpenAmount() const { return openAmount; }

    // The group the panel drives (null on a plain object).
    CanvasGroup* Group() const { return group.Get(); }

    // The panel this one was last opened from (null when opened from nowhere in particular).
    Panel* PreviousPanel() const { return previous.Get(); }

    // Calls that do not fit the current state do nothing.
    void Open(Panel* openedFrom = nullptr);
    void Close();
    void Toggle();

    // Runs OnInit if it has not run yet. The package calls it before the first open, close or
    // lookup reaches the panel, so a subclass that skips the base's Awake is still set up.
    void Initialize();

    // The panel that the object belongs to: on the object or its nearest parent.
    static Panel* Of(const GameObject* go);

    // Hooks, each optional.
    virtual void OnInit() {}
    virtual void OnOpen() {}
    virtual void OnOpenEnd() {}
    virtual void OnClose() {}
    virtual void OnCloseEnd() {}
    virtual void PanelUpdate() {}

    // From the event system.
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    // A gesture capturer holds the panel back; a null capturer is ignored.
    void BlockEvents(Component* gestureCapturer) override;
    void UnblockEvents(Component* gestureCapturer) override;
    bool IsBlocked() const;
    // Capturers holding the panel now (those destroyed meanwhile no longer count).
    int BlockerCount() const;

    // The base's own handling of creation: makes sure the scene has a panel manager.
    void Awake() override;

protected:
    // Animation slots. The default plays the built-in animation (at once for None).
    virtual void PlayOpenAnimation();
    virtual void PlayCloseAnimation();
    void FinishOpening();
    void FinishClosing();

private:
    friend class PanelManager;
    void BeginOpen();
    void BeginClose();
    // Runs the built-in animation towards `target` (1 open, 0 closed).
    void Animate(float target);
    void OnAnimationDone();
    // Ends a running (or about to run) animation now, so the queued request starts from here.
    void TurnAround();
    void SetOpenAmount(float amount);
    bool Fades() const;
    bool Scales() const;
    // The group on an interface object, found or added; null on a plain object.
    CanvasGroup* EnsureGroup();
    // Writes the state and the open amount into the group and the scale.
    void ApplyVisuals();
    // Forgets capturers that are gone; re-applies the group when that unblocks the panel.
    void DropLostBlockers();

    PanelState state = PanelState::Closed;
    bool initialized = false;
    Ref<Panel> previous;
    Ref<CanvasGroup> group;
    TweenHandle animation;
    float openAmount = 0.0f;
    // The end hook about to run comes from a turned-around animation: the amount stays.
    bool turning = false;
    // The scale of the panel's object at rest, while a scaling animation runs.
    Vector3 restScale{1.0f};
    bool scaling = false;
    std::vector<Ref<Component>> blockers;
};

}  // namespace vornak::engine
