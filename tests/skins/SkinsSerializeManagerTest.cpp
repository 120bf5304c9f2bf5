// Storing the skin list: the keys, a round trip of both sets, damaged stored skins, the start-up
// that runs only with the skin creator opening at start, resets, and the skin selector.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/devtools/DevDropdown.h"
#include "platform/panels/Panel.h"
#include "platform/store/Store.h"
#include "skins/SkinSelectorBehaviour.h"
#include "skins/SkinsManager.h"
#include "skins/SkinsSerializeManager.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using namespace vornak::engine;

// Adds nothing to Panel. The serializer only needs some panel whose OpenAtStart tells whether the
// skin creator opens at start.
class StandInCreatorPanel : public Panel {};

// The red value r also runs through the obstacle colour and the gradient, so skins made with
// different r can't be mistaken for each other. The gradient has three colour keys but two alpha
// keys, so a round trip that mixed up the two lists would show.
SkinPtr ColourSkin(const char* name, float r) {
    auto s = std::make_shared<Skin>(name);
    s->Colors = {{SkinColorType::Ball, Color(r, 0.5f, 0.25f, 1)},
                 {SkinColorType::Obstacle, Color(0, 0, r, 1)}};
    Gradient g({{Color(r, 0, 0, 1), 0.0f}, {Color(0, r, 0, 1), 0.4f}, {Color(0, 0, 1, 1), 1.0f}},
               {{1.0f, 0.0f}, {0.5f, 1.0f}});
    s->Gradients = {{SkinColorType::Tower, g}};
    s->Sprites = {{SkinColorType::Background, SpriteRef("backgrounds/dots")}};
    return s;
}

class SkinsSerializeTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        Scene::BuildScope build(*scene);
        skins = SkinsManager::Instance();
        scenes = {ColourSkin("Red", 1.0f), ColourSkin("Dim", 0.25f), ColourSkin("Half", 0.5f)};
        skins->MutableSkins() = scenes;
        serializer = SkinsSerializeManager::Instance();
    }
    void TearDown() override { SceneHarness::TearDown(); }
    // A second start of the game: a fresh scene with the scene's skins, the creator panel
    // opening at start or not.
    void Restart(bool creatorOpensAtStart) {
        // Only the scene is replaced. The Store keeps what earlier starts wrote, which is what
        // makes this a second start, and both manager pointers are fetched anew because the old
        // ones belonged to the previous scene.
        scene = std::make_unique<Scene>();
        Scene::BuildScope build(*scene);
        skins = SkinsManager::Instance();
        // Copies the pointers, not the skins, so an edit to an entry of scenes is also an edit to
        // what the next start finds as scene data.
        skins->MutableSkins() = scenes;
        StandInCreatorPanel* panel = Make("Creator Panel")->AddComponent<StandInCreatorPanel>();
        panel->OpenAtStart = creatorOpensAtStart;
        GameObject* go = Make("Skins Serialize Manager");
        serializer = go->AddComponent<SkinsSerializeManager>();
        // The panel must be set before the build scope closes. The tests look at the Store right
        // after Restart, without stepping a frame, so start-up has run by then and has already
        // read OpenAtStart.
        serializer->CreatorPanel = panel;
    }

    SkinsManager* skins = nullptr;
    SkinsSerializeManager* serializer = nullptr;
    std::vector<SkinPtr> scenes;
};

TEST_F(SkinsSerializeTest, KeysOfBothSets) {
    // The flag chooses the set, false for the custom skins and true for the defaults. The position
    // follows the prefix as a plain number without padding.
    EXPECT_EQ(SkinsSerializeManager::GetSkinKey(0, false), "Skin 0");
    EXPECT_EQ(SkinsSerializeManager::GetSkinKey(12, true), "DefaultSkin 12");
    EXPECT_EQ(SkinsSerializeManager::GetSerializedSkinsCountKey(false), "SkinCount");
    EXPECT_EQ(SkinsSerializeManager::GetSerializedSkinsCountKey(true), "DefaultSkinCount");
    EXPECT_EQ(serializer->GetSerializedSkinsCount(false), 0) << "missing means none";
    EXPECT_FALSE(serializer->AreSkinsSet(true));
}

