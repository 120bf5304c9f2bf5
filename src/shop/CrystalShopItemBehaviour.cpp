/*
 * Sells an item for crystals, with the store as the only record: the item is owned when the value
 * under its MeshName is 1. Buttons are set from that value and the balance, so they must be
 * updated after either changes. A tap buys first if needed, then selects.
 */
#include "shop/CrystalShopItemBehaviour.h"

#include "core/DiamondsManager.h"
#include "platform/core/GameObject.h"
#include "platform/panels/PanelManager.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shop/ShopItemConditions.h"
#include "shop/ShopItemsPanels.h"
#include "shop/ShopPanel.h"

namespace vornak {

using engine::Store;

namespace {
int Balance() {
    return Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0);
}
}  // namespace

bool CrystalShopItemBehaviour::Owned() const {
    return Store::GetInt(MeshName, 0) == 1;
}

void CrystalShopItemBehaviour::OnEnable() {
    if (engine::Text* t = CostText.Get()) t->SetText(std::to_string(Cost));
    UpdateButtons();
}

void CrystalShopItemBehaviour::UpdateButtons() {
    engine::GameObject* cost = CostText ? CostText->GetGameObject() : nullptr;
    engine::GameObject* info = InfoButton ? InfoButton->GetGameObject() : nullptr;
    if (Owned()) {
        SetAlphaColor(1.0f);
        if (info) info->SetActive(false);
        if (cost) cost->SetActive(false);
        IsOpen = true;
    } else {
        // The comparison is strict: at a price of 200, a balance of 199 dims the item and shows
        // the info button, while exactly 200 leaves it ready to buy.
        const bool short_ = Balance() < Cost;
        SetAlphaColor(short_ ? 0.5f : 1.0f);
        if (info) info->SetActive(short_);
        if (cost) cost->SetActive(true);
    }
    HighlightIfSelected();
}

void CrystalShopItemBehaviour::ItemButtonClick() {
    if (!Owned()) {
        const int balance = Balance();
        if (balance < Cost) {
            // The info button normally covers an item the player cannot afford; a tap that
            // reaches the item anyway must not buy it on credit.
            InfoButtonClick();
            return;
        }
        {
            // The inner braces end the transaction before the panel is refreshed.
            Store::Transaction purchase;
            Store::SetInt(MeshName, 1);
            Store::SetInt(DiamondsManager::CRYSTALS_KEY, balance - Cost);
        }
        // The whole panel is refreshed, since a purchase can put other items out of reach: 250
        // crystals less 200 leaves 50.
        if (CrystalShopItemsPanel* panel = engine::PanelManager::Get<CrystalShopItemsPanel>())
            panel->UpdateCrystalItems();
    }
    Select();
}

void CrystalShopItemBehaviour::InfoButtonClick() {
    ShowInfo(ShopConditionText("shop_collect_crystals", "Collect {N} crystals", Cost), Balance(), Cost);
}

}  // namespace vornak
