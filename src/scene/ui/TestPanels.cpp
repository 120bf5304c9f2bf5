// The test panel of developer runs, drawn in the developer overlay: the level jumper and the
// stored switches for parts of the scene a tester may want out of the way (the light, the
// tower's core, the ball's sparks).

#include <string>
#include <vector>

#include "core/LevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/devtools/DevControls.h"
#include "platform/devtools/DevWidgets.h"
#include "platform/devtools/TestButtonsPanel.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "scene/ui/Screens.h"
#include "ui/ObjectToggleEditBehaviour.h"
#include "ui/ProgressionEditBehaviour.h"

namespace vornak::scene {

using engine::DevButton;
using engine::DevText;
using engine::DevToggle;
using engine::GameObject;
using engine::Ref;

namespace {

// The overlay's warning colour, readable on its dark windows.
const engine::Color MESSAGE_COLOR(1.0f, 0.55f, 0.45f, 1.0f);

// Joins a button's click to a method that takes no arguments. The method is a template argument,
// so it is fixed at compile time and the stored lambda carries only the reference to its target.
template <typename T, auto Method>
void Bind(DevButton* button, T* target) {
    // The lambda keeps a Ref instead of the raw pointer and asks it again at each click, so a
    // click does nothing once the reference gives null.
    Ref<T> ref = target;
    button->OnClick.Add([ref] {
        if (T* t = ref.Get()) (t->*Method)();
    });
}

// Adds the button to the given object itself, not to a new child, which lets "Previous level" and
// "Next level" share one row.
DevButton* MakeButton(GameObject* go, const char* label) {
    auto* button = go->AddComponent<DevButton>();
    button->Label = label;
    return button;
}

// Builds the input row, the step row and the message line under one object. The
// ProgressionEditBehaviour on that object does the work; the widgets only call it, and it is
// handed the field and the message text.
void BuildLevelJumper(engine::Scene& scene, engine::Transform* parent) {
    GameObject* jumper = scene.CreateGameObject("Level Jumper", parent);
    auto* edit = jumper->AddComponent<ProgressionEditBehaviour>();

    GameObject* row = scene.CreateGameObject("Level Row", jumper->GetTransform());
    auto* field = row->AddComponent<engine::DevTextInput>();
    field->Label = "Level";
    field->MaxLength = 16;
    edit->LevelInputField = field;
    Ref<ProgressionEditBehaviour> ref = edit;
    // Submitting the field does the same as "Go". The submitted string is ignored, because the
    // behaviour already holds the field.
    field->OnSubmit.Add([ref](const std::string&) {
        if (ProgressionEditBehaviour* e = ref.Get()) e->OnGoToLevelClick();
    });
    Bind<ProgressionEditBehaviour, &ProgressionEditBehaviour::OnGoToLevelClick>(MakeButton(row, "Go"), edit);

    GameObject* steps = scene.CreateGameObject("Step Row", jumper->GetTransform());
    Bind<ProgressionEditBehaviour, &ProgressionEditBehaviour::OnPreviousLevelClick>(
        MakeButton(steps, "Previous level"), edit);
    Bind<ProgressionEditBehaviour, &ProgressionEditBehaviour::OnNextLevelClick>(
        MakeButton(steps, "Next level"), edit);

    auto* message = scene.CreateGameObject("Message", jumper->GetTransform())->AddComponent<DevText>();
    message->TextColor = MESSAGE_COLOR;
    edit->MessageText = message;
}

// Builds one row that switches the main object and any extras together. A null main object adds no
// row, and null extras are skipped, so callers may pass optional objects unchecked.
void BuildObjectToggle(engine::Scene& scene, engine::Transform* parent, GameObject* main,
                       std::vector<GameObject*> extras = {}) {
    if (!main) return;
    GameObject* row = scene.CreateGameObject("Toggle " + main->Name, parent);
    auto* toggle = row->AddComponent<DevToggle>();
    toggle->Label = "##on";
    auto* label = row->AddComponent<DevButton>();
    auto* name = row->AddComponent<DevText>();
    // The same text component is the button's caption and the behaviour's ObjectNameText, so what
    // the behaviour writes there shows on the button.
    label->Caption = name;
    auto* edit = row->AddComponent<ObjectToggleEditBehaviour>();
    edit->ObjectToToggle = main;
    for (GameObject* go : extras)
        if (go) edit->ExtraObjects.emplace_back(go);
    edit->ObjectNameText = name;
    edit->Toggle = toggle;
    // Bind fits only methods without arguments, so the switch's new value is passed on by a lambda
    // of its own with the same null check.
    Ref<ObjectToggleEditBehaviour> ref = edit;
    toggle->OnValueChanged.Add([ref](bool on) {
        if (ObjectToggleEditBehaviour* e = ref.Get()) e->OnToggleChange(on);
    });
    Bind<ObjectToggleEditBehaviour, &ObjectToggleEditBehaviour::OnToggleNameClick>(label, edit);
}

}  // namespace

engine::TestButtonsPanel* BuildTestPanels(engine::Scene& scene, GameSceneObjects& o) {
    GameObject* root = scene.CreateGameObject("Test Buttons Panel");
    auto* panel = root->AddComponent<engine::TestButtonsPanel>();
    panel->OpenAtStart = true;
    BuildLevelJumper(scene, root->GetTransform());

    GameObject* toggles = scene.CreateGameObject("Object Toggles", root->GetTransform());
    toggles->AddComponent<DevText>()->Text = "Scene objects (kept across launches)";
    engine::Transform* t = toggles->GetTransform();
    // Each component is tested here because GetGameObject is called on it before BuildObjectToggle
    // can make its own null check.
    if (o.look.light) BuildObjectToggle(scene, t, o.look.light->GetGameObject());
    if (o.tower.cylinder) BuildObjectToggle(scene, t, o.tower.cylinder->GetGameObject());
    // The splash shares the trail's switch as an extra, so without trail particles it gets no row
    // of its own.
    if (o.ballLook.trailParticles)
        BuildObjectToggle(scene, t, o.ballLook.trailParticles->GetGameObject(),
                          {o.ballLook.littleSplash ? o.ballLook.littleSplash->GetGameObject() : nullptr});
    return panel;
}

}  // namespace vornak::scene
