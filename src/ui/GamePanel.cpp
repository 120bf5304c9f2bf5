/*
 * Hands the restart to the game manager and does nothing without one.
 */
#include "ui/GamePanel.h"

#include "core/GameManager.h"

namespace vornak {

void GamePanel::RestartLevel() {
    if (GameManager* gm = GameManager::Instance()) gm->RestartGame(0.0f);
}

}  // namespace vornak
