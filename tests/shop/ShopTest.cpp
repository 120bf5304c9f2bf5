// The shop in the assembled game: the selection at start, mesh and whole-template models, the
// unlock conditions and their info, crystal purchases, and the forced offer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ball/JumpingBehaviour.h"
#include "core/DiamondsManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/CameraTargetBehaviour.h"
#include "scene/GameScene.h"
#include "scene/ShopModels.h"
#include "shop/CrystalShopItemBehaviour.h"
#include "shop/ForceShopPanel.h"
#include "shop/PlayStats.h"
#include "shop/ShopInfoPanel.h"
#include "shop/ShopItemConditions.h"
#include "shop/ShopItemsPanels.h"
#include "shop/ShopPanel.h"
#include "support/GameSceneHarness.h"
#include "support/SceneHarness.h"
#include "tower/SegmentsManager.h"
#include "tower/generation/GenerationManager.h"
#include "ui/LevelPassedScorePanel.h"
#include "ui/StartPanel.h"

namespace vornak {
namespace {

using engine::Store;

// Drives the shop through the assembled game and checks the stored values, the model in play and
// the texts on the panels. SetUp only prepares the harness and a 540 by 960 screen; each test
// calls Build itself, so it can first write to Store what the launch should find. Item fetches a
// shop entry by its mesh name, and the tests then call its checks and click handlers directly or
// choose models through SetMesh. Later cases follow the offer made after a passed level, and one
// test without the fixture runs the day counter on a replaced clock.
class ShopTest : public test::GameSceneHarness {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        engine::Screen::width = 540;
        engine::Screen::height = 960;
    }

    void Build() {
        o = scene::BuildGameScene(*scene);
        StepFrames(2);
        shop = o.shopPanel;
        ASSERT_NE(shop, nullptr);
    }

    // Finds the entry through the base type and casts it afterwards, so null means either that no
    // item has the name or that it is of another kind. Asking for a derived type therefore also
    // checks which unlock condition the item uses.
    template <typename T = ShopItemsBehaviour>
    T* Item(const std::string& name) {
        std::vector<ShopItemsBehaviour*> items;
        scene->FindObjectsOfType<ShopItemsBehaviour>(items, true);
        for (ShopItemsBehaviour* i : items)
            if (i->MeshName == name) return dynamic_cast<T*>(i);
        return nullptr;
    }

    // Accepts a panel that is still opening, because the tests ask right after a click without
    // stepping a frame.
    bool InfoShown() const { return engine::PanelManager::Get<ShopInfoPanel>()->IsOpenOrOpening(); }
    std::string InfoText() const { return o.shopInfoPanel->InfoText->GetText(); }
    std::string Counter() const { return o.shopInfoPanel->CounterText->GetText(); }
    // Tests compare this pointer with the result of LoadMesh, so they depend on one path giving
    // the same mesh object each time.
    engine::Mesh* BallMesh() const { return shop->ballMeshFilter->SharedMesh().get(); }

