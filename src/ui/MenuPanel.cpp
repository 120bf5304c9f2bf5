/*
 * Calls EndGame at every opening, or nothing when the game manager reference is unset.
 */
#include "ui/MenuPanel.h"

#include "core/GameManager.h"
#include "ui/GamePanel.h"

namespace vornak {

void MenuPanel::OnOpen() {
    if (GameManager* gm = gameManager.Get()) gm->EndGame();
}

void MenuPanel::OnStartGameClick() {
    engine::PanelManager::Open<GamePanel>(this);
}

}  // namespace vornak
