#pragma once
// The shop: the player picks the model of the ball. The chosen model replaces the ball at once
// and is remembered across launches. A model is either a mesh (it goes onto the player's ball)
// or a whole ball template (a new ball object takes over and the player's ball is hidden); the
// model selector points the camera, fever, generator and effects at whichever plays.

#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace vornak::engine {
class GameObject;
class MeshFilter;
class Text;
class Transform;
}  // namespace vornak::engine

namespace vornak {

class ModelSelectorBehaviour;

class ShopPanel : public UIPanel {
public:
    static constexpr const char* SELECTED_KEY = "SelectInShop";
    static constexpr const char* DEFAULT_MODEL = "Ball1";
    static constexpr const char* MODELS_PATH = "ShopItemModels/";

    // Scene references.
    engine::Ref<engine::Transform> ButtonBackgroundImage;
    engine::Ref<engine::GameObject> Ball;
    int Crystals = 0;
    engine::Ref<engine::Text> CrystalText;
    // The ball made from a whole-template model; none while a mesh model plays.
    engine::Ref<engine::GameObject> LastSkin;
    engine::Ref<engine::MeshFilter> ballMeshFilter;
    engine::Ref<ModelSelectorBehaviour> modelSelectorBehaviour;

    // Puts the model on the live ball. A name no model answers to keeps the ball as it is
    // (with a warning) and returns false.
    bool SetMesh(std::string_view meshName);
    void ResetSelectSkin();
    void SetButtonBackgroundImagePosition(engine::Transform* pos);
    // The model that plays now ("Ball1" until one is chosen).
    std::string SelectedModel() const;
    // The stored crystal balance on CrystalText.
    void ShowCrystals();

    void OnInit() override;
    void OnOpen() override;
    void OnClose() override;
};

}  // namespace vornak
