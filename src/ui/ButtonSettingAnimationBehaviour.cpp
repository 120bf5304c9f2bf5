/*
 * Toggles the open state and tweens icon and buttons towards it, killing each one's running tween
 * first so that two never compete.
 */
#include "ui/ButtonSettingAnimationBehaviour.h"

#include "platform/tween/Tweens.h"

namespace vornak {

void ButtonSettingAnimationBehaviour::PlayAnimation() {
    IsOpen = !IsOpen;
    const float e = IsOpen ? 1.0f : 0.0f;
    if (engine::Transform* icon = SettingIcon.Get()) {
        engine::Tweens::Kill(icon);
        engine::Tweens::LocalRotate(icon, engine::Vector3(0.0f, 0.0f, 180.0f * e), time);
    }
    for (size_t i = 0; i < SubButtoms.size(); ++i) {
        engine::Transform* button = SubButtoms[i].Get();
        if (!button) continue;
        engine::Tweens::Kill(button);
        // Targets are absolute local positions: with a shift of 130 the first two buttons open to
        // 130 and 260, and closing sends both to 0.
        engine::Tweens::LocalMoveX(button, e * shift * static_cast<float>(i + 1), time);
    }
}

}  // namespace vornak
