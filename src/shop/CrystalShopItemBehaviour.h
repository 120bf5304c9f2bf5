#pragma once
// A shop item bought once with crystals and owned from then on. While the balance is short of
// the price it is dimmed and its info button tells how many crystals are still missing.

#include <string>

#include "platform/core/Object.h"
#include "shop/ShopItemsBehaviour.h"

namespace vornak::engine {
class Text;
}

namespace vornak {

class CrystalShopItemBehaviour : public ShopItemsBehaviour {
public:
    int Cost = 200;
    engine::Ref<engine::Text> CostText;

    bool Owned() const;
    void UpdateButtons();
    // Buys the item when the balance covers the price (one store transaction, so the item and
    // the balance change together), then selects it; short of crystals it opens the info panel.
    void ItemButtonClick() override;
    void InfoButtonClick() override;

    void OnEnable() override;
};

}  // namespace vornak
