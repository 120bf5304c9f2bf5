#pragma once
// One item of the shop: a model name, its button, its backdrop, its progress bar and the info
// button that covers the item while it is locked. The subclasses add what unlocks the item.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class Button;
class Image;
}  // namespace vornak::engine

namespace vornak {

class ShopPanel;
class ShopInfoPanel;

class ShopItemsBehaviour : public engine::Behaviour {
public:
    // Scene data.
    std::string MeshName;
    std::string InfoForOpen;
    // Unlocked; once set it stays set while the item lives.
    bool IsOpen = false;
    engine::Ref<engine::Image> ProgresBar;
    engine::Ref<engine::Image> CircleImage;
    engine::Ref<engine::Button> ItemButton;
    engine::Ref<engine::Button> InfoButton;
    engine::Ref<::vornak::ShopPanel> ShopPanel;
    engine::Ref<::vornak::ShopInfoPanel> ShopInfoPanel;

    virtual void CheckSkin() {}
    virtual void ItemButtonClick();
    virtual void InfoButtonClick() {}
    void SetAlphaColor(float alpha);

    void Awake() override;
    void OnEnable() override;

protected:
    // Selects this item's model and puts the highlight behind it.
    void Select();
    void HighlightIfSelected();
    // The unlocked look: full colour, no info button, no bar.
    void ShowOpen();
    // The locked look with the bar at `progress` of `target`.
    void ShowLocked(int progress, int target);
    // Fills the info panel and opens it.
    void ShowInfo(const std::string& infoText, int progress, int target);
};

}  // namespace vornak
