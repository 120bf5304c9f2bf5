#pragma once
// The skin creator's list of skins and its buttons: choose a skin by name, step to the next or
// previous one, and put one or all skins back to the stored defaults.

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "skins/Skin.h"

namespace vornak::engine {
class DevDropdown;
}

namespace vornak {

class SkinSelectorBehaviour : public engine::Behaviour {
public:
    // Scene data.
    engine::Ref<engine::DevDropdown> SkinsDropdown;

    void OnDropdownValueChange(int valueIndex);
    void OnNextSkinClick();
    void OnPreviousSkinClick();
    void OnResetAllSkinsClick();
    void OnResetCurrentSkinClick();
    // Refills the list from the skins manager and selects the active skin by name.
    void UpdateLayout();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

    // A selector with its own drop-down, bound to it, shown in the developer overlay.
    static SkinSelectorBehaviour* Create(engine::Scene& scene);

private:
    void OnSkinChange(const SkinPtr& skin);
    void DrawPanel();
    uint64_t panel = 0;
    int ActiveSkinPosition() const;
    bool subscribed = false;
};

}  // namespace vornak
