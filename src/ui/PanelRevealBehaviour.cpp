/*
 * Each opening of the parent panel restarts a fade of this object's canvas group from alpha 0 to
 * 1, adding the group if the object has none.
 */
#include "ui/PanelRevealBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/panels/Panel.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"

namespace vornak {

void PanelRevealBehaviour::Start() {
    group = GetComponent<engine::CanvasGroup>();
    if (!group) group = GetGameObject()->AddComponent<engine::CanvasGroup>();
    engine::Panel* p = GetComponentInParent<engine::Panel>();
    if (!p) return;
    panel = p;
    p->OnPanelOpen.Add<&PanelRevealBehaviour::OnPanelOpen>(this);
    // A panel that opened before this subscription has already raised its event, so the fade is
    // started by hand.
    if (p->IsOpenOrOpening()) OnPanelOpen();
}

void PanelRevealBehaviour::OnDestroy() {
    if (engine::Panel* p = panel.Get()) p->OnPanelOpen.Remove<&PanelRevealBehaviour::OnPanelOpen>(this);
    if (group) engine::Tweens::Kill(group);
}

void PanelRevealBehaviour::OnPanelOpen() {
    if (!group) return;
    engine::Tweens::Kill(group);
    group->Alpha = 0.0f;
    engine::Tweens::Fade(group, 1.0f, Duration).SetEase(RevealEase).SetUnscaledTime();
}

}  // namespace vornak
