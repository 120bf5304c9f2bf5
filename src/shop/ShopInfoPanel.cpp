#include "shop/ShopInfoPanel.h"

#include "platform/ui/Text.h"
#include "ui/LevelEndTexts.h"

namespace vornak {

void ShopInfoPanel::Show(const std::string& info, const std::string& counter) {
    // The info comes in the player's language, which may need the wide-coverage font.
    levelend::UseLocalisedFont(InfoText);
    if (engine::Text* t = InfoText.Get()) t->SetText(info);
    if (engine::Text* t = CounterText.Get()) t->SetText(counter);
    Open();
}

}  // namespace vornak
