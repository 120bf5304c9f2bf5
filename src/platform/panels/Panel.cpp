#include "platform/panels/Panel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/panels/PanelManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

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
    if (Scene* s = Scene::Current()) PanelManager::Of(*s).Adopt(this);
}

Panel::~Panel() = default;

bool Panel::IsOpenOrOpening() const {
    return state == PanelState::Opened || state == PanelState::Opening || state == PanelState::WaitingToOpen;
}

void Panel::Awake() {
    if (Scene* s = GetScene()) PanelManager::Of(*s);
    // Hidden from the start, not only from the first frame on: a closed panel built during a
    // frame must not be drawn or pressed before the package has seen it.
    ApplyVisuals();
}

void Panel::Initialize() {
    if (initialized) return;
    initialized = true;
    ApplyVisuals();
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
            ApplyVisuals();
            if (animation.IsActive()) TurnAround();
            break;
        case PanelState::WaitingToClose:
            // The close that was queued behind the opening is called off.
            state = PanelState::Opening;
            ApplyVisuals();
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
            ApplyVisuals();
            if (animation.IsActive()) TurnAround();
            break;
        case PanelState::WaitingToOpen:
            state = PanelState::Closing;
            ApplyVisuals();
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
    ApplyVisuals();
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
    if (turning)
        turning = false;
    else
        openAmount = 1.0f;
    ApplyVisuals();
    OnOpenEnd();
    if (closeNext && state == PanelState::Opened) BeginClose();
}

void Panel::BeginClose() {
    state = PanelState::Closing;
    ApplyVisuals();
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
    if (turning)
        turning = false;
    else
        openAmount = 0.0f;
    ApplyVisuals();
    OnCloseEnd();
    if (openNext && state == PanelState::Closed) BeginOpen();
}

// ---- the built-in animation ----

bool Panel::Fades() const {
    return Animation == PanelAnimation::Fade || Animation == PanelAnimation::FadeAndScale;
}

bool Panel::Scales() const {
    return Animation == PanelAnimation::Scale || Animation == PanelAnimation::FadeAndScale;
}

void Panel::PlayOpenAnimation() {
    Animate(1.0f);
}

void Panel::PlayCloseAnimation() {
    Animate(0.0f);
}

void Panel::Animate(float target) {
    animation.Kill();
    animation.Reset();
    // Asked to turn back before the animation even started (from a hook): end it here, so the
    // queued request runs from the amount shown now.
    const bool queuedBack = (target > 0.5f && state == PanelState::WaitingToClose) ||
                            (target < 0.5f && state == PanelState::WaitingToOpen);
    const float distance = std::fabs(target - openAmount);
    if (queuedBack || Animation == PanelAnimation::None || AnimationDuration <= 0.0f || distance <= 0.0f) {
        if (queuedBack) {
            turning = true;
        } else {
            openAmount = target;
            if (scaling) {
                GetTransform()->SetLocalScale(restScale);
                scaling = false;
            }
        }
        if (target > 0.5f)
            FinishOpening();
        else
            FinishClosing();
        return;
    }
    if (Scales() && !scaling) {
        restScale = GetTransform()->LocalScale();
        scaling = true;
    }
    ApplyVisuals();
    // Turned around mid-way, the panel takes the share of the time that is left.
    animation = Tweens::To([this] { return openAmount; }, [this](float v) { SetOpenAmount(v); }, target,
                           AnimationDuration * distance);
    if (!animation.IsActive()) {
        // No tween runs here (no scene); the panel must not hang half open.
        openAmount = target;
        if (target > 0.5f)
            FinishOpening();
        else
            FinishClosing();
        return;
    }
    animation.SetTarget(this).SetUnscaledTime(true).SetEase(AnimationEase).OnComplete([this] {
        OnAnimationDone();
    });
}

