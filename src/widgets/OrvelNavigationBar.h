#pragma once
// The bar over a panel: the panel's title, and a back button titled with the panel it was opened
// from. It follows its panel's open event until it is disabled or destroyed.

#include "platform/core/Object.h"
#include "platform/panels/Panel.h"

namespace vornak::engine {
class Text;
class Button;
}  // namespace vornak::engine

namespace vornak {

class OrvelNavigationBar : public engine::Panel {
public:
    engine::Ref<engine::Text> PanelTitleText;
    engine::Ref<engine::Text> PreviousPanelTitleText;
    bool ShowBackButton = true;
    engine::Ref<engine::Button> BackButton;
    // The panel described; the panel this bar lies in when not set.
    engine::Ref<engine::Panel> Panel;

    void UpdateTexts();
    void OnParentPanelOpen();
    void OnBackClick();

    void OnInit() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void Unsubscribe();
    engine::Ref<engine::Panel> subscribedTo;
};

}  // namespace vornak
