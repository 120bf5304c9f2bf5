#include "platform/panels/Panel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/panels/PanelManager.h"

namespace vornak::engine {

const char* PanelStateName(PanelState s) {
    switch (s) {
        case PanelState::Closed:
            return "Closed";
        case PanelState::Opened:
            return "Opened";
        case PanelState::Closing:
            return "Closing";
        case PanelState::Opening:
            return "Opening";
        case PanelState::WaitingToClose:
            return "WaitingToClose";
        case PanelState::WaitingToOpen:
            return "WaitingToOpen";
    }
    return "?";
}

Panel::Panel() {
    // The package must run a panel even when the panel's own Awake skips the base's, so the
    // scene the panel is made in gets its package here, at construction.
    if (Scene* s = Scene::Current()) PanelManager::Of(*s);
}

Panel::~Panel() = default;

bool Panel::IsOpenOrOpening() const {
    return state == PanelState::Opened || state == PanelState::Opening || state == PanelState::WaitingToOpen;
}

void Panel::Awake() {
    if (Scene* s = GetScene()) PanelManager::Of(*s);
}

void Panel::Initialize() {
    if (initialized) return;
    initialized = true;
    OnInit();
}

Panel* Panel::Of(const GameObject* go) {
    return go ? go->GetComponentInParent<Panel>(true) : nullptr;
}

void Panel::Open(Panel* openedFrom) {
    Initialize();
    switch (state) {
        case PanelState::Closed:
            if (openedFrom && openedFrom != this) previous = openedFrom;
            BeginOpen();
            break;
        case PanelState::Closing:
            if (openedFrom && openedFrom != this) previous = openedFrom;
            state = PanelState::WaitingToOpen;
            break;
        case PanelState::WaitingToClose:
            // The close that was queued behind the opening is called off.
            state = PanelState::Opening;
            break;
        case PanelState::Opened:
        case PanelState::Opening:
        case PanelState::WaitingToOpen:
            break;
    }
}

void Panel::Close() {
    Initialize();
    switch (state) {
        case PanelState::Opened:
            BeginClose();
            break;
        case PanelState::Opening:
            state = PanelState::WaitingToClose;
            break;
        case PanelState::WaitingToOpen:
            state = PanelState::Closing;
            break;
        case PanelState::Closed:
        case PanelState::Closing:
        case PanelState::WaitingToClose:
            break;
    }
}

void Panel::Toggle() {
    if (IsOpenOrOpening())
        Close();
    else
        Open();
}

void Panel::BeginOpen() {
    state = PanelState::Opening;
    OnOpen();
    // A hook may have closed the panel again, or destroyed it; only a panel still opening
    // goes on to its animation.
    if (state != PanelState::Opening && state != PanelState::WaitingToClose) return;
    OnPanelOpen.Invoke();
    if (state != PanelState::Opening && state != PanelState::WaitingToClose) return;
    PlayOpenAnimation();
}

void Panel::FinishOpening() {
    if (state != PanelState::Opening && state != PanelState::WaitingToClose) return;
    const bool closeNext = state == PanelState::WaitingToClose;
    state = PanelState::Opened;
    OnOpenEnd();
    if (closeNext && state == PanelState::Opened) BeginClose();
}

void Panel::BeginClose() {
    state = PanelState::Closing;
    OnClose();
    if (state != PanelState::Closing && state != PanelState::WaitingToOpen) return;
    OnPanelClose.Invoke();
    if (state != PanelState::Closing && state != PanelState::WaitingToOpen) return;
    PlayCloseAnimation();
}

void Panel::FinishClosing() {
    if (state != PanelState::Closing && state != PanelState::WaitingToOpen) return;
    const bool openNext = state == PanelState::WaitingToOpen;
    state = PanelState::Closed;
    OnCloseEnd();
    if (openNext && state == PanelState::Closed) BeginOpen();
}

}  // namespace vornak::engine
