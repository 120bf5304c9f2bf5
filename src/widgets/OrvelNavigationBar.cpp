/*
 * Shows the title of the panel the bar serves and, if there is one, the title of the panel before
 * it with a back button. Initialisation settles which panel that is, subscribes to its open event
 * and fills the texts; each later opening fills them again.
 */
#include "widgets/OrvelNavigationBar.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace vornak {

void OrvelNavigationBar::OnInit() {
    if (!Panel.Get()) {
        // The panel this bar belongs to, which is not the bar itself (a bar is a panel too).
        engine::Transform* parent = GetTransform()->Parent();
        Panel = parent ? engine::Panel::Of(parent->GetGameObject()) : nullptr;
    }
    if (Panel.Get()) {
        Subscribe();
        UpdateTexts();
    }
}

void OrvelNavigationBar::OnEnable() {
    Panel::OnEnable();
    // Before initialisation the panel may not be resolved yet, so OnInit makes the first
    // subscription and this one restores it after a disable.
    if (IsInitialized()) Subscribe();
}

void OrvelNavigationBar::OnDisable() {
    Unsubscribe();
    Panel::OnDisable();
}

void OrvelNavigationBar::OnDestroy() {
    Unsubscribe();
    Panel::OnDestroy();
}

void OrvelNavigationBar::Subscribe() {
    engine::Panel* p = Panel.Get();
    // Repeated calls are harmless: the same panel is not subscribed to twice, and a different one
    // replaces the old.
    if (!p || subscribedTo.Get() == p) return;
    Unsubscribe();
    p->OnPanelOpen.Add<&OrvelNavigationBar::OnParentPanelOpen>(this);
    subscribedTo = p;
}

void OrvelNavigationBar::Unsubscribe() {
    if (engine::Panel* p = subscribedTo.Get())
        p->OnPanelOpen.Remove<&OrvelNavigationBar::OnParentPanelOpen>(this);
    subscribedTo = nullptr;
}

void OrvelNavigationBar::UpdateTexts() {
    engine::Panel* p = Panel.Get();
    if (engine::Text* t = PanelTitleText.Get()) t->SetText(p ? p->Title : std::string());
    engine::Panel* previous = p ? p->PreviousPanel() : nullptr;
    engine::Button* back = BackButton.Get();
    // Without a previous panel, or with ShowBackButton off, the previous title is blanked and the
    // button hidden.
    if (previous && ShowBackButton) {
        if (back) back->GetGameObject()->SetActive(true);
        if (engine::Text* t = PreviousPanelTitleText.Get()) t->SetText(previous->Title);
    } else {
        if (engine::Text* t = PreviousPanelTitleText.Get()) t->SetText("");
        if (back) back->GetGameObject()->SetActive(false);
    }
}

void OrvelNavigationBar::OnParentPanelOpen() {
    UpdateTexts();
}

void OrvelNavigationBar::OnBackClick() {
    engine::Panel* p = Panel.Get();
    // The previous panel is asked for again at the click, and nothing happens if there is none.
    if (engine::Panel* previous = p ? p->PreviousPanel() : nullptr) previous->Open();
}

}  // namespace vornak
