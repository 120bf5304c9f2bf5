#pragma once
// Gives the text on its object the font of the interface in use: NewFont when the run
// controller's UseNewUI is on, else OldFont.

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

namespace vornak {

class NewUIFontBehaviour : public engine::Behaviour {
public:
    std::shared_ptr<engine::Font> NewFont;
    std::shared_ptr<engine::Font> OldFont;

    void Awake() override;
    void Start() override;

    void UpdateLayout();

private:
    engine::Ref<engine::Text> textToUpgrade;
};

}  // namespace vornak
