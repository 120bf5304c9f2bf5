#pragma once
// Diamonds picked up in the current level wait here until a level-end panel banks them into
// the stored crystal balance that the shop spends.

#include "core/Singleton.h"

namespace vornak {

class DiamondsManager : public Singleton<DiamondsManager> {
public:
    static constexpr const char* TypeName = "DiamondsManager";
    static constexpr const char* CRYSTALS_KEY = "Crystals";

    // Collected in this level and not banked yet; the panels clear it when they close.
    int DiamondsToAdd = 0;

    // Adds DiamondsToAdd to the stored balance. It leaves DiamondsToAdd as it is, so a doubled
    // reward banks it a second time.
    void AddDiamonds();
};

}  // namespace vornak
