#pragma once
// The menu: opening it ends the session; its play button goes to the game panel.

#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace vornak {

class GameManager;

class MenuPanel : public UIPanel {
public:
    // Scene reference.
    engine::Ref<GameManager> gameManager;

    void OnOpen() override;
    void OnStartGameClick();
};

}  // namespace vornak
