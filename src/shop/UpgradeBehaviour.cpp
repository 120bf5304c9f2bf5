/*
 * Awake, OnDisable and the two public switches all end in Paint, which sets the flag, the
 * background colours and both icons in one go, so that they change together.
 */
#include "shop/UpgradeBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace vornak {

void UpgradeBehaviour::Awake() {
    DisableUpgrade();
}

void UpgradeBehaviour::OnDisable() {
    DisableUpgrade();
}

void UpgradeBehaviour::EnableUpgrade() {
    Paint(EnabledColor, true);
}

void UpgradeBehaviour::DisableUpgrade() {
    Paint(DisabledColor, false);
}

void UpgradeBehaviour::Paint(const engine::Color& color, bool reached) {
    enabled = reached;
    for (const engine::Ref<engine::Image>& ref : Backgrounds)
        if (engine::Image* image = ref.Get()) image->SetColor(color);
    // Tick and lock take opposite states; either may be unassigned without holding up the other.
    if (engine::GameObject* check = CheckMark.Get()) check->SetActive(reached);
    if (engine::GameObject* lock = Lock.Get()) lock->SetActive(!reached);
}

}  // namespace vornak
