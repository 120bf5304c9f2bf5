/*
 * Turns a released press into opening or toggling one panel, and draws the tab from that panel's
 * state. Start, re-enabling, pointer release and the panel's own events all go through
 * ChangeState, which refreshes IsOn before ProcessState applies it. The handlers are tracked by
 * subscribedTo, so they come off the panel they were added to even if Panel has since been
 * reassigned.
 */
#include "widgets/OrvelTabButton.h"

#include "platform/core/Log.h"
#include "platform/panels/Panel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vornak {

void OrvelTabButton::Start() {
    // Until this is set OnEnable returns early, so the first subscription is made here.
    started = true;
    if (engine::Panel* p = Panel.Get()) {
        Subscribe();
        // An empty label stays empty here; with SwapText on, ChangeState below replaces the title
        // with OnText or OffText.
        if (engine::Text* t = TargetText.Get(); t && !t->GetText().empty()) t->SetText(p->Title);
    } else {
        engine::Log::Warning("OrvelTabButton should have a Panel assigned. Please, check");
    }
    ChangeState();
}

void OrvelTabButton::OnEnable() {
    // Back from being disabled: follow the panel again and show where it stands now.
    if (!started) return;
    Subscribe();
    ChangeState();
}

void OrvelTabButton::OnDisable() {
    Unsubscribe();
}
void OrvelTabButton::OnDestroy() {
    Unsubscribe();
}

void OrvelTabButton::Subscribe() {
    engine::Panel* p = Panel.Get();
    // Repeated calls for the same panel must not add the handlers twice.
    if (!p || subscribedTo.Get() == p) return;
    Unsubscribe();
    p->OnPanelOpen.Add<&OrvelTabButton::ChangeState>(this);
    p->OnPanelClose.Add<&OrvelTabButton::ChangeState>(this);
    subscribedTo = p;
}

void OrvelTabButton::Unsubscribe() {
    if (engine::Panel* p = subscribedTo.Get()) {
        p->OnPanelOpen.Remove<&OrvelTabButton::ChangeState>(this);
        p->OnPanelClose.Remove<&OrvelTabButton::ChangeState>(this);
    }
    // Clearing this makes a second call harmless, as when OnDestroy follows OnDisable, and lets
    // Subscribe attach to the same panel again.
    subscribedTo = nullptr;
}

void OrvelTabButton::ChangeState() {
    // With no panel, IsOn keeps its value and is still drawn.
    if (engine::Panel* p = Panel.Get()) IsOn = p->IsOpenOrOpening();
    ProcessState();
}

void OrvelTabButton::ProcessState() {
    engine::Image* graphic = TargetGraphic.Get();
    engine::Text* text = TargetText.Get();
    if (SwapSprites && graphic) graphic->SetSprite(IsOn ? OnSprite : OffSprite);
    if (SwapColors) {
        const engine::Color c = IsOn ? OnColor : OffColor;
        if (graphic) graphic->SetColor(c);
        if (text) text->SetColor(c);
    }
    if (SwapText && text) text->SetText(IsOn ? OnText : OffText);
}

void OrvelTabButton::OnPointerDown(engine::PointerEventData&) {
    if (engine::Image* g = TargetGraphic.Get()) g->SetColor(PressedColor);
    if (engine::Text* t = TargetText.Get()) t->SetColor(PressedColor);
}

void OrvelTabButton::OnPointerUp(engine::PointerEventData&) {
    // A release while blocked leaves the panel alone, but the state is still redrawn below.
    if (engine::Panel* p = Panel.Get(); p && isButtonEnabled) {
        if (SelfClickToClose)
            p->Toggle();
        else
            p->Open();
    }
    ChangeState();
}

void OrvelTabButton::BlockEvents(engine::Component*) {
    isButtonEnabled = false;
}
void OrvelTabButton::UnblockEvents(engine::Component*) {
    isButtonEnabled = true;
}

}  // namespace vornak
