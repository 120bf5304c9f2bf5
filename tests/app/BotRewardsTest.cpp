// The bot at the rewards, through the real buttons and the placeholder ads: it spins the wheel
// the level-passed screen hands the crystals to (the free spin, then one paid by a video it
// watches), lets it bank and close, goes on with "Next", and closes the spree panel it is shown.

#include <gtest/gtest.h>

#include "app/Bot.h"
#include "core/DiamondsManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/store/Store.h"
#include "scene/GameScene.h"
#include "shop/SpinningWheelPanel.h"
#include "shop/WinningSpreePanel.h"
#include "support/GameSceneHarness.h"
#include "ui/LevelPassedPanel.h"
#include "ui/StartPanel.h"

namespace vornak::app {
namespace {

using namespace vornak::engine;

class BotRewardsTest : public test::GameSceneHarness {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        Screen::width = 540;
        Screen::height = 960;
        o = scene::BuildGameScene(*scene, {});
        Scene::BuildScope build(*scene);
        PlaceholderAds::Install(*scene);
        bot = scene->CreateGameObject("Bot")->AddComponent<Bot>();
        bot->Ball = o.ball->GetTransform();
    }
    template <typename Done>
    bool StepUntil(Done done, long limit) {
        for (long i = 0; i < limit; ++i) {
            if (done()) return true;
            StepFrames(1);
        }
        return done();
    }
    static int Crystals() { return Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0); }

    scene::GameSceneObjects o;
    Bot* bot = nullptr;
};

TEST_F(BotRewardsTest, SpinsTheWheelAtEveryFinishAndGoesOn) {
    o.levelPassedPanel->SpinningWheel = true;
    SpinningWheelPanel* wheel = PanelManager::Get<SpinningWheelPanel>();
    ASSERT_NE(wheel, nullptr);
    bot->SetEnabled(false);
    ASSERT_TRUE(StepUntil([&] { return o.startPanel->IsOpened(); }, 10));
    StepFrames(30);
    bot->SetEnabled(true);
    // The free spin, at the first finish.
    const int level = o.levels->Level();
    ASSERT_TRUE(StepUntil([&] { return o.startPanel->IsClosed() && !o.vornak->IsDead; }, 60L * 60));
    StepFrames(90);
    o.diamonds->DiamondsToAdd = 10;
    o.vornak->CompleteLevel();
    ASSERT_TRUE(StepUntil([&] { return wheel->IsOpened(); }, 60L * 10));
    ASSERT_TRUE(StepUntil([&] { return wheel->IsClosed(); }, 60L * 30)) << "the bot never spun";
    EXPECT_EQ(SpinningWheelPanel::SpinNumber(), 1);
    EXPECT_GE(Crystals(), 20) << "the multiplied amount is banked";
    ASSERT_TRUE(StepUntil([&] { return o.levels->Level() == level + 1; }, 60L * 20))
        << "no Next after the wheel";

    // A later spin costs a video, which the bot watches to its end.
    const int before = Crystals();
    wheel->SetDiamondsAndOpen(10);
    ASSERT_TRUE(StepUntil([&] { return wheel->IsClosed(); }, 60L * 60)) << "the bot never spun";
    EXPECT_EQ(SpinningWheelPanel::SpinNumber(), 2);
    EXPECT_GE(Crystals() - before, 20);
}

TEST_F(BotRewardsTest, ClosesTheSpreePanel) {
    ASSERT_TRUE(StepUntil([&] { return o.startPanel->IsOpened(); }, 120));
    o.winningSpreePanel->Open();
    ASSERT_TRUE(StepUntil([&] { return o.winningSpreePanel->IsOpened(); }, 60));
    EXPECT_TRUE(StepUntil([&] { return o.winningSpreePanel->IsClosed(); }, 60L * 5));
}

}  // namespace
}  // namespace vornak::app