TEST_F(SkinsSerializeTest, StoredSkinsComeBackAsNewObjectsWithTheSameEntries) {
    serializer->SerializeSkins(false);
    EXPECT_EQ(Store::GetInt("SkinCount"), 3);
    EXPECT_TRUE(Store::HasKey("Skin 2"));
    EXPECT_FALSE(Store::HasKey("DefaultSkinCount"));
    // This is a copy of the list, so the old skins stay alive for comparison, while the list below
    // is a reference that shows what LoadSkins put in.
    const auto before = skins->Skins();
    serializer->LoadSkins(false);
    const auto& after = skins->Skins();
    ASSERT_EQ(after.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(after[i], before[i]) << "new objects; the previous ones stay untouched";
        // The loaded name is the storage key, not the old name: "Red" comes back as "Skin 0".
        EXPECT_EQ(after[i]->Name, "Skin " + std::to_string(i));
        EXPECT_EQ(after[i]->Colors, before[i]->Colors);
        EXPECT_EQ(after[i]->Gradients, before[i]->Gradients);
        EXPECT_EQ(after[i]->Sprites, before[i]->Sprites);
    }
    EXPECT_EQ(before[0]->Name, "Red");
}

TEST_F(SkinsSerializeTest, ADamagedStoredSkinFallsBackWithAWarning) {
    // Both sets are stored whole first, so the damage below decides each case: position 1 loses
    // only its custom text, position 2 loses both copies.
    serializer->SerializeSkins(true);
    serializer->SerializeSkins(false);
    Store::SetString("Skin 1", "{\"Colors\": [ {\"SkinColorType\": 7, ");  // cut off mid-write
    Store::SetString("DefaultSkin 2", "not json at all");
    // This is valid JSON, but an array where a skin is expected, and it has to count as unreadable
    // just like broken text.
    Store::SetString("Skin 2", "[1, 2, 3]");
    // Clears the messages logged so far, so the checks below can only match warnings from this
    // load.
    Log::ClearRecent();
    serializer->LoadSkins(false);
    const auto& list = skins->Skins();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->Colors, scenes[0]->Colors);
    EXPECT_EQ(list[1]->Colors, scenes[1]->Colors) << "the stored default at the same place";
    EXPECT_TRUE(Log::RecentContains("'Skin 1' could not be read; the default 'DefaultSkin 1' is used"));
    // The empty skin keeps its place in the list, so the positions of the other skins don't shift.
    EXPECT_TRUE(list[2]->Colors.empty()) << "neither copy readable: an empty skin";
    EXPECT_TRUE(Log::RecentContains("'Skin 2' is missing or could not be read"));

    // A count that claims more skins than were written is damage too.
    Store::SetInt("SkinCount", 4);
    Log::ClearRecent();
    serializer->LoadSkins(false);
    // The count decides the length: positions 0 to 2 load as before, and position 3 has neither a
    // custom nor a default text, so it becomes an empty skin.
    ASSERT_EQ(skins->Skins().size(), 4u);
    EXPECT_TRUE(skins->Skins()[3]->Colors.empty());
    EXPECT_TRUE(Log::RecentContains("'Skin 3' is missing"));
}

