#pragma once
// The two pages of the shop: the regular items (unlocked by playing) and the crystal items
// (bought). Each brings its items up to date when it opens.

#include <vector>

#include "ui/UIPanel.h"

namespace vornak {

class CrystalShopItemBehaviour;
class ShopItemOpenWithUnlockSkinsBehaviour;
class ShopItemsBehaviour;

class RegularShopItemsPanel : public UIPanel {
public:
    void OnInit() override;
    void OnOpen() override;

private:
    // Filled at each opening; room for every item is made at init (the shop opens in play).
    std::vector<ShopItemsBehaviour*> items;
    std::vector<ShopItemOpenWithUnlockSkinsBehaviour*> unlocks;
};

class CrystalShopItemsPanel : public UIPanel {
public:
    void OnInit() override;
    void OnOpen() override;
    void UpdateCrystalItems();

private:
    std::vector<CrystalShopItemBehaviour*> items;
};

}  // namespace vornak
