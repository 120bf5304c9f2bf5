#pragma once
// The two pages of the shop: the regular items (unlocked by playing) and the crystal items
// (bought). Each brings its items up to date when it opens.

#include "ui/UIPanel.h"

namespace vornak {

class RegularShopItemsPanel : public UIPanel {
public:
    void OnOpen() override;
};

class CrystalShopItemsPanel : public UIPanel {
public:
    void OnOpen() override;
    void UpdateCrystalItems();
};

}  // namespace vornak
