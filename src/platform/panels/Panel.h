#pragma once
// A screen of the interface. The package (PanelManager) finds panels by type, opens and closes
// them and calls the six hooks in a fixed order:
//   OnInit once, before anything else reaches the panel;
//   Open:  OnOpen, (opening animation), OnOpenEnd;
//   Close: OnClose, (closing animation), OnCloseEnd;
//   PanelUpdate every frame while the panel is opening or open.
// A panel keeps its scene object active while closed, so its subscriptions and timers survive
// between showings; what is drawn follows IsVisible().
//
// The opening and closing animations complete at once unless a subclass (or an animation
// component later) overrides PlayOpenAnimation / PlayCloseAnimation and calls FinishOpening /
// FinishClosing when it is done. Requests that arrive mid-animation are queued through the
// waiting states rather than dropped.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/panels/PanelState.h"

namespace vornak::engine {

class PanelManager;

class Panel : public Behaviour {
public:
    Panel();
    ~Panel() override;

    // Scene settings.
    // Opened by the package when the scene starts.
    bool OpenAtStart = false;
    // Shown by navigation bars and tab buttons.
    std::string Title;

    // Raised when opening begins (after OnOpen) and when closing begins (after OnClose).
    Event<> OnPanelOpen;
    Event<> OnPanelClose;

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

    // The base's own handling of creation: makes sure the scene has a panel manager.
    void Awake() override;

protected:
    // Animation slots. The default finishes at once.
    virtual void PlayOpenAnimation() { FinishOpening(); }
    virtual void PlayCloseAnimation() { FinishClosing(); }
    void FinishOpening();
    void FinishClosing();

private:
    friend class PanelManager;
    void BeginOpen();
    void BeginClose();

    PanelState state = PanelState::Closed;
    bool initialized = false;
    Ref<Panel> previous;
};

}  // namespace vornak::engine
