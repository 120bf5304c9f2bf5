// The skin creator in the real game scene, driven by fingers through the input queue: the tab
// bar, the skins carousel (drag, fling, snap, tap to select, a button inside an item), the
// colour picker and the persistence that comes with --dev.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/ScreenTaps.h"
#include "platform/devtools/DevControls.h"
#include "platform/host/Screen.h"
#include "platform/panels/PanelManager.h"
#include "platform/render/GradientBackground.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scene/BackgroundPictures.h"
#include "scene/GameScene.h"
#include "skins/SkinsManager.h"
#include "skins/SkinsSerializeManager.h"
#include "skins/creator/CreatorPanels.h"
#include "support/GameSceneHarness.h"
#include "widgets/OrvelCarousel.h"
#include "widgets/OrvelTabButton.h"

namespace vornak {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Input;
using engine::PanelManager;
using engine::Store;
using engine::Vector2;

// Each test calls Build first: it fills o, whose raw pointers are valid only as long as the scene
// they came from.
class CreatorScreenTest : public test::GameSceneHarness {
protected:
    // The screen size is fixed before the scene is built because the tests use plain screen
    // positions: 270 is the middle of the 540 width. The tower and the ball are left out, and the
    // three frames let the new components start before a test touches them.
    void Build(bool dev) {
        engine::Screen::width = 540;
        engine::Screen::height = 960;
        scene::GameSceneOptions options;
        options.dev = dev;
        options.buildTower = false;
        options.buildBall = false;
        o = scene::BuildGameScene(*scene, options);
        StepFrames(3);
    }
    // A root narrows the search for names that occur more than once, such as the "Use" button of
    // each carousel item or the "Swatch" of each colour row. If nothing is found the test is
    // marked as failed but goes on with (0, 0).
    Vector2 Centre(const char* name, GameObject* root = nullptr) {
        GameObject* go = app::FindNamed(root ? root : o.canvas, name);
        Vector2 at(0.0f);
        EXPECT_TRUE(go && app::ScreenCentreOf(go, at)) << name;
        return at;
    }
    // Down and up are a frame apart, so the input code sees a press and then a release at the same
    // place, with no movement that could turn the tap into a drag.
    void Tap(const Vector2& at) {
        const int f = Input::InjectTouchDown(at);
        StepFrames(1);
        Input::InjectTouchUp(f);
        StepFrames(1);
    }
    GameObject* Item(int i) { return app::FindNamed(o.canvas, ("Skin Item " + std::to_string(i)).c_str()); }
    scene::GameSceneObjects o;
};

TEST_F(CreatorScreenTest, OnlyADeveloperRunShowsTheCreatorAndStoresSkins) {
    Build(false);
    EXPECT_EQ(PanelManager::Get<CreatorPanel>(), nullptr);
    EXPECT_FALSE(Store::HasKey("DefaultSkinCount"));
    EXPECT_FALSE(Store::HasKey("SkinCount"));
    // The old scene is destroyed before the new one is made. A plain assignment would build the
    // second while the first still existed. The Store is not cleared in between.
    scene.reset();
    scene = std::make_unique<engine::Scene>();
    Build(true);
    ASSERT_NE(PanelManager::Get<CreatorPanel>(), nullptr);
    EXPECT_TRUE(PanelManager::Get<CreatorPanel>()->IsOpened());
    EXPECT_TRUE(PanelManager::Get<ColorListPanel>()->IsOpened());
    // Start-up has stored the defaults and loaded them back, so the stored count and the length of
    // the live list must agree.
    EXPECT_EQ(Store::GetInt("DefaultSkinCount", 0), static_cast<int>(o.skins->Skins().size()));
    EXPECT_EQ(Store::GetInt("DefaultSkinCount", 0), 11) << "the shipped skins";
    EXPECT_FALSE(Store::HasKey("SkinCount")) << "nothing edited yet";
}

TEST_F(CreatorScreenTest, TabBarAndSkinsCarouselAnswerRealFingers) {
    Build(true);
    auto* list = PanelManager::Get<ColorListPanel>();
    auto* carousel = PanelManager::Get<OrvelCarousel>();
    ASSERT_TRUE(list && carousel);
    GameObject* skinsTab = app::FindNamed(o.canvas, "Skins Tab");
    Tap(Centre("Skins Tab"));
    StepFrames(2);
    EXPECT_TRUE(carousel->IsOpened());
    EXPECT_TRUE(list->IsClosed());
    EXPECT_TRUE(skinsTab->GetComponent<OrvelTabButton>()->IsOn);
    ASSERT_NE(carousel->Path(), nullptr);
    // Opening the carousel already selects an item, the first one, before any touch.
    EXPECT_EQ(carousel->SelectedTransform.Get(), Item(0)->GetTransform());

    // Drag item 0 to the left: it follows the finger; a flick on release goes one item on.
    const Vector2 start = Centre("Skin Item 0");
    const float x0 = Item(0)->GetTransform()->Position().x;
    // The finger lands 60 beside the item's centre in y and keeps that offset, so the whole drag
    // changes x only.
    int f = Input::InjectTouchDown(start + Vector2(0, 60));
    StepFrames(1);
    // Six moves of 15, one per frame, take the finger 90 to the left. The check below asks for at
    // least 50 of that, which leaves room for a drag that starts late.
    for (int i = 1; i <= 6; ++i) {
        Input::InjectTouchMove(f, start + Vector2(-15.0f * static_cast<float>(i), 60));
        StepFrames(1);
    }
    EXPECT_EQ(carousel->state(), CarouselState::Grabbed);
    EXPECT_LT(Item(0)->GetTransform()->Position().x, x0 - 50.0f) << "the items follow the finger";
    // The release is another 30 to the left of the last move, so the finger is still moving when
    // it lifts and the carousel goes on to the next item.
    Input::InjectTouchUp(f, start + Vector2(-120.0f, 60));
    // Gives the glide and the snap time to finish. The state is checked first, since the positions
    // and scales below hold only at rest.
    StepFrames(240);
    EXPECT_EQ(carousel->state(), CarouselState::Idle);
    EXPECT_EQ(carousel->SelectedTransform.Get(), Item(1)->GetTransform()) << "snapped on the next item";
    // Coming to rest on an item also makes its skin the active one, without a tap.
    EXPECT_EQ(o.skins->ActiveSkin(), o.skins->Skins()[1]);
    EXPECT_NEAR(Item(1)->GetTransform()->LocalScale().x, 1.12f, 1e-3f) << "the selected item's animation";
    EXPECT_NEAR(Item(0)->GetTransform()->LocalScale().x, 1.0f, 1e-3f);
    // The glide stops once it moves less than 0.0001 of the path a frame: a few pixels short.
    EXPECT_NEAR(Item(1)->GetTransform()->Position().x, 270.0f, 4.0f) << "resting on the selector";

    // A button inside the selected item still clicks.
    int changes = 0;
    o.skins->OnSkinChange.Add([&](const SkinPtr&) { ++changes; });
    // Item 1 already holds the active skin, yet the click raises the change again. Exactly one
    // shows that the tap isn't handled a second time as a tap on the item.
    Tap(Centre("Use", Item(1)));
    EXPECT_EQ(changes, 1);

    // A tap on the item beside it selects that one.
    Tap(Vector2(500.0f, Centre("Skin Item 1").y));
    // The tap at x = 500 is well to the right of the middle, where item 2 lies. The carousel then
    // needs frames to glide there.
    StepFrames(240);
    EXPECT_EQ(carousel->SelectedTransform.Get(), Item(2)->GetTransform());
    EXPECT_EQ(o.skins->ActiveSkin(), o.skins->Skins()[2]);

    Tap(Centre("Colours Tab"));
    StepFrames(2);
    EXPECT_TRUE(list->IsOpened());
    // Choosing one tab switches the other off.
    EXPECT_FALSE(skinsTab->GetComponent<OrvelTabButton>()->IsOn);
}

TEST_F(CreatorScreenTest, PickerEditsSavesAndCancelsAndTheNavigationBarLeadsBack) {
    Build(true);
    auto* picker = PanelManager::Get<ColorPickerPanel>();
    // The search starts at the "Obstacle" row, since the name "Swatch" alone would not tell which
    // colour is meant.
    Tap(Centre("Swatch", app::FindNamed(o.canvas, "Obstacle")));
    StepFrames(2);
    ASSERT_TRUE(picker->IsOpened());
    EXPECT_EQ(app::FindNamed(picker->GetGameObject(), "Title")->GetComponent<engine::Text>()->GetText(),
              "Obstacle");
    // The back button carries the name of the screen it leads to, here the colour list the picker
    // was opened from.
    EXPECT_EQ(app::FindNamed(picker->GetGameObject(), "Back Title")->GetComponent<engine::Text>()->GetText(),
              "Colours");
    // A copy of the colour, taken before the first pick, to compare with after the cancel.
    const Color before = o.skins->ActiveSkin()->GetColor(SkinColorType::Obstacle);
    engine::DevColorPicker* wheel = picker->ColorPicker.Get();
    // The half alpha shows that the skin keeps alpha as picked, while the Hex text has only red,
    // green and blue: (1, 0, 0) reads "#FF0000".
    wheel->Pick(Color(1, 0, 0, 0.5f));
    StepFrames(2);
    EXPECT_EQ(o.skins->ActiveSkin()->GetColor(SkinColorType::Obstacle), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(Store::GetInt("SkinCount", 0), 11) << "every pick saves all skins";
    EXPECT_EQ(app::FindNamed(picker->GetGameObject(), "Hex")->GetComponent<engine::Text>()->GetText(),
              "#FF0000");
    // Cancel has to write the old colour back, because the pick has already changed the skin
    // itself.
    picker->OnCancelClick();
    EXPECT_EQ(o.skins->ActiveSkin()->GetColor(SkinColorType::Obstacle), before);

    Tap(Centre("Back", picker->GetGameObject()));
    StepFrames(2);
    EXPECT_TRUE(picker->IsClosed());
    EXPECT_TRUE(PanelManager::Get<ColorListPanel>()->IsOpened());
}

TEST_F(CreatorScreenTest, GradientSwatchesReadAndInsertMissingKeys) {
    Build(true);
    Skin& skin = *o.skins->ActiveSkin();
    // A stored skin with a one-key tower gradient.
    for (SkinGradient& g : skin.Gradients)
        if (g.SkinColorType == SkinColorType::Tower) {
            engine::Gradient one;
            one.SetKeys({{Color(0, 0, 1, 1), 0.0f}}, {{1.0f, 0.0f}});
            g.Gradient = one;
        }
    // Key 1 doesn't exist here, so the colour is read from the gradient at the given time instead.
    // With a single blue key that is blue everywhere.
    EXPECT_EQ(GradientKeyColor(SkinColorType::Tower, 1, 1.0f), Color(0, 0, 1, 1))
        << "the gradient's colour at 1";
    auto* list = PanelManager::Get<ColorListPanel>();
    list->OnTowerBotButtonClick();
    // Writing to the missing key 1 inserts it at its time, 1. The blue key at 0 stays, so the
    // gradient goes from one key to two.
    PanelManager::Get<ColorPickerPanel>()->ColorPicker.Get()->Pick(Color(0, 1, 0, 1));
    const auto& keys = o.skins->ActiveSkin()->GetGradient(SkinColorType::Tower).ColorKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].color, Color(0, 1, 0, 1));
    EXPECT_EQ(keys[1].time, 1.0f);
    // The swatch takes the new colour by the next frame, so one step is needed before it is read.
    StepFrames(1);
    EXPECT_EQ(list->TowerBotButton.Get()->GetColor(), Color(0, 1, 0, 1));

