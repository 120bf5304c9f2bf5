#pragma once
// The shop's catalogue: every ball model with its page, its unlock condition and its price, and
// the makers of the models registered under "ShopItemModels/". Most models are meshes put onto
// the player's ball; the knife, the jackhammer and the rolling ball are whole ball templates
// with controllers of their own.

#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace vornak::scene {

enum class ShopUnlock { Open, PassLevels, PlayDays, PlayGames, Score, UnlockSkins, Crystals };

struct ShopModelEntry {
    std::string Name;
    ShopUnlock Unlock = ShopUnlock::Open;
    // The condition's target (levels, days, games, points, items), or the price in crystals.
    int Target = 0;
    bool WholeTemplate = false;
};

// In shop order: the regular page first, then the crystal page.
const std::vector<ShopModelEntry>& ShopCatalogue();
const ShopModelEntry* FindShopModel(const std::string& name);
std::string ShopModelNameList();

// Registers every model of the catalogue with the resources (once per process).
void RegisterShopModels();

// The whole-template balls (for tests): a complete player ball around each model.
engine::Prefab KnifeBallTemplate();
engine::Prefab JackhammerBallTemplate();
engine::Prefab RollingBallTemplate();

}  // namespace vornak::scene
