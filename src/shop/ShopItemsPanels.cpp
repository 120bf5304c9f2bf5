#include "shop/ShopItemsPanels.h"

#include "platform/core/GameObject.h"
#include "shop/CrystalShopItemBehaviour.h"
#include "shop/ShopItemConditions.h"
#include "shop/ShopPanel.h"

namespace vornak {

void RegularShopItemsPanel::OnInit() {
    // Every item, hidden ones included: the most an opening can find.
    GetGameObject()->GetComponentsInChildren<ShopItemsBehaviour>(items, true);
    GetGameObject()->GetComponentsInChildren<ShopItemOpenWithUnlockSkinsBehaviour>(unlocks, true);
}

void RegularShopItemsPanel::OnOpen() {
    items.clear();
    GetGameObject()->GetComponentsInChildren<ShopItemsBehaviour>(items);
    for (ShopItemsBehaviour* item : items) item->CheckSkin();
    // Once more for the first unlock-count item, so it counts what this pass has just opened.
    unlocks.clear();
    GetGameObject()->GetComponentsInChildren<ShopItemOpenWithUnlockSkinsBehaviour>(unlocks);
    if (!unlocks.empty()) unlocks.front()->CheckSkin();
    if (ShopPanel* shop = Find<ShopPanel>()) shop->ShowCrystals();
}

void CrystalShopItemsPanel::OnOpen() {
    UpdateCrystalItems();
}

void CrystalShopItemsPanel::OnInit() {
    GetGameObject()->GetComponentsInChildren<CrystalShopItemBehaviour>(items, true);
}

void CrystalShopItemsPanel::UpdateCrystalItems() {
    items.clear();
    GetGameObject()->GetComponentsInChildren<CrystalShopItemBehaviour>(items);
    for (CrystalShopItemBehaviour* item : items) item->UpdateButtons();
    if (ShopPanel* shop = Find<ShopPanel>()) shop->ShowCrystals();
}

}  // namespace vornak