    // Background top is key 1 at time 1, tower top key 0 at time 0.
    list->OnGradientTopButtonClick();
    PanelManager::Get<ColorPickerPanel>()->ColorPicker.Get()->Pick(Color(1, 1, 0, 1));
    EXPECT_EQ(o.skins->ActiveSkin()->GetGradient(SkinColorType::Background).ColorKeys()[1].color,
              Color(1, 1, 0, 1));
    list->OnTowerTopButtonClick();
    PanelManager::Get<ColorPickerPanel>()->ColorPicker.Get()->Pick(Color(1, 0, 1, 1));
    EXPECT_EQ(o.skins->ActiveSkin()->GetGradient(SkinColorType::Tower).ColorKeys()[0].color,
              Color(1, 0, 1, 1));
}

TEST_F(CreatorScreenTest, BackgroundPicturesCycleAndMissingEntriesChangeNothing) {
    Build(true);
    auto* list = PanelManager::Get<ColorListPanel>();
    // A short list of its own makes the order known, whatever pictures the scene was built with.
    list->Backgrounds = {SpriteRef("A"), SpriteRef("B"), SpriteRef("C")};
    Skin& skin = *o.skins->ActiveSkin();
    skin.Sprites.clear();
    list->OnNextBackgroundClick();
    EXPECT_TRUE(skin.Sprites.empty()) << "a skin without a background image entry stays so";

    skin.Sprites.push_back({SkinColorType::Background, SpriteRef("elsewhere")});
    list->OnNextBackgroundClick();
    EXPECT_EQ(skin.GetSprite(SkinColorType::Background).Path, "A")
        << "a picture not in the list goes to the first";
    // C is at position 2 of 3, so the next is (2 + 1) % 3 = 0, which is A.
    skin.Sprites[0].Sprite = SpriteRef("C");
    list->OnNextBackgroundClick();
    EXPECT_EQ(skin.GetSprite(SkinColorType::Background).Path, "A") << "the last wraps to the first";
    list->OnNextBackgroundClick();
    EXPECT_EQ(skin.GetSprite(SkinColorType::Background).Path, "B");

    // A colour for a role the skin has no entry for changes and saves nothing.
    skin.Colors.erase(
        std::remove_if(skin.Colors.begin(), skin.Colors.end(),
                       [](const SkinColor& c) { return c.SkinColorType == SkinColorType::Perfect; }),
        skin.Colors.end());
    auto* picker = PanelManager::Get<ColorPickerPanel>();
    picker->SetColorType(SkinColorType::Perfect);
    picker->ChangeColor(Color(0, 1, 0, 1));
    // No count means no save at all: neither this colour nor the picture steps above stored the
    // skins.
    EXPECT_FALSE(Store::HasKey("SkinCount"));
}

