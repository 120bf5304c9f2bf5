#include "presentation/ButtonVibrateBehaviour.h"

#include "presentation/HapticManager.h"

namespace vornak {

void ButtonVibrateBehaviour::Start() {
    button = GetComponent<engine::Button>();
    if (engine::Button* b = button.Get()) {
        b->OnClick.Add<&ButtonVibrateBehaviour::OnButtonClick>(this);
        listening = true;
    }
}

void ButtonVibrateBehaviour::OnDestroy() {
    // The button may outlive this component (it can be removed on its own); it must not call
    // into a destroyed one.
    if (!listening) return;
    listening = false;
    if (engine::Button* b = button.Get()) b->OnClick.Remove<&ButtonVibrateBehaviour::OnButtonClick>(this);
}

void ButtonVibrateBehaviour::OnButtonClick() {
    if (HapticManager* h = HapticManager::Instance()) h->Vibrate(HapticManager::FeedbackType::ImpactMedium);
}

}  // namespace vornak
