#pragma once
// Gives the text on its object the font of the interface in use: NewFont when the run
// controller's UseNewUI is on, else OldFont; again after every cohort change.

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

namespace vornak {

class ABTestsManager;

class NewUIFontBehaviour : public engine::Behaviour {
public:
    std::shared_ptr<engine::Font> NewFont;
    std::shared_ptr<engine::Font> OldFont;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void UpdateLayout();

private:
    engine::Ref<engine::Text> textToUpgrade;
    engine::Ref<ABTestsManager> cohorts;
};

}  // namespace vornak
