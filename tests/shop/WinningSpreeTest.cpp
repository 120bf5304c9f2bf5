// The winning spree in the assembled game: the stored level and stamp, the tier boxes of its
// panel, the start screen button's countdown across the 30-hour edge and a clock set back, and
// the install time.

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/core/UnixClock.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "shop/InstallTimeUtility.h"
#include "shop/UpgradeBehaviour.h"
#include "shop/WinningSpreeButton.h"
#include "shop/WinningSpreePanel.h"
#include "support/GameSceneHarness.h"
#include "ui/StartPanel.h"

namespace vornak {
namespace {

using namespace vornak::engine;

// A moment past 2038, so the 64-bit clock is what the spree runs on.
constexpr int64_t T0 = 2200000000;
constexpr int64_t HOUR = 3600;

class WinningSpreeTest : public test::GameSceneHarness {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        UnixClock::Set(T0);
        scene::GameSceneOptions opt;
        opt.buildTower = false;
        opt.buildBall = false;
        o = scene::BuildGameScene(*scene, opt);
        StepFrames(2);
        // The baseline has the spree, on the newer start screen.
        ASSERT_TRUE(o.vornak->UseWinningSpree);
        spree = o.winningSpreePanel;
        ASSERT_NE(spree, nullptr);
        button = o.startPanel->NewWinningSpreeBtn->GetComponent<WinningSpreeButton>();
        ASSERT_NE(button, nullptr);
    }
    void Win(int times) {
        for (int i = 0; i < times; ++i) spree->Upgrade();
    }
    std::string Countdown() const { return button->TimeLeftText->GetText(); }
    static int Level() { return WinningSpreePanel::StoredLevel(); }
    int Ticked() const {
        int n = 0;
        for (const auto& box : spree->Upgrades) n += box->IsEnabledUpgrade() && box->CheckMark->ActiveSelf();
        return n;
    }

    scene::GameSceneObjects o;
    WinningSpreePanel* spree = nullptr;
    WinningSpreeButton* button = nullptr;
};

TEST_F(WinningSpreeTest, WinsRaiseTheLevelToNineAndStampTheClock) {
    Win(4);
    EXPECT_EQ(Level(), 4);
    UnixClock::Advance(HOUR);
    Win(10);
    EXPECT_EQ(Level(), 9);
    EXPECT_EQ(Store::GetInt64(WinningSpreePanel::UPGRADE_TIME), T0 + HOUR);
    spree->ResetUpgrade();
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(Store::GetInt64(WinningSpreePanel::UPGRADE_TIME), 0);
    // A win more than 30 hours after the last one starts a new spree.
    Win(5);
    UnixClock::Advance(30 * HOUR);
    Win(1);
    EXPECT_EQ(Level(), 1);
}

TEST_F(WinningSpreeTest, BoxesShowEveryTierOnAndOffAtEachOpening) {
    ASSERT_EQ(spree->Upgrades.size(), 3u);
    Win(7);
    spree->Open();
    StepFrames(30);
    EXPECT_EQ(Ticked(), 2);
    EXPECT_FALSE(spree->Upgrades[2]->Lock->ActiveSelf() == false);
    spree->Close();
    StepFrames(30);
    // After a reset the old ticks must not stay.
    spree->ResetUpgrade();
    spree->Open();
    StepFrames(30);
    EXPECT_EQ(Ticked(), 0);
    for (const auto& box : spree->Upgrades) EXPECT_TRUE(box->Lock->ActiveSelf());
}

TEST_F(WinningSpreeTest, CountdownAcrossTheThirtyHourEdge) {
    Win(2);
    button->Refresh();
    EXPECT_EQ(Countdown(), "00:00:00") << "below the first tier nothing counts down";
    EXPECT_FALSE(button->Glow->Enabled());
    Win(1);
    button->Refresh();
    EXPECT_EQ(Countdown(), "30:00:00");
    EXPECT_TRUE(button->Glow->Enabled());
    EXPECT_TRUE(button->LevelOne->ActiveSelf());

    // Forwards over the edge, a second at a time.
    UnixClock::Set(T0 + 30 * HOUR - 1);
    button->Refresh();
    EXPECT_EQ(Countdown(), "00:00:01");
    EXPECT_EQ(Level(), 3);
    UnixClock::Set(T0 + 30 * HOUR);
    button->Refresh();
    EXPECT_EQ(Countdown(), "00:00:00");
    EXPECT_EQ(Level(), 0) << "the spree lapses when its 30 hours are over";
    EXPECT_FALSE(button->Glow->Enabled());

    // And back over it: a lapsed spree does not come back.
    UnixClock::Set(T0 + 2 * HOUR);
    button->Refresh();
    EXPECT_EQ(Countdown(), "00:00:00");
    EXPECT_EQ(Level(), 0);
}

TEST_F(WinningSpreeTest, LongAfterTheEdgeNoNegativeParts) {
    Win(6);
    UnixClock::Set(T0 + 31 * HOUR + 5 * 60 + 9);
    button->Refresh();
    EXPECT_EQ(Countdown(), "00:00:00");
    EXPECT_EQ(Level(), 0);
}

TEST_F(WinningSpreeTest, ClockSetBeforeTheLastWinResetsWithinASecond) {
    Win(3);
    UnixClock::Set(T0 + 10 * HOUR);
    // Within one pass of the button's second-by-second sequence (game seconds follow the
    // level's time scale).
    StepFrames(150);
    EXPECT_EQ(Countdown(), "20:00:00");
    // The player sets the clock back before the win.
    UnixClock::Set(T0 - 5);
    StepFrames(150);
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(Countdown(), "00:00:00");
    // Whatever the clock does next, the countdown never shows more than the 30 hours.
    Win(3);
    for (int64_t back : {int64_t{1}, int64_t{60}, 30 * HOUR, 100 * HOUR}) {
        UnixClock::Set(T0 - 5 - back);
        button->Refresh();
        EXPECT_LE(Countdown(), std::string("30:00:00")) << back;
        UnixClock::Set(T0 - 5);
        Win(3);
    }
}

TEST_F(WinningSpreeTest, InstallTimeIsWrittenOnceAndKept) {
    EXPECT_EQ(Store::GetInt64(InstallTimeUtility::InstallTimePrefName), T0);
    UnixClock::Advance(5 * HOUR);
    GameObject* again = Make("Second Launch");
    auto* utility = again->AddComponent<InstallTimeUtility>();
    EXPECT_EQ(utility->InstallUnixSecondsTimestamp, T0);
    EXPECT_EQ(Store::GetInt64(InstallTimeUtility::InstallTimePrefName), T0);
}

}  // namespace
}  // namespace vornak