TEST_F(SkinsSerializeTest, StartUpStoresDefaultsOnceAndPrefersCustomSkins) {
    Restart(false);
    EXPECT_FALSE(Store::HasKey("DefaultSkinCount")) << "without the skin creator nothing is stored";
    EXPECT_EQ(skins->Skins(), scenes);

    Restart(true);
    EXPECT_EQ(Store::GetInt("DefaultSkinCount"), 3);
    ASSERT_EQ(skins->Skins().size(), 3u);
    // The name follows the custom key even when the default set was loaded.
    EXPECT_EQ(skins->Skins()[0]->Name, "Skin 0") << "replaced by the stored default set";

    // The designer edits a skin and saves; the next start shows the edit, the defaults stay.
    skins->MutableSkins()[1]->SetColor(SkinColorType::Ball, Color(0.9f, 0.1f, 0.1f, 1));
    // The edit went to a loaded skin, a separate object from scenes[1], so it reaches the next
    // start only through this save.
    serializer->SaveCurrentSkins();
    const std::string defaultText = Store::GetString("DefaultSkin 1");
    scenes[1]->SetColor(SkinColorType::Ball, Color(0.3f, 0.3f, 0.3f, 1));  // a new build's scene data
    // Three versions of skin 1 now compete: stored custom (red 0.9), stored default (0.25) and
    // scene data (0.3). The custom one must win, and the default must not be rewritten from the
    // scene.
    Restart(true);
    EXPECT_EQ(Store::GetString("DefaultSkin 1"), defaultText) << "the default set is written only once";
    EXPECT_EQ(skins->Skins()[1]->GetColor(SkinColorType::Ball), Color(0.9f, 0.1f, 0.1f, 1));

    serializer->ResetSkins();
    // Reading with a fallback of -1 tells a stored 0 from a missing key. The reset writes 0, and
    // from then on the default set is loaded.
    EXPECT_EQ(Store::GetInt("SkinCount", -1), 0);
    EXPECT_TRUE(Store::HasKey("Skin 1")) << "the custom texts stay, ignored";
    // Red 0.25 is the value stored at the first start, not the 0.3 now in the scene data.
    EXPECT_EQ(skins->Skins()[1]->GetColor(SkinColorType::Ball), Color(0.25f, 0.5f, 0.25f, 1));
    Restart(true);
    EXPECT_EQ(skins->Skins()[1]->GetColor(SkinColorType::Ball), Color(0.25f, 0.5f, 0.25f, 1));
}

TEST_F(SkinsSerializeTest, SelectorListsTheSkinsAndResetsThem) {
    DevDropdown* dropdown;
    SkinSelectorBehaviour* selector;
    {
        Scene::BuildScope build(*scene);
        dropdown = Make("Dropdown")->AddComponent<DevDropdown>();
        selector = Make("Selector")->AddComponent<SkinSelectorBehaviour>();
        selector->SkinsDropdown = dropdown;
        // The selector hears of a choice only through this connection, so SetValue below acts like
        // a user picking an entry.
        dropdown->OnValueChanged.Add([selector](int v) { selector->OnDropdownValueChange(v); });
    }
    // No blend time, so each change of skin is complete at once and no blend is left running
    // between the steps.
    skins->_lerpTime = 0.0f;
    StepFrames(1);
    EXPECT_EQ(dropdown->Options, (std::vector<std::string>{"Red", "Dim", "Half"}));
    EXPECT_EQ(dropdown->Value(), 0);
    dropdown->SetValue(2);
    EXPECT_EQ(skins->ActiveSkin(), scenes[2]);
    selector->OnNextSkinClick();
    EXPECT_EQ(skins->ActiveSkin(), scenes[0]) << "wraps from the last to the first";
    EXPECT_EQ(dropdown->Value(), 0);
    selector->OnPreviousSkinClick();
    EXPECT_EQ(skins->ActiveSkin(), scenes[2]);
    EXPECT_EQ(dropdown->Value(), 2);

    // The resets below take their skins from the default set, so it has to be stored before the
    // edit.
    serializer->SerializeSkins(true);
    skins->ActiveSkin()->SetColor(SkinColorType::Ball, Color(0, 0, 0, 1));  // an edit
    selector->OnResetCurrentSkinClick();
    // The reset puts a new object at position 2. The manager must switch to it, or the edited skin
    // would stay active without being in the list.
    EXPECT_EQ(skins->ActiveSkin(), skins->Skins()[2]);
    EXPECT_EQ(skins->ActiveSkin()->GetColor(SkinColorType::Ball), Color(0.5f, 0.5f, 0.25f, 1));
    EXPECT_EQ(dropdown->Options[2], "Skin 2");
    selector->OnResetAllSkinsClick();
    // All three objects are replaced, yet the selection stays at position 2 instead of going back
    // to the first skin.
    EXPECT_EQ(skins->ActiveSkin(), skins->Skins()[2]);
    EXPECT_EQ(dropdown->Options, (std::vector<std::string>{"Skin 0", "Skin 1", "Skin 2"}));
}

}  // namespace
}  // namespace vornak
