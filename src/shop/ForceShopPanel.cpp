/*
 * Has the level-passed panel, if one is found, close and go on to the next level, then opens the
 * shop.
 */
#include "shop/ForceShopPanel.h"

#include "shop/ShopPanel.h"
#include "ui/LevelPassedInfoPanel.h"

namespace vornak {

void ForceShopPanel::OnShopClick() {
    if (LevelPassedInfoPanel* info = Find<LevelPassedInfoPanel>())
        info->CloseShowInterstitialAndGoToNextLevel();
    engine::PanelManager::Open<ShopPanel>(this);
}

}  // namespace vornak