TEST_F(CreatorScreenTest, NextBackgroundChangesThePictureBehindTheTower) {
    Build(true);
    engine::SpriteRenderer* plane = o.look.backgroundPicture;
    ASSERT_NE(plane, nullptr);
    const auto& names = scene::BackgroundPictureNames();
    Skin& skin = *o.skins->ActiveSkin();
    // Copied as a string, because the tap below changes the entry it was read from.
    const std::string first = skin.GetSprite(SkinColorType::Background).Path;
    // Also needed for the search below: if the name were not among the pictures, find would return
    // the end and the expected next name would be wrong.
    ASSERT_TRUE(scene::IsBackgroundPicture(first)) << "the shipped skins have pictures";
    EXPECT_EQ(plane->Sprite, scene::BackgroundPicture(first));
    EXPECT_TRUE(plane->Enabled());

    Tap(Centre("Next Background"));
    const auto at = std::find(names.begin(), names.end(), first) - names.begin();
    // Works out the expected picture the way the button steps, with the last one followed by the
    // first.
    const std::string& next = names[static_cast<size_t>(at + 1) % names.size()];
    EXPECT_EQ(skin.GetSprite(SkinColorType::Background).Path, next);
    EXPECT_EQ(plane->Sprite, scene::BackgroundPicture(next)) << "shown at once, behind the tower";

    // A skin stored before skins had pictures: the plane steps aside for the gradient, and the
    // next skin with a picture shows it again (not hidden by the clear colour of the one before).
    const std::vector<SkinSprite> kept = skin.Sprites;
    skin.Sprites.clear();
    // Changing to the skin that is already active still raises the change, and that makes the
    // scene read the edited sprites again.
    o.skins->ChangeSkin(o.skins->ActiveSkin());
    StepFrames(1);
    EXPECT_FALSE(plane->Enabled());
    EXPECT_TRUE(o.look.background->Enabled());
    skin.Sprites = kept;
    o.skins->ChangeSkin(o.skins->ActiveSkin());
    StepFrames(1);
    EXPECT_TRUE(plane->Enabled());
    // White leaves the picture in its own colours. A tint left over from the skin without a
    // picture would show here.
    EXPECT_EQ(plane->Color, Color::White());
}

TEST_F(CreatorScreenTest, ResetWithoutStoredDefaultsChangesNothing) {
    // Without the dev option the serializer exists but start-up has stored no default set, so
    // there is nothing to reset to.
    Build(false);
    auto* serializer = SkinsSerializeManager::Instance();
    ASSERT_NE(serializer, nullptr);
    const size_t count = o.skins->Skins().size();
    const SkinPtr first = o.skins->Skins()[0];
    // Both resets report false instead of loading an empty set, which would wipe the shipped
    // skins.
    EXPECT_FALSE(serializer->ResetSkins());
    EXPECT_FALSE(serializer->ResetSkin(0));
    EXPECT_EQ(o.skins->Skins().size(), count);
    // The pointer is compared, so even a replacement with equal content would fail.
    EXPECT_EQ(o.skins->Skins()[0], first);
    // A reset that works writes a count of 0. One that is refused must not leave even that behind.
    EXPECT_FALSE(Store::HasKey("SkinCount"));
}

}  // namespace
}  // namespace vornak
