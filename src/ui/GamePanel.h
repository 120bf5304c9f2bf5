#pragma once
// The in-play panel with the restart button.

#include "ui/UIPanel.h"

namespace vornak {

class GamePanel : public UIPanel {
public:
    // A restart at the same level, with no delay.
    void RestartLevel();
};

}  // namespace vornak
