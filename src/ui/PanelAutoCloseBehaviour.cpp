/*
 * Each opening stamps the unscaled time, and the per-frame check closes the panel once CloseAfter
 * seconds have passed since that stamp. A negative stamp means nothing is being timed.
 */
#include "ui/PanelAutoCloseBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/panels/Panel.h"

namespace vornak {

void PanelAutoCloseBehaviour::OnEnable() {
    engine::Panel* p = engine::Panel::Of(GetGameObject());
    panel = p;
    if (p) p->OnPanelOpen.Add<&PanelAutoCloseBehaviour::OnPanelOpen>(this);
}

void PanelAutoCloseBehaviour::OnDisable() {
    if (engine::Panel* p = panel.Get()) p->OnPanelOpen.Remove<&PanelAutoCloseBehaviour::OnPanelOpen>(this);
    openedAt = -1.0f;
}

void PanelAutoCloseBehaviour::OnPanelOpen() {
    openedAt = engine::Time::unscaledTime;
}

void PanelAutoCloseBehaviour::Update() {
    engine::Panel* p = panel.Get();
    if (!p || openedAt < 0.0f) return;
    if (!p->IsOpenOrOpening()) {
        openedAt = -1.0f;
        return;
    }
    if (engine::Time::unscaledTime - openedAt < CloseAfter) return;
    // Cleared before Close, so one opening leads to one Close call and later frames return early.
    openedAt = -1.0f;
    p->Close();
}

}  // namespace vornak
