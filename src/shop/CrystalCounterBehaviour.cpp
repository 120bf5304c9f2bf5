/*
 * Polls the stored crystal balance on each update and writes it to the text only when it differs
 * from the number last shown.
 */
#include "shop/CrystalCounterBehaviour.h"

#include <string>

#include "core/DiamondsManager.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"

namespace vornak {

void CrystalCounterBehaviour::OnEnable() {
    // No balance of zero or more equals -1, so enabling rewrites the text at once.
    shown = -1;
    Update();
}

void CrystalCounterBehaviour::Update() {
    const int balance = engine::Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0);
    if (balance == shown) return;
    shown = balance;
    if (engine::Text* t = Counter.Get()) t->SetText(std::to_string(balance));
}

}  // namespace vornak
