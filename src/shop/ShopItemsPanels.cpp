#include "shop/ShopItemsPanels.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "shop/CrystalShopItemBehaviour.h"
#include "shop/ShopItemConditions.h"
#include "shop/ShopPanel.h"

namespace vornak {

void RegularShopItemsPanel::OnOpen() {
    std::vector<ShopItemsBehaviour*> items;
    GetGameObject()->GetComponentsInChildren<ShopItemsBehaviour>(items);
    for (ShopItemsBehaviour* item : items) item->CheckSkin();
    // Once more for the first unlock-count item, so it counts what this pass has just opened.
    std::vector<ShopItemOpenWithUnlockSkinsBehaviour*> unlocks;
    GetGameObject()->GetComponentsInChildren<ShopItemOpenWithUnlockSkinsBehaviour>(unlocks);
    if (!unlocks.empty()) unlocks.front()->CheckSkin();
    if (ShopPanel* shop = Find<ShopPanel>()) shop->ShowCrystals();
}

void CrystalShopItemsPanel::OnOpen() {
    UpdateCrystalItems();
}

void CrystalShopItemsPanel::UpdateCrystalItems() {
    std::vector<CrystalShopItemBehaviour*> items;
    GetGameObject()->GetComponentsInChildren<CrystalShopItemBehaviour>(items);
    for (CrystalShopItemBehaviour* item : items) item->UpdateButtons();
    if (ShopPanel* shop = Find<ShopPanel>()) shop->ShowCrystals();
}

}  // namespace vornak
