/*
 * Gives the experiments null-tolerant access to scene objects, panels and managers. WriteFixed
 * walks a table of member pointers, works out at compile time which class owns each field, finds
 * the live owner and stores the value.
 */
#include "experiments/ExperimentTargets.h"

#include <type_traits>

#include "ball/PerfectManager.h"
#include "core/DifficultyManager.h"
#include "core/VornakManager.h"
#include "platform/core/GameObject.h"
#include "platform/panels/PanelManager.h"
#include "platform/store/Store.h"
#include "shop/ShopPanel.h"
#include "tower/SegmentsManager.h"
#include "ui/LevelPassedPanel.h"

namespace vornak {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* go = object.Get()) go->SetActive(active);
}

LevelPassedPanel* FindLevelPassedPanel() {
    return engine::PanelManager::Get<LevelPassedPanel>();
}

void ResetShopToFirstModel() {
    // The stored selection is written even when no shop panel exists.
    if (ShopPanel* shop = engine::PanelManager::Get<ShopPanel>()) shop->SetMesh(ShopPanel::DEFAULT_MODEL);
    engine::Store::SetString(ShopPanel::SELECTED_KEY, ShopPanel::DEFAULT_MODEL);
}

namespace {

template <typename M>
struct FieldOf;
// Splits a member pointer type into its class and its value type, so that one visitor serves every
// field kind in the variant.
template <typename C, typename V>
struct FieldOf<V C::*> {
    using Owner = C;
    using Value = V;
};

template <typename Owner>
Owner* OwnerOf() {
    // The level-passed panel is reached through the panel manager; the other owners are
    // singletons.
    if constexpr (std::is_same_v<Owner, LevelPassedPanel>)
        return FindLevelPassedPanel();
    else
        return Owner::Instance();
}

}  // namespace

void WriteFixed(std::span<const FixedWrite> writes, bool on) {
    for (const FixedWrite& w : writes) {
        const int value = on ? w.on : w.off;
        std::visit(
            [value](auto field) {
                using Owner = typename FieldOf<decltype(field)>::Owner;
                using Value = typename FieldOf<decltype(field)>::Value;
                // Table values are ints, so for a bool field the cast turns 0 into false and any
                // other number into true.
                if (Owner* owner = OwnerOf<Owner>()) owner->*field = static_cast<Value>(value);
            },
            w.field);
    }
}

}  // namespace vornak
