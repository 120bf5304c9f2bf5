/*
 * Writes a sector's multiplier into its label, "X2" for the default of 2, at Awake and on each
 * later call.
 */
#include "shop/SpineInfoBehaviour.h"

#include <string>

#include "platform/ui/Text.h"

namespace vornak {

void SpineInfoBehaviour::Awake() {
    ShowFactor();
}

void SpineInfoBehaviour::ShowFactor() {
    if (engine::Text* t = CrystalText.Get()) t->SetText("X" + std::to_string(Diamonds));
}

}  // namespace vornak
