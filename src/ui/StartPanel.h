#pragma once
// The screen over the tower between runs. It opens at start and after every level, and closes
// at the first touch of a run. Its layout (level number, scores, buttons by feature switch)
// joins it with the interface toolkit.

#include "ui/UIPanel.h"

namespace vornak {

class StartPanel : public UIPanel {
public:
    void OnOpen() override;
    void OnClose() override;
};

}  // namespace vornak
