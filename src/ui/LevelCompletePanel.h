#pragma once
// The short flash at the finish: it closes itself as soon as its opening has finished.

#include "ui/UIPanel.h"

namespace vornak {

class LevelCompletePanel : public UIPanel {
public:
    void OnOpenEnd() override { Close(); }
};

}  // namespace vornak