void Panel::OnAnimationDone() {
    animation.Reset();
    if (scaling) {
        GetTransform()->SetLocalScale(restScale);
        scaling = false;
    }
    if (state == PanelState::Opening || state == PanelState::WaitingToClose)
        FinishOpening();
    else if (state == PanelState::Closing || state == PanelState::WaitingToOpen)
        FinishClosing();
}

void Panel::TurnAround() {
    animation.Kill();
    animation.Reset();
    turning = true;
    if (state == PanelState::WaitingToClose)
        FinishOpening();
    else if (state == PanelState::WaitingToOpen)
        FinishClosing();
    turning = false;
}

void Panel::SetOpenAmount(float amount) {
    openAmount = amount;
    ApplyVisuals();
}

// ---- what is shown and pressed ----

namespace {
void RefreshControls(Transform* t) {
    for (const auto& c : t->GetGameObject()->Components())
        if (auto* s = ComponentCast<Selectable>(c.get()); s && s->IsActiveAndEnabled()) s->RefreshState();
    for (Transform* child : t->Children()) RefreshControls(child);
}
}  // namespace

CanvasGroup* Panel::EnsureGroup() {
    if (CanvasGroup* g = group.Get()) return g;
    GameObject* go = GetGameObject();
    if (!go || IsDestroying()) return nullptr;
    const bool interfaceObject = RectTransform::Find(go) || go->GetComponentInParent<Canvas>(true);
    if (!interfaceObject) return nullptr;
    CanvasGroup* g = go->GetComponent<CanvasGroup>();
    if (!g) g = go->AddComponent<CanvasGroup>();
    group = g;
    return g;
}

void Panel::ApplyVisuals() {
    if (scaling) {
        const float s = AnimationScaleFrom + (1.0f - AnimationScaleFrom) * openAmount;
        GetTransform()->SetLocalScale(restScale * s);
    }
    CanvasGroup* g = EnsureGroup();
    if (!g) return;
    // Open, the amount is 1 unless the panel is turning around (it goes on from there).
    if (state == PanelState::Closed)
        g->Alpha = 0.0f;
    else
        g->Alpha = Fades() ? openAmount : 1.0f;
    const bool live = IsOpenOrOpening();
    g->BlocksRaycasts = live;
    const bool interactable = live && !IsBlocked();
    if (g->Interactable == interactable) return;
    g->Interactable = interactable;
    // The controls show their state at once, not from their next update: a panel opened late
    // in a frame must not draw its buttons greyed out for that frame.
    RefreshControls(GetTransform());
}

// ---- pointer notifications and blocking ----

void Panel::OnPointerDown(PointerEventData& eventData) {
    OnPointerDownEvent.Invoke(eventData);
}

void Panel::OnPointerUp(PointerEventData& eventData) {
    OnPointerUpEvent.Invoke(eventData);
}

void Panel::BlockEvents(Component* gestureCapturer) {
    if (!gestureCapturer) return;
    DropLostBlockers();
    for (const Ref<Component>& r : blockers)
        if (r.Get() == gestureCapturer) return;
    blockers.emplace_back(gestureCapturer);
    if (blockers.size() == 1) ApplyVisuals();
}

void Panel::UnblockEvents(Component* gestureCapturer) {
    if (!gestureCapturer) return;
    const size_t before = blockers.size();
    std::erase_if(blockers, [&](const Ref<Component>& r) { return r.Get() == gestureCapturer; });
    if (blockers.size() != before) ApplyVisuals();
    DropLostBlockers();
}

bool Panel::IsBlocked() const {
    for (const Ref<Component>& r : blockers)
        if (r.Get()) return true;
    return false;
}

int Panel::BlockerCount() const {
    int n = 0;
    for (const Ref<Component>& r : blockers)
        if (r.Get()) ++n;
    return n;
}

void Panel::DropLostBlockers() {
    if (blockers.empty()) return;
    const size_t before = blockers.size();
    std::erase_if(blockers, [](const Ref<Component>& r) { return r.Get() == nullptr; });
    if (blockers.size() != before) ApplyVisuals();
}

}  // namespace vornak::engine
