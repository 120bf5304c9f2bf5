/*
 * Wires an item's buttons to virtual click handlers, switches between its open and locked looks,
 * and applies the player's choice of model. The panels looked up in Awake serve the later calls,
 * which do nothing when the panel they need is absent. The stored model name decides which item
 * gets the highlight when it is enabled.
 */
#include "shop/ShopItemsBehaviour.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/panels/PanelManager.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "shop/ShopInfoPanel.h"
#include "shop/ShopPanel.h"

namespace vornak {

void ShopItemsBehaviour::Awake() {
    // The members ShopPanel and ShopInfoPanel hide the classes of the same name, hence the
    // ::vornak:: prefix.
    ShopPanel = engine::PanelManager::Get<::vornak::ShopPanel>();
    ShopInfoPanel = engine::PanelManager::Get<::vornak::ShopInfoPanel>();
    // Through the virtual operations, so each kind of item answers in its own way.
    if (engine::Button* b = ItemButton.Get()) b->OnClick.Add([this] { ItemButtonClick(); }, *this);
    if (engine::Button* b = InfoButton.Get()) b->OnClick.Add([this] { InfoButtonClick(); }, *this);
}

void ShopItemsBehaviour::OnEnable() {
    HighlightIfSelected();
}

void ShopItemsBehaviour::HighlightIfSelected() {
    ::vornak::ShopPanel* shop = ShopPanel.Get();
    if (shop && MeshName == engine::Store::GetString(ShopPanel::SELECTED_KEY))
        shop->SetButtonBackgroundImagePosition(GetTransform());
}

void ShopItemsBehaviour::Select() {
    ::vornak::ShopPanel* shop = ShopPanel.Get();
    // The name is stored only after SetMesh accepts it, so a model that cannot be loaded is not
    // remembered and the highlight stays where it was.
    if (!shop || !shop->SetMesh(MeshName)) return;
    engine::Store::SetString(ShopPanel::SELECTED_KEY, MeshName);
    shop->SetButtonBackgroundImagePosition(GetTransform());
}

void ShopItemsBehaviour::ItemButtonClick() {
    Select();
}

void ShopItemsBehaviour::SetAlphaColor(float alpha) {
    engine::Button* button = ItemButton.Get();
    if (!button) return;
    engine::Color c = button->Colors.NormalColor;
    c.a = alpha;
    button->Colors.NormalColor = c;
    button->RefreshState();
    // The circle takes the button's whole colour, not just its alpha.
    if (engine::Image* circle = CircleImage.Get()) circle->SetColor(c);
}

void ShopItemsBehaviour::ShowOpen() {
    SetAlphaColor(1.0f);
    if (engine::Button* info = InfoButton.Get()) info->GetGameObject()->SetActive(false);
    // CheckSkin and the unlock count read this flag later, so it outlasts the condition that led
    // to it.
    IsOpen = true;
    if (engine::Image* bar = ProgresBar.Get()) bar->GetGameObject()->SetActive(false);
}

void ShopItemsBehaviour::ShowLocked(int progress, int target) {
    SetAlphaColor(0.5f);
    if (engine::Button* info = InfoButton.Get()) info->GetGameObject()->SetActive(true);
    if (engine::Image* bar = ProgresBar.Get()) {
        bar->GetGameObject()->SetActive(true);
        // 13 of 15 fills about 0.87 of the bar; a target of 0 or less gives an empty bar and
        // avoids dividing by zero.
        bar->SetFillAmount(target > 0 ? (1.0f / static_cast<float>(target)) * static_cast<float>(progress)
                                      : 0.0f);
    }
}

void ShopItemsBehaviour::ShowInfo(const std::string& infoText, int progress, int target) {
    ::vornak::ShopInfoPanel* info = ShopInfoPanel.Get();
    if (!info) return;
    info->Show(infoText, std::to_string(progress) + "/" + std::to_string(target));
}

}  // namespace vornak
