// The stored object switches: start-up from the store (whatever the scene had), start-up
// without a stored choice, flips from the toggle and from the label, and one key per name.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/devtools/DevControls.h"
#include "platform/devtools/DevWidgets.h"
#include "platform/store/Store.h"
#include "support/GameSceneHarness.h"
#include "ui/ObjectToggleEditBehaviour.h"

namespace vornak {
namespace {

using engine::DevText;
using engine::DevToggle;
using engine::GameObject;
using engine::Store;

class ObjectToggleTest : public test::GameSceneHarness {
protected:
    struct Row {
        GameObject* main;
        GameObject* extra;
        ObjectToggleEditBehaviour* edit;
        DevToggle* toggle;
        DevText* label;
    };
    // A switch for a fresh object named `name` and one extra object, bound as the scene binds
    // it; both objects start as `activeInScene`.
    Row Add(const char* name, bool activeInScene) {
        engine::Scene::BuildScope build(*scene);
        Row r{};
        r.main = Make(name);
        r.extra = Make("Extra");
        r.main->SetActive(activeInScene);
        r.extra->SetActive(activeInScene);
        GameObject* go = Make("Switch");
        r.toggle = go->AddComponent<DevToggle>();
        r.label = go->AddComponent<DevText>();
        r.edit = go->AddComponent<ObjectToggleEditBehaviour>();
        r.edit->ObjectToToggle = r.main;
        r.edit->ExtraObjects = {r.extra};
        r.edit->ObjectNameText = r.label;
        r.edit->Toggle = r.toggle;
        ObjectToggleEditBehaviour* edit = r.edit;
        r.toggle->OnValueChanged.Add([edit](bool on) { edit->OnToggleChange(on); });
        return r;
    }
};

TEST_F(ObjectToggleTest, StoredChoiceWinsOverTheScene) {
    struct Case {
        bool stored;
        int value;
        bool activeInScene;
        bool on;
    };
    // Only a stored 1 switches on; any other stored value switches off; no stored value keeps the
    // scene's state. The stored value afterwards is always the toggle's 1 or 0.
    for (const Case& c : {Case{true, 0, true, false}, Case{true, 1, false, true}, Case{true, 7, true, false},
                          Case{false, 0, true, true}, Case{false, 0, false, false}}) {
        vornak::test::ResetEngine();
        if (c.stored) Store::SetInt("ToggleLight", c.value);
        Row r = Add("Light", c.activeInScene);
        EXPECT_EQ(r.toggle->IsOn(), c.on) << c.value << " " << c.activeInScene;
        EXPECT_EQ(r.main->ActiveSelf(), c.on);
        if (c.stored) {
            EXPECT_EQ(r.extra->ActiveSelf(), c.on) << "the extra object goes with the main one";
        }
        EXPECT_EQ(Store::GetInt("ToggleLight", -1), c.on ? 1 : 0);
        EXPECT_EQ(r.label->Text, "Light");
        EXPECT_EQ(r.edit->GetToggleString(), "ToggleLight");
    }
}

TEST_F(ObjectToggleTest, ToggleAndLabelFlipTheObjectsAndStoreTheChoice) {
    Row r = Add("Cylinder", true);
    r.toggle->SetIsOn(false);
    EXPECT_FALSE(r.main->ActiveSelf());
    EXPECT_FALSE(r.extra->ActiveSelf());
    EXPECT_EQ(Store::GetInt("ToggleCylinder", -1), 0);
    r.edit->OnToggleNameClick();
    EXPECT_TRUE(r.toggle->IsOn());
    EXPECT_TRUE(r.main->ActiveSelf());
    EXPECT_TRUE(r.extra->ActiveSelf());
    EXPECT_EQ(Store::GetInt("ToggleCylinder", -1), 1);
    r.edit->OnToggleNameClick();
    EXPECT_FALSE(r.toggle->IsOn());
    EXPECT_FALSE(r.main->ActiveSelf());
    EXPECT_EQ(Store::GetInt("ToggleCylinder", -1), 0);
}

TEST_F(ObjectToggleTest, ObjectsOfOneNameShareTheStoredChoice) {
    Row first = Add("Sparks", true);
    Row second = Add("Sparks", true);
    first.toggle->SetIsOn(false);
    EXPECT_EQ(Store::GetInt("ToggleSparks", -1), 0);
    EXPECT_TRUE(second.main->ActiveSelf()) << "the other switch reads the key only when it starts";
    Row third = Add("Sparks", true);
    EXPECT_FALSE(third.toggle->IsOn());
    EXPECT_FALSE(third.main->ActiveSelf());
}

TEST_F(ObjectToggleTest, WithoutItsObjectNothingIsStored) {
    {
        engine::Scene::BuildScope build(*scene);
        GameObject* go = Make("Switch");
        go->AddComponent<ObjectToggleEditBehaviour>()->Toggle = go->AddComponent<DevToggle>();
    }
    StepFrames(1);
    EXPECT_FALSE(Store::HasKey("Toggle"));
    EXPECT_FALSE(Store::HasKey("ToggleSwitch"));
}

}  // namespace
}  // namespace vornak
