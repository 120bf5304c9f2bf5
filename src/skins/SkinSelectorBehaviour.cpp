/*
 * Offers a developer panel for choosing, stepping through and resetting skins. Clicks and dropdown
 * choices go to the skins manager, and the manager's change event comes back through OnSkinChange
 * to UpdateLayout, which brings the dropdown in line with the active skin. Dropdown positions are
 * positions in the manager's skin list, so both must keep the same order.
 */
#include "skins/SkinSelectorBehaviour.h"

#include "platform/devtools/DevDropdown.h"
#include "platform/devtools/DevLayout.h"
#include "platform/devtools/DevOverlay.h"
#include "skins/SkinsManager.h"
#include "skins/SkinsSerializeManager.h"

namespace vornak {

// The flag is set only if a manager was there to subscribe to, and OnDestroy relies on it.
void SkinSelectorBehaviour::Awake() {
    if (SkinsManager* skins = SkinsManager::Instance()) {
        skins->OnSkinChange.Add<&SkinSelectorBehaviour::OnSkinChange>(this);
        subscribed = true;
    }
}

void SkinSelectorBehaviour::OnDestroy() {
    if (!subscribed) return;
    subscribed = false;
    if (SkinsManager* skins = SkinsManager::Instance())
        skins->OnSkinChange.Remove<&SkinSelectorBehaviour::OnSkinChange>(this);
}

void SkinSelectorBehaviour::OnEnable() {
    panel = engine::DevOverlay::AddPanel("Skins", [this] { DrawPanel(); });
}

// Clearing the handle leaves no reference to the removed panel; OnEnable adds a new one.
void SkinSelectorBehaviour::OnDisable() {
    engine::DevOverlay::RemovePanel(panel);
    panel = 0;
}

void SkinSelectorBehaviour::DrawPanel() {
    engine::DevDropdown* dropdown = SkinsDropdown.Get();
    if (!dropdown) return;
    dropdown->Draw();
    if (engine::DevLayout::Button("Previous")) OnPreviousSkinClick();
    engine::DevLayout::SameLine();
    if (engine::DevLayout::Button("Next")) OnNextSkinClick();
}

// Builds the object with both components and links them. SkinsDropdown is set only after
// AddComponent returns, so Awake and OnEnable must not count on it.
SkinSelectorBehaviour* SkinSelectorBehaviour::Create(engine::Scene& scene) {
    engine::GameObject* go = scene.CreateGameObject("Skin Selector");
    auto* dropdown = go->AddComponent<engine::DevDropdown>();
    dropdown->Label = "Skin";
    auto* selector = go->AddComponent<SkinSelectorBehaviour>();
    selector->SkinsDropdown = dropdown;
    // The callback belongs to the dropdown, so it holds a Ref and checks it instead of keeping a
    // raw pointer to the selector.
    engine::Ref<SkinSelectorBehaviour> ref = selector;
    dropdown->OnValueChanged.Add([ref](int value) {
        if (SkinSelectorBehaviour* s = ref.Get()) s->OnDropdownValueChange(value);
    });
    return selector;
}

void SkinSelectorBehaviour::Start() {
    UpdateLayout();
}

void SkinSelectorBehaviour::OnSkinChange(const SkinPtr&) {
    UpdateLayout();
}

void SkinSelectorBehaviour::UpdateLayout() {
    engine::DevDropdown* dropdown = SkinsDropdown.Get();
    SkinsManager* skins = SkinsManager::Instance();
    if (!dropdown || !skins) return;
    const std::vector<SkinPtr>& list = skins->Skins();
    auto nameOf = [](const SkinPtr& s) -> std::string_view {
        return s ? std::string_view(s->Name) : std::string_view();
    };
    // The names are written again only when the list changed: a skin change (every level
    // start) only moves the choice.
    bool same = dropdown->Options.size() == list.size();
    for (size_t i = 0; same && i < list.size(); ++i) same = dropdown->Options[i] == nameOf(list[i]);
    if (!same) {
        dropdown->ClearOptions();
        std::vector<std::string> options;
        options.reserve(list.size());
        for (const SkinPtr& s : list) options.emplace_back(nameOf(s));
        dropdown->AddOptions(options);
    }
    const SkinPtr& active = skins->ActiveSkin();
    if (!active) return;
    for (size_t i = 0; i < dropdown->Options.size(); ++i)
        if (dropdown->Options[i] == active->Name) {
            // Set without notifying: a notification would run OnDropdownValueChange and ask the
            // manager to change the skin again.
            dropdown->SetValueWithoutNotify(static_cast<int>(i));
            break;
        }
}

// Compares handles, not names, so skins with equal names stay distinct. Null entries are skipped,
// and -1 means no manager or no match.
int SkinSelectorBehaviour::ActiveSkinPosition() const {
    const SkinsManager* skins = SkinsManager::Instance();
    if (!skins) return -1;
    const auto& list = skins->Skins();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i] == skins->ActiveSkin()) return static_cast<int>(i);
    return -1;
}

// The index is passed on unchanged because UpdateLayout fills the options in list order, with an
// empty name for a null skin.
void SkinSelectorBehaviour::OnDropdownValueChange(int valueIndex) {
    if (SkinsManager* skins = SkinsManager::Instance(); skins && valueIndex >= 0)
        skins->ChangeSkin(valueIndex);
}

void SkinSelectorBehaviour::OnNextSkinClick() {
    if (SkinsManager* skins = SkinsManager::Instance()) skins->ChangeSkin(SkinChangeProcessType::Incremental);
}

void SkinSelectorBehaviour::OnPreviousSkinClick() {
    if (SkinsManager* skins = SkinsManager::Instance()) skins->ChangeSkin(SkinChangeProcessType::Decremental);
}

// The position is read before the reset, since it is found by identity and the reset may alter the
// list. Choosing it again afterwards has the manager apply the restored skin.
void SkinSelectorBehaviour::OnResetAllSkinsClick() {
    const int position = ActiveSkinPosition();
    SkinsSerializeManager* serializer = SkinsSerializeManager::Instance();
    if (!serializer || !serializer->ResetSkins()) return;
    SkinsManager* skins = SkinsManager::Instance();
    // An active skin that is not in the list has no place to return to.
    if (skins && position >= 0) skins->ChangeSkin(position);
}

// Resets only the active skin; with no position, no serializer or a failed reset, the current skin
// is not applied again.
void SkinSelectorBehaviour::OnResetCurrentSkinClick() {
    const int position = ActiveSkinPosition();
    if (position < 0) return;
    SkinsSerializeManager* serializer = SkinsSerializeManager::Instance();
    if (!serializer || !serializer->ResetSkin(position)) return;
    if (SkinsManager* skins = SkinsManager::Instance()) skins->ChangeSkin(position);
}

}  // namespace vornak