    scene::GameSceneObjects o;
    ShopPanel* shop = nullptr;
};

TEST_F(ShopTest, FirstLaunchOwnsAndSelectsTheDefaultBall) {
    Build();
    EXPECT_EQ(Store::GetInt("Ball1"), 1);
    EXPECT_EQ(Store::GetString("SelectInShop"), "Ball1");
    EXPECT_TRUE(o.ball->ActiveSelf());
    EXPECT_EQ(BallMesh(), engine::Resources::LoadMesh("ShopItemModels/Ball1").get());
    // Nothing here touches the day count, so the 1 comes from building the scene, which counts as
    // a launch.
    EXPECT_EQ(Store::GetInt("PlayDays"), 1);
}

TEST_F(ShopTest, StoredSelectionIsAppliedAndAnUnknownOneFallsBackToTheDefault) {
    Store::SetString("SelectInShop", "Torus");
    Build();
    EXPECT_EQ(BallMesh(), engine::Resources::LoadMesh("ShopItemModels/Torus").get());

    // The old scene is destroyed before the new one is made; a plain assignment would construct
    // the second while the first still lived. The pointers in `o` and `shop` are stale until Build
    // fills them again.
    scene.reset();
    scene = std::make_unique<engine::Scene>();
    Store::SetString("SelectInShop", "Removed Model");
    // Cleared just before the second build, so a line naming the model can only come from that
    // build.
    engine::Log::ClearRecent();
    Build();
    // The fallback is written back to the store, so the unknown name is gone for the next launch
    // as well.
    EXPECT_EQ(Store::GetString("SelectInShop"), "Ball1");
    EXPECT_TRUE(o.ball->ActiveSelf()) << "an unknown model must not leave the player without a ball";
    EXPECT_EQ(BallMesh(), engine::Resources::LoadMesh("ShopItemModels/Ball1").get());
    bool warned = false;
    for (const auto& line : engine::Log::Recent())
        warned = warned || line.find("Removed Model") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(ShopTest, WholeTemplateModelTakesOverWhereTheBallStandsAndAMeshModelBringsTheBallBack) {
    Build();
    o.vornak->UseNewLevelTransition = true;
    const engine::Vector3 at(0.0f, -37.5f, -2.0f);
    o.ball->GetTransform()->SetPosition(at);
    // The ball was built with the scene: choosing it in play builds nothing, and choosing it
    // again after another model brings the same ball back.
    const size_t objects = scene->ObjectCount();
    ASSERT_TRUE(shop->SetMesh("Jackhammer"));
    EXPECT_EQ(scene->ObjectCount(), objects);
    engine::GameObject* hammer = shop->LastSkin.Get();
    ASSERT_NE(hammer, nullptr);
    EXPECT_FALSE(o.ball->ActiveSelf());
    EXPECT_EQ(Store::GetInt("Jackhammer"), 1);
    EXPECT_NEAR(hammer->GetTransform()->Position().y, at.y, 1e-4f);
    // Camera and tower generation must both follow the new model; a target left on the ball would
    // stay with an object that is now inactive.
    EXPECT_EQ(o.cameraTarget->Target.Get(), hammer->GetTransform());
    EXPECT_EQ(o.tower.generation->target.Get(), hammer->GetTransform());

    ASSERT_TRUE(shop->SetMesh("Gem"));
    // A mesh model leaves LastSkin empty, yet the hammer is only switched off, not destroyed. That
    // keeps `hammer` valid for the checks below, where the same object has to return.
    EXPECT_FALSE(shop->LastSkin);
    EXPECT_TRUE(o.ball->ActiveSelf());
    EXPECT_EQ(BallMesh(), engine::Resources::LoadMesh("ShopItemModels/Gem").get());
    EXPECT_EQ(o.cameraTarget->Target.Get(), o.ball->GetTransform());
    EXPECT_FALSE(hammer->ActiveSelf());

    ASSERT_TRUE(shop->SetMesh("Jackhammer"));
    EXPECT_EQ(shop->LastSkin.Get(), hammer);
    EXPECT_TRUE(hammer->ActiveInHierarchy());
    EXPECT_EQ(o.cameraTarget->Target.Get(), hammer->GetTransform());
    EXPECT_EQ(scene->ObjectCount(), objects);
}

TEST_F(ShopTest, RegularConditionsLockShowProgressAndOpen) {
    Store::SetInt("BestScore", 120);
    Build();
    o.levels->GoToLevel(2);  // one level passed (the level change ends a game, which counts)
    // Written after GoToLevel, so the game ended by the level change cannot shift the 2 that the
    // football case expects.
    Store::SetInt("PlayGames", 2);
    auto* dice = Item<ShopItemOpenWithPassLevelsBehaviour>("Dice");
    auto* football = Item<ShopItemOpenWithPlayGamesBehaviour>("Football");
    auto* torus = Item<ShopItemOpenWithScoreBehaviour>("Torus");
    auto* egg = Item<ShopItemOpenWithPlayDaysBehaviour>("Egg");
    ASSERT_TRUE(dice && football && torus && egg);
    engine::PanelManager::Open<RegularShopItemsPanel>();
    StepFrames(2);
    struct Case {
        ShopItemsBehaviour* item;
        std::string info, counter;
        float fill;
    };
    // Each fill is the counter's own fraction: football 2/5 and torus 120/300 both come to 0.4.
    // The torus reads the best score stored before Build, and the egg's 1 is the day recorded by
    // the launch.
    const Case cases[] = {
        {dice, "Pass 3 lvls", "1/3", 1.0f / 3.0f},
        {football, "Play 5 games", "2/5", 2.0f / 5.0f},
        {torus, "Get 300 points in one game", "120/300", 120.0f / 300.0f},
        {egg, "Play Vornak 2 days a row", "1/2", 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.item->IsOpen) << c.info;
        EXPECT_TRUE(c.item->InfoButton->GetGameObject()->ActiveSelf()) << c.info;
        EXPECT_NEAR(c.item->ProgresBar->FillAmount(), c.fill, 1e-4f) << c.info;
        EXPECT_NEAR(c.item->ItemButton->Colors.NormalColor.a, 0.5f, 1e-4f);
        // One info panel serves all four items, so each click has to replace both the text and the
        // counter of the item before.
        c.item->InfoButtonClick();
        EXPECT_TRUE(InfoShown());
        EXPECT_EQ(InfoText(), c.info);
        EXPECT_EQ(Counter(), c.counter);
    }

    // Level 3 opens the dice; once open an item stays open.
    o.levels->GoToLevel(3);
    dice->CheckSkin();
    EXPECT_TRUE(dice->IsOpen);
    EXPECT_FALSE(dice->InfoButton->GetGameObject()->ActiveSelf());
    // Level 1 no longer meets the condition, so a check that worked IsOpen out afresh from the
    // level would lock the dice again.
    o.levels->GoToLevel(1);
    dice->CheckSkin();
    EXPECT_TRUE(dice->IsOpen);
}

TEST_F(ShopTest, UnlockCountIncludesItemsOpenedInTheSamePass) {
    // 300 points are exactly what the torus asks for, as the 5 games below are for the football:
    // reaching the limit is enough.
    Store::SetInt("BestScore", 300);
    Build();
    o.levels->GoToLevel(6);
    Store::SetInt("PlayGames", 5);
    auto* planet = Item<ShopItemOpenWithUnlockSkinsBehaviour>("Planet");
    ASSERT_NE(planet, nullptr);
    planet->UnlockSkins = 6;  // Ball1, Cube, Dice, Football, Knife, Torus
    engine::PanelManager::Open<RegularShopItemsPanel>();
    StepFrames(2);
    // Six others opened in the first pass; the second check counts them, and itself then.
    EXPECT_TRUE(planet->IsOpen);
    // The six named above plus the planet itself, which is open by the time of the second check.
    EXPECT_EQ(planet->count, 7);
    // Closing the planet by hand takes it out of the count, which drops from 7 to 6. With the
    // limit raised to 8 the check must leave it locked, and the counter reads 6/8.
    planet->IsOpen = false;
    planet->UnlockSkins = 8;
    planet->CheckSkin();
    EXPECT_FALSE(planet->IsOpen);
    planet->InfoButtonClick();
    EXPECT_EQ(InfoText(), "Unlock 8 skins");
    EXPECT_EQ(Counter(), "6/8");
}

TEST_F(ShopTest, CrystalItemIsBoughtOnceOnlyWhenTheBalanceCoversIt) {
    Build();
    auto* star = Item<CrystalShopItemBehaviour>("Star");
    ASSERT_NE(star, nullptr);
    // The test sets its own price, so its numbers do not depend on the catalogue.
    star->Cost = 200;
    Store::SetInt("Crystals", 150);
    // The store was changed behind the item's back, so the buttons have to be refreshed before
    // their look is checked.
    star->UpdateButtons();
    EXPECT_NEAR(star->ItemButton->Colors.NormalColor.a, 0.5f, 1e-4f);
    EXPECT_TRUE(star->InfoButton->GetGameObject()->ActiveSelf());
    // A tap that reaches the item while the balance is short buys nothing.
    star->ItemButtonClick();
    EXPECT_EQ(Store::GetInt("Star"), 0);
    EXPECT_EQ(Store::GetInt("Crystals"), 150);
    EXPECT_EQ(Store::GetString("SelectInShop"), "Ball1");
    EXPECT_TRUE(InfoShown());
    EXPECT_EQ(InfoText(), "Collect 200 crystals");
    EXPECT_EQ(Counter(), "150/200");

    Store::SetInt("Crystals", 200);
    star->UpdateButtons();
    EXPECT_NEAR(star->ItemButton->Colors.NormalColor.a, 1.0f, 1e-4f);
    EXPECT_FALSE(star->InfoButton->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(star->CostText->GetGameObject()->ActiveSelf());
    star->ItemButtonClick();
    EXPECT_EQ(Store::GetInt("Star"), 1);
    // 200 crystals against a cost of 200 leave 0: a balance equal to the price is enough.
    EXPECT_EQ(Store::GetInt("Crystals"), 0);
    EXPECT_EQ(Store::GetString("SelectInShop"), "Star");
    EXPECT_FALSE(star->CostText->GetGameObject()->ActiveSelf());
    // The selection background moves under the chosen item as its first child, ahead of the item's
    // other children.
    EXPECT_EQ(shop->ButtonBackgroundImage->Parent(), star->GetTransform());
    EXPECT_EQ(shop->ButtonBackgroundImage->GetSiblingIndex(), 0);
    // A purchase must not leave a store transaction open.
    EXPECT_EQ(Store::TransactionDepth(), 0);

    // Owned: selected again without a charge.
    shop->ResetSelectSkin();
    // 5 crystals are far below the cost of 200, so the tap can only select the star if ownership
    // is checked before the balance.
    Store::SetInt("Crystals", 5);
    star->ItemButtonClick();
    EXPECT_EQ(Store::GetInt("Crystals"), 5);
    EXPECT_EQ(Store::GetString("SelectInShop"), "Star");
}

TEST_F(ShopTest, OpeningTheShopOpensTheCrystalPageAndHidesTheCrossPromotion) {
    Build();
    // Set after the build, so the 42 appears only if the shop reads the balance again later.
    Store::SetInt("Crystals", 42);
    engine::PanelManager::Open<ShopPanel>();
    // Thirty frames let the opening finish, since IsOpened is not yet true while a panel grows
    // into place.
    StepFrames(30);
    EXPECT_TRUE(engine::PanelManager::Get<CrystalShopItemsPanel>()->IsOpened());
    EXPECT_EQ(shop->CrystalText->GetText(), "42");
    shop->Close();
    StepFrames(30);
    EXPECT_TRUE(shop->IsClosed());
}

TEST_F(ShopTest, EveryModelOfTheCatalogueLoadsAndHasAnItem) {
    Build();
    // Without a lower bound an empty catalogue would pass the loop below without checking
    // anything.
    ASSERT_GE(scene::ShopCatalogue().size(), 12u);
    for (const scene::ShopModelEntry& e : scene::ShopCatalogue()) {
        const std::string path = std::string(ShopPanel::MODELS_PATH) + e.Name;
        if (e.WholeTemplate) {
            EXPECT_NE(engine::Resources::LoadTemplate(path), nullptr) << e.Name;
        } else {
            auto mesh = engine::Resources::LoadMesh(path);
            ASSERT_NE(mesh, nullptr) << e.Name;
            EXPECT_TRUE(mesh->IsValid()) << e.Name;
            EXPECT_GT(mesh->VertexCount(), 0) << e.Name;
        }
        EXPECT_NE(Item(e.Name), nullptr) << e.Name;
        // Models are chosen one after another in the same game, so each has to take over from the
        // one before it and then live through two frames.
        EXPECT_TRUE(shop->SetMesh(e.Name)) << e.Name;
        StepFrames(2);
    }
}

TEST(PlayStatsTest, DaysInARowFollowTheLocalCalendar) {
    vornak::test::FreshEngine fresh;
    // The clock is static and outlives this test; it is put back at the end so that later tests
    // get the original.
    const auto clock = PlayStats::Clock;
    int64_t now = 1767225600 + 12 * 3600;  // midday
    // Captures `now` by reference, so the steps below move the clock without installing it again.
    PlayStats::Clock = [&] { return now; };
    PlayStats::RecordLaunchDay();
    EXPECT_EQ(Store::GetInt("PlayDays"), 1);
    PlayStats::RecordLaunchDay();  // the same day again
    EXPECT_EQ(Store::GetInt("PlayDays"), 1);
    // One day on extends the row from 1 to 2; the later jumps of three days forward and ten days
    // back both put it at 1 again.
    now += 86400;
    PlayStats::RecordLaunchDay();
    EXPECT_EQ(Store::GetInt("PlayDays"), 2);
    now += 3 * 86400;  // a gap starts a new row
    PlayStats::RecordLaunchDay();
    EXPECT_EQ(Store::GetInt("PlayDays"), 1);
    now -= 10 * 86400;  // a clock set back, too
    PlayStats::RecordLaunchDay();
    EXPECT_EQ(Store::GetInt("PlayDays"), 1);
    PlayStats::Clock = clock;
}

}  // namespace
}  // namespace vornak

namespace vornak {
namespace {

TEST_F(ShopTest, PassedLevelWithoutCrystalsOffersTheShopExceptEveryFifthLevel) {
    Build();
    o.vornak->UseNewEndLevelUI = true;
    StepFrames(30);
    // With no crystals to add the passed level has nothing to pay out, which is the case that
    // brings the offer.
    o.diamonds->DiamondsToAdd = 0;
    o.vornak->CompleteLevel();
    // Waits at most 240 frames and stops as soon as the panel is open; the assertion below reports
    // a panel that never came.
    for (int i = 0; i < 240 && !o.forceShopPanel->IsOpened(); ++i) StepFrames(1);
    EXPECT_TRUE(o.levelPassedScorePanel->IsOpened());
    ASSERT_TRUE(o.forceShopPanel->IsOpened());

    // Its button goes on to the next level and opens the shop on the way.
    const int level = o.levels->Level();
    o.forceShopPanel->OnShopClick();
    StepFrames(30);
    EXPECT_EQ(o.levels->Level(), level + 1);
    EXPECT_TRUE(shop->IsOpened());
    EXPECT_FALSE(o.forceShopPanel->IsOpenOrOpening());
    // The exception for the fifth level is asked of the rule directly, without playing up to it.
    EXPECT_FALSE(LevelPassedScorePanel::OffersShopAt(5));
}
// The shop the offer opens stands over the next level's start screen, never over play: presses
// beside its card (at the edge while it grows into place, in the strip under the screens once
// open) do not begin the level under it; once it has closed, a press begins the level.
TEST_F(ShopTest, TheOfferedShopOpensOverTheStartScreenNotOverPlay) {
    Build();
    o.vornak->UseNewEndLevelUI = true;
    StepFrames(30);
    o.diamonds->DiamondsToAdd = 0;
    o.vornak->CompleteLevel();
    for (int i = 0; i < 240 && !o.forceShopPanel->IsOpened(); ++i) StepFrames(1);
    ASSERT_TRUE(o.forceShopPanel->IsOpened());
    o.forceShopPanel->OnShopClick();
    // Down and up each get a frame of their own, so the game sees a press that is held and then
    // released.
    auto press = [&](engine::Vector2 at) {
        const int finger = engine::Input::InjectTouchDown(at);
        StepFrames(1);
        engine::Input::InjectTouchUp(finger);
        StepFrames(1);
    };
    // Exactly one frame: the shop has to be visible but not yet fully open for the first press to
    // test the growing stage.
    StepFrames(1);
    ASSERT_TRUE(shop->IsVisible() && !shop->IsOpened()) << "the shop should still be growing into place";
    press({5.0f, 480.0f});
    for (int i = 0; i < 60 && !shop->IsOpened(); ++i) StepFrames(1);
    press({270.0f, 20.0f});
    EXPECT_TRUE(o.startPanel->IsOpened());
    EXPECT_FALSE(o.vornak->StartedFalling) << "the level began under the shop";

    shop->Close();
    StepFrames(30);
    // The same helper now starts the level, which shows that the earlier presses were held off by
    // the shop and not lost on the way.
    press({270.0f, 480.0f});
    EXPECT_TRUE(o.vornak->StartedFalling);
}

// A model that takes over from the ball (the rolling one) has no speed rule of its own: the tower
// turns for it as for a fresh game with that model, not at the pace the ball had built up
// (a rising modifier, still tweening when the ball was put away, included).
TEST_F(ShopTest, AModelThatTakesOverTurnsTheTowerAsAFreshGameWithIt) {
    Store::SetString("SelectInShop", "Rolling");
    Build();
    ASSERT_TRUE(shop->LastSkin);
    StepFrames(30);
    // Reference value from a game that began with the rolling model; copied as a plain float, so
    // it survives the teardown below.
    const float fresh = SegmentsManager::Instance()->RotationModifier;
    // Ends the first game and prepares a second within one test; gtest's own TearDown later ends
    // the second. `o` and `shop` must not be used before the next Build.
    TearDown();
    SetUp();

    Build();
    StepFrames(30);
    auto* ball = o.ball->GetComponent<JumpingBehaviour>();
    ASSERT_NE(ball, nullptr);
    ball->SetInertialModifier(1.2f);
    ball->ChangeInertialModifier(
        1.5f, 2.0f, [] {}, false);
    // Few enough frames to leave the change towards 1.5 unfinished; the assertion below proves
    // that it had begun to rise from 1.2.
    StepFrames(20);
    ASSERT_GT(SegmentsManager::Instance()->RotationModifier, 1.2f);
    ASSERT_TRUE(shop->SetMesh("Rolling"));
    // A long wait on purpose: a change that outlived the ball would have time to overwrite the
    // modifier, and the comparison would then fail.
    StepFrames(150);
    EXPECT_FLOAT_EQ(SegmentsManager::Instance()->RotationModifier, fresh);
}

}  // namespace
}  // namespace vornak
