#pragma once
// The shop offered after a passed level: its button goes on to the next level and opens the
// shop on the way.

#include "ui/UIPanel.h"

namespace vornak {

class ForceShopPanel : public UIPanel {
public:
    void OnShopClick();
};

}  // namespace vornak
