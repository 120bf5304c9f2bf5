/*
 * Recolours the active skin in the running game. Buttons open a picker panel and aim it at a
 * target: a plain colour by its role in colorType, or a gradient key by a callback in
 * OnColorChangeAction, which takes precedence. A picked colour goes through ChangeColor, which
 * writes it to the skin, has the skins manager apply that skin again and saves. The swatches do
 * not listen for changes but read the skin or the picker again on each update. A picker keeps its
 * last target, so opening it must be followed by setting the target, title and starting colour.
 */
#include "skins/creator/CreatorPanels.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/devtools/DevControls.h"
#include "platform/devtools/DevLayout.h"
#include "platform/devtools/DevOverlay.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "skins/Skin.h"
#include "skins/SkinColorSetterBehaviour.h"
#include "skins/SkinsManager.h"
#include "skins/SkinsSerializeManager.h"

namespace vornak {

using engine::Color;

namespace {

// The pointer is borrowed from the skins manager and is null without a manager or an active skin,
// so callers check it before use.
Skin* Active() {
    SkinsManager* skins = SkinsManager::Instance();
    return skins && skins->ActiveSkin() ? skins->ActiveSkin().get() : nullptr;
}

// Changes to the skin that is already active: edits are made in place, and this call is what
// passes them on to the rest of the game.
void Reannounce() {
    if (SkinsManager* skins = SkinsManager::Instance(); skins && skins->ActiveSkin()) {
        const SkinPtr active = skins->ActiveSkin();
        skins->ChangeSkin(active);
    }
}

// Returns the first entry of the role. It points into skin.Gradients, so it must not be kept once
// that list can change.
SkinGradient* FindGradient(Skin& skin, SkinColorType type) {
    for (SkinGradient& g : skin.Gradients)
        if (g.SkinColorType == type) return &g;
    return nullptr;
}

}  // namespace

Color GradientKeyColor(SkinColorType type, int index, float time) {
    const Skin* skin = Active();
    if (!skin) return Color(0, 0, 0, 1);
    const engine::Gradient& g = skin->GetGradient(type);
    // The sign is tested before the cast to size_t, which would turn -1 into a huge number. With a
    // single key, index 1 at time 1.0 gives Evaluate(1.0).
    const auto& keys = g.ColorKeys();
    Color c = index >= 0 && static_cast<size_t>(index) < keys.size() ? keys[static_cast<size_t>(index)].color
                                                                     : g.Evaluate(time);
    // Keys are shown opaque, whatever alpha they were stored with.
    c.a = 1.0f;
    return c;
}

bool UpdateGradientColor(SkinColorType type, const Color& color, int index, float time) {
    Skin* skin = Active();
    SkinGradient* entry = skin ? FindGradient(*skin, type) : nullptr;
    if (!entry) return false;
    // Works on a copy. An entry without a gradient of its own starts from the default one and owns
    // the result afterwards.
    engine::Gradient g = entry->Gradient ? *entry->Gradient : Skin::DefaultGradient();
    std::vector<engine::GradientColorKey> keys = g.ColorKeys();
    // Replacing a key also moves it to `time`. An index past the end appends: with one key stored,
    // index 1 and index 5 both add a second key.
    const engine::GradientColorKey key{color, time};
    // A stored skin may hold fewer keys than the swatches edit: the missing key is added.
    if (index >= 0 && static_cast<size_t>(index) < keys.size())
        keys[static_cast<size_t>(index)] = key;
    else
        keys.push_back(key);
    // SetKeys takes both lists, so the alpha keys are handed back unchanged.
    std::vector<engine::GradientAlphaKey> alphas = g.AlphaKeys();
    g.SetKeys(std::move(keys), std::move(alphas));
    entry->Gradient = g;
    Reannounce();
    return true;
}

// ---- ColorPickerPanel ----

void ColorPickerPanel::OnInit() {
    if (engine::DevColorPicker* p = ColorPicker.Get())
        p->OnValueChanged.Add<&ColorPickerPanel::ChangeColorPicked>(this);
}

void ColorPickerPanel::ChangeColorPicked(Color color) {
    ChangeColor(colorType, color);
}

void ColorPickerPanel::OnOpen() {
    // Non-zero means the overlay panel already exists, so a repeated opening adds no second one.
    if (overlayPanel) return;
    // The wheel itself is the developer overlay's colour picker, shown while the panel is open.
    overlayPanel = engine::DevOverlay::AddPanel("Colour picker", [this] {
        // Over the game, above the creator's own area, as wide as the screen allows.
        const float width = engine::DevLayout::PlaceTopCentre(0.6f, 420.0f, 0.06f);
        if (engine::DevColorPicker* p = ColorPicker.Get()) p->Width = width;
        if (engine::DevColorPicker* p = ColorPicker.Get()) p->Draw();
    });
}

void ColorPickerPanel::PanelUpdate() {
    engine::DevColorPicker* p = ColorPicker.Get();
    engine::Image* i = Swatch.Get();
    // Polling also catches colours set by code, such as the starting colour of a new target.
    if (p && i && i->GetColor() != p->GetColor()) {
        Color c = p->GetColor();
        c.a = 1.0f;
        i->SetColor(c);
    }
}

void ColorPickerPanel::OnClose() {
    engine::DevOverlay::RemovePanel(overlayPanel);
    overlayPanel = 0;
}

void ColorPickerPanel::OnDestroy() {
    if (engine::DevColorPicker* p = ColorPicker.Get())
        p->OnValueChanged.Remove<&ColorPickerPanel::ChangeColorPicked>(this);
    // The overlay's draw callback holds `this`, so it has to be removed before the panel goes,
    // even if the panel was never closed.
    engine::DevOverlay::RemovePanel(overlayPanel);
    overlayPanel = 0;
    Panel::OnDestroy();
}

void ColorPickerPanel::SetColorType(SkinColorType type) {
    colorType = type;
    // Drops a gradient callback left by an earlier opening; otherwise ChangeColor would send this
    // plain colour to that gradient key.
    OnColorChangeAction = nullptr;
    SetColorTitle(SkinColorTypeName(type));
    const Skin* skin = Active();
    SetDefaultColor(skin ? skin->GetColor(type) : Color(0, 0, 0, 0));
    // Cancel returns to the colour as the picker holds it, which replaces the one SetDefaultColor
    // has just stored.
    if (engine::DevColorPicker* p = ColorPicker.Get()) previousColor = p->GetColor();
}

void ColorPickerPanel::SetColorTitle(const std::string& title) {
    if (engine::Text* t = ColorTitle.Get()) t->SetText(title);
    Title = title;
}

// Starts an edit: the colour becomes both the picker's current one and the one OnCancelClick goes
// back to.
void ColorPickerPanel::SetDefaultColor(const Color& color) {
    if (engine::DevColorPicker* p = ColorPicker.Get()) p->SetColor(color);
    previousColor = color;
}

void ColorPickerPanel::ChangeColor(SkinColorType type, const Color& color) {
    // With a callback set, `type` is ignored and the save below follows whatever the callback did.
    // Without one, a missing skin or colour entry returns before the save.
    if (OnColorChangeAction) {
        OnColorChangeAction(color);
    } else {
        Skin* skin = Active();
        auto it = skin ? std::find_if(skin->Colors.begin(), skin->Colors.end(),
                                      [type](const SkinColor& c) { return c.SkinColorType == type; })
                       : std::vector<SkinColor>::iterator();
        if (!skin || it == skin->Colors.end()) return;
        it->Color = color;
        Reannounce();
    }
    if (SkinsSerializeManager* s = SkinsSerializeManager::Instance()) s->SaveCurrentSkins();
}

// Picks are written as they happen, so cancelling writes the old colour through the same path,
// callback included, instead of discarding anything.
void ColorPickerPanel::OnCancelClick() {
    if (engine::DevColorPicker* p = ColorPicker.Get()) p->SetColor(previousColor);
    ChangeColor(colorType, previousColor);
}

// ---- ColorListPanel ----

ColorPickerPanel* ColorListPanel::OpenPickerPanel() {
    ColorPickerPanel* p = Picker.Get();
    if (p) p->Open(this);
    return p;
}

void ColorListPanel::OpenPicker(SkinColorType type) {
    if (ColorPickerPanel* p = OpenPickerPanel()) p->SetColorType(type);
}

void ColorListPanel::OpenGradient(SkinColorType type, int index, float time, const char* title) {
    ColorPickerPanel* p = OpenPickerPanel();
    if (!p) return;
    // Captured by value, as the callback outlives this call and runs on later picks.
    p->OnColorChangeAction = [type, index, time](const Color& c) {
        UpdateGradientColor(type, c, index, time);
    };
    p->SetColorTitle(title);
    p->SetDefaultColor(GradientKeyColor(type, index, time));
}

// The index and time pairs must match those of the click handlers, so that a button shows the key
// it edits. The tower runs the other way from the background: its top is key 0 at 0.0, the
// background's top is key 1 at 1.0.
void ColorListPanel::UpdateGradientButtons() {
    if (engine::Image* i = TopButton.Get()) i->SetColor(GradientKeyColor(SkinColorType::Background, 1, 1.0f));
    if (engine::Image* i = BotButton.Get()) i->SetColor(GradientKeyColor(SkinColorType::Background, 0, 0.0f));
    if (engine::Image* i = TowerTopButton.Get()) i->SetColor(GradientKeyColor(SkinColorType::Tower, 0, 0.0f));
    if (engine::Image* i = TowerBotButton.Get()) i->SetColor(GradientKeyColor(SkinColorType::Tower, 1, 1.0f));
}

void ColorListPanel::OnNextBackgroundClick() {
    Skin* skin = Active();
    if (!skin || Backgrounds.empty()) return;
    const SpriteRef& current = skin->GetSprite(SkinColorType::Background);
    auto it = std::find(Backgrounds.begin(), Backgrounds.end(), current);
    // A sprite that is not in the list counts as -1, which makes the next one 0. With three
    // backgrounds, 0 goes to 1 and 2 wraps to 0.
    const int i = it == Backgrounds.end() ? -1 : static_cast<int>(it - Backgrounds.begin());
    const int next = i < static_cast<int>(Backgrounds.size()) - 1 ? i + 1 : 0;
    for (SkinSprite& s : skin->Sprites)
        if (s.SkinColorType == SkinColorType::Background) {
            s.Sprite = Backgrounds[static_cast<size_t>(next)];
            break;
        }
    Reannounce();
}

void ColorListPanel::OnNextSkinClick() {
    if (SkinsManager* skins = SkinsManager::Instance()) skins->ChangeSkin(SkinChangeProcessType::Incremental);
}

// ---- GradientEditBehaviour ----

void GradientEditBehaviour::Start() {
    if (engine::Text* t = GradientNameText.Get()) t->SetText(SkinColorTypeName(ColorType));
}

void GradientEditBehaviour::Update() {
    if (engine::Image* i = TopButton.Get()) i->SetColor(GradientKeyColor(ColorType, 1, 1.0f));
    if (engine::Image* i = BotButton.Get()) i->SetColor(GradientKeyColor(ColorType, 0, 0.0f));
}

void GradientEditBehaviour::Open(int index, float time, const char* suffix) {
    ColorPickerPanel* p = Picker.Get();
    if (!p) return;
    p->Open(engine::Panel::Of(GetGameObject()));
    // A copy of the role, so that a later change of ColorType does not redirect an open edit to
    // another gradient.
    const SkinColorType type = ColorType;
    p->OnColorChangeAction = [type, index, time](const Color& c) {
        UpdateGradientColor(type, c, index, time);
    };
    p->SetDefaultColor(GradientKeyColor(type, index, time));
    p->SetColorTitle(std::string(SkinColorTypeName(type)) + suffix);
}

void GradientEditBehaviour::OnTopButtonClick() {
    Open(1, 1.0f, " Top");
}
void GradientEditBehaviour::OnBotButtonClick() {
    Open(0, 0.0f, " Bot");
}

// ---- SkinColorEditBehaviour ----

void SkinColorEditBehaviour::Start() {
    if (SkinColorSetterBehaviour* s = ButtonSkinColorSetter.Get()) {
        // The role goes in before ChangeSkin, so that the skin is applied to the button for
        // TypeToEdit and not for the setter's earlier role.
        s->GraphicCT = TypeToEdit;
        if (SkinsManager* skins = SkinsManager::Instance(); skins && skins->ActiveSkin())
            s->ChangeSkin(skins->ActiveSkin());
    }
    // Qualified because the member of the same name hides the free function here.
    if (engine::Text* t = SkinColorTypeName.Get()) t->SetText(vornak::SkinColorTypeName(TypeToEdit));
}

void SkinColorEditBehaviour::OnColorClick() {
    if (ColorPickerPanel* p = Picker.Get()) {
        p->Open(engine::Panel::Of(GetGameObject()));
        p->SetColorType(TypeToEdit);
    }
}

// ---- HexDisplayBehaviour ----

void HexDisplayBehaviour::Awake() {
    textMesh = GetGameObject()->GetComponent<engine::Text>();
    // The search starts at the parent, so an Image on this object itself is passed over. Without a
    // parent there is no image, and UpdateHex then does nothing.
    engine::Transform* parent = GetTransform()->Parent();
    parentImage = parent ? parent->GetGameObject()->GetComponentInParent<engine::Image>() : nullptr;
}

std::string HexDisplayBehaviour::ColorToHex(const Color& color) {
    return engine::DevColorPicker::ToHex(color);
}

void HexDisplayBehaviour::UpdateHex() {
    engine::Text* t = textMesh.Get();
    engine::Image* i = parentImage.Get();
    if (!t || !i) return;
    // Every frame while shown: written into a small buffer, so an unchanged colour costs nothing.
    const Color c = i->GetColor();
    // 0.5 gives 127.5, which rounds to 128 and prints as 80; 1.2 is clamped to 1 and prints as FF.
    // The clamp keeps each channel to two digits, which the fixed length of 7 below relies on.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    char hex[8];
    fmt::format_to_n(hex, sizeof(hex), "#{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
    // format_to_n adds no terminating null, so the length is given explicitly.
    const std::string_view text(hex, 7);
    if (text != t->GetText()) t->SetText(text);
}

}  // namespace vornak
