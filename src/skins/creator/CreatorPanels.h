#pragma once
// The skin creator: panels with which a designer edits the active skin inside the running game.
// Every picked colour is written into the active skin, re-announced so every colour setter
// repaints, and all skins are saved (SkinsSerializeManager).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/panels/Panel.h"
#include "skins/SkinColorType.h"
#include "skins/SkinSprite.h"

namespace vornak::engine {
class Image;
class Text;
class DevColorPicker;
}  // namespace vornak::engine

namespace vornak {

class SkinColorSetterBehaviour;

// The container of the tools. Opening with the scene is what switches skin persistence on.
class CreatorPanel : public engine::Panel {};

// Colour key `index` of the active skin's gradient of `type`; a key the gradient lacks reads as
// the gradient's colour at `time`. Opaque black when there is no active skin.
engine::Color GradientKeyColor(SkinColorType type, int index, float time);
// Writes key `index` (inserting it at `time` when the gradient has no such key) and re-announces
// the active skin. False when the skin has no gradient of that role.
bool UpdateGradientColor(SkinColorType type, const engine::Color& color, int index, float time);

class ColorPickerPanel : public engine::Panel {
public:
    engine::Ref<engine::DevColorPicker> ColorPicker;
    engine::Ref<engine::Text> ColorTitle;
    // Shows the picker's colour (the read-out's image).
    engine::Ref<engine::Image> Swatch;
    std::function<void(const engine::Color&)> OnColorChangeAction;

    SkinColorType GetColorType() const { return colorType; }
    void SetColorType(SkinColorType type);
    void SetColorTitle(const std::string& title);
    void SetDefaultColor(const engine::Color& color);
    void ChangeColor(const engine::Color& color) { ChangeColor(colorType, color); }
    void ChangeColor(SkinColorType type, const engine::Color& color);
    void OnCancelClick();
    void OnDoneClick() {}
    const engine::Color& PreviousColor() const { return previousColor; }

    void OnInit() override;
    void OnOpen() override;
    void OnClose() override;
    void OnDestroy() override;
    void PanelUpdate() override;

private:
    void ChangeColorPicked(engine::Color color);
    SkinColorType colorType = SkinColorType::Ball;
    engine::Color previousColor{1, 1, 1, 1};
    uint64_t overlayPanel = 0;
};

class ColorListPanel : public engine::Panel {
public:
    engine::Ref<engine::Image> TopButton, BotButton, TowerTopButton, TowerBotButton;
    std::vector<SpriteRef> Backgrounds;
    engine::Ref<ColorPickerPanel> Picker;

    void OnBallButtonClick() { OpenPicker(SkinColorType::Ball); }
    void OnBlockButtonClick() { OpenPicker(SkinColorType::DefaultTower); }
    void OnObstacleButtonClick() { OpenPicker(SkinColorType::Obstacle); }
    void OnGradientTopButtonClick() { OpenGradient(SkinColorType::Background, 1, 1.0f, "Background Top"); }
    void OnGradientBottomButtonClick() { OpenGradient(SkinColorType::Background, 0, 0.0f, "Background Bot"); }
    void OnTowerTopButtonClick() { OpenGradient(SkinColorType::Tower, 0, 0.0f, "Tower Top"); }
    void OnTowerBotButtonClick() { OpenGradient(SkinColorType::Tower, 1, 1.0f, "Tower Bot"); }
    void OnNextBackgroundClick();
    void OnNextSkinClick();
    void UpdateGradientButtons();

    void PanelUpdate() override { UpdateGradientButtons(); }

private:
    ColorPickerPanel* OpenPickerPanel();
    void OpenPicker(SkinColorType type);
    void OpenGradient(SkinColorType type, int index, float time, const char* title);
};

class GradientEditBehaviour : public engine::Behaviour {
public:
    SkinColorType ColorType = SkinColorType::Background;
    engine::Ref<engine::Text> GradientNameText;
    engine::Ref<engine::Image> TopButton, BotButton;
    engine::Ref<ColorPickerPanel> Picker;

    void OnTopButtonClick();
    void OnBotButtonClick();
    void Start() override;
    void Update() override;

private:
    void Open(int index, float time, const char* suffix);
};

class SkinColorEditBehaviour : public engine::Behaviour {
public:
    SkinColorType TypeToEdit = SkinColorType::Ball;
    engine::Ref<engine::Text> SkinColorTypeName;
    engine::Ref<SkinColorSetterBehaviour> ButtonSkinColorSetter;
    engine::Ref<ColorPickerPanel> Picker;

    void OnColorClick();
    void Start() override;
};

// Shows the colour of the image it lies in as "#RRGGBB".
class HexDisplayBehaviour : public engine::Behaviour {
public:
    void Awake() override;
    void Update() override { UpdateHex(); }
    void UpdateHex();
    static std::string ColorToHex(const engine::Color& color);

private:
    engine::Ref<engine::Text> textMesh;
    engine::Ref<engine::Image> parentImage;
};

}  // namespace vornak
