#pragma once
// What a locked item asks of the player, and how far they are: "Pass 15 lvls", "13/15".

#include <string>

#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace vornak::engine {
class Text;
}

namespace vornak {

class ShopInfoPanel : public UIPanel {
public:
    engine::Ref<engine::Text> InfoText;
    engine::Ref<engine::Text> CounterText;

    // Writes both texts and opens the panel.
    void Show(const std::string& info, const std::string& counter);
};

}  // namespace vornak
