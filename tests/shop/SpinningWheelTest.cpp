// The spinning wheel in the assembled game: the free first spin and the paid ones, the amount
// banked once per opening whatever the player taps, the count-up landing on what was banked,
// and the wheel closing by itself.

#include <gtest/gtest.h>

#include <vector>

#include "core/DiamondsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "shop/SpineInfoBehaviour.h"
#include "shop/SpinningWheelPanel.h"
#include "support/GameSceneHarness.h"

namespace vornak {
namespace {

using namespace vornak::engine;

class SpinningWheelTest : public test::GameSceneHarness {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        scene::GameSceneOptions opt;
        opt.buildTower = false;
        opt.buildBall = false;
        o = scene::BuildGameScene(*scene, opt);
        StepFrames(2);
        wheel = PanelManager::Get<SpinningWheelPanel>();
        ASSERT_NE(wheel, nullptr);
        ASSERT_EQ(wheel->AllSpineItems.size(), 8u);
    }
    static int Crystals() { return Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0); }
    void OpenWith(int diamonds) {
        wheel->SetDiamondsAndOpen(diamonds);
        StepFrames(30);
    }
    // Every sector pays the same, so the banked amount is known whichever one wins.
    void AllSectorsPay(int factor) {
        for (const auto& s : wheel->AllSpineItems) s->Diamonds = factor;
    }
    // Long enough for the spin, the arrow and the count-up (scaled time at 0.8).
    void RunOut() { StepFrames(60 * 12); }

    scene::GameSceneObjects o;
    SpinningWheelPanel* wheel = nullptr;
};

TEST_F(SpinningWheelTest, SectorsShowTheirFactors) {
    EXPECT_EQ(wheel->AllSpineItems[0]->CrystalText->GetText(), "X2");
    EXPECT_EQ(wheel->AllSpineItems[7]->CrystalText->GetText(), "X5");
}

TEST_F(SpinningWheelTest, FirstSpinIsFreeCountsUpToTheBankedAmountAndCloses) {
    AllSectorsPay(3);
    OpenWith(20);
    EXPECT_FALSE(wheel->MovieImage->ActiveSelf()) << "the first spin costs no video";
    std::vector<std::string> shown;
    wheel->Spine();
    EXPECT_EQ(SpinningWheelPanel::SpinNumber(), 1);
    EXPECT_FALSE(wheel->CloseButton->ActiveSelf()) << "no way out while the wheel turns";
    EXPECT_FALSE(wheel->SpineButton->ActiveSelf());
    for (int f = 0; f < 60 * 12 && !wheel->IsClosed(); ++f) {
        StepFrames(1);
        const std::string& t = wheel->CrystalText->GetText();
        if (shown.empty() || shown.back() != t) shown.push_back(t);
    }
    EXPECT_TRUE(wheel->IsClosed());
    EXPECT_EQ(Crystals(), 60);
    EXPECT_EQ(shown, (std::vector<std::string>{"20", "30", "40", "50", "60"}));
    // The wheel came to rest with the chosen sector under the pointer.
    const float z = wheel->ChosenSector()->GetTransform()->EulerAngles().z;
    EXPECT_NEAR(std::remainder(z, 360.0f), 0.0f, 0.5f);
}

TEST_F(SpinningWheelTest, CountUpEndsOnTheBankedAmountNeverAbove) {
    AllSectorsPay(3);
    OpenWith(23);  // 69: tens would end at 73
    wheel->Spine();
    RunOut();
    EXPECT_EQ(wheel->CrystalText->GetText(), "69");
    EXPECT_EQ(wheel->CurrentDiamonds, 69);
    EXPECT_EQ(Crystals(), 69);
}

TEST_F(SpinningWheelTest, SecondTapWhileTheVideoIsPendingAsksForNothingMore) {
    Store::SetInt(SpinningWheelPanel::SPIN_NUMBER, 3);
    std::vector<AdRequest> requests;
    PublisherSdk::SetAdPresenter([&](const AdRequest& r) { requests.push_back(r); });
    AllSectorsPay(2);
    OpenWith(10);
    EXPECT_TRUE(wheel->MovieImage->ActiveSelf());
    wheel->Spine();
    wheel->Spine();
    wheel->Spine();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(wheel->IsWaitingForVideo());
    requests[0].Complete(true);
    // Taps once the wheel turns do nothing either.
    wheel->Spine();
    EXPECT_EQ(requests.size(), 1u);
    RunOut();
    EXPECT_EQ(Crystals(), 20);
    EXPECT_EQ(SpinningWheelPanel::SpinNumber(), 4);
}

TEST_F(SpinningWheelTest, EachWayOutBanksExactlyOnce) {
    struct Case {
        const char* what;
        int spins;          // SpinNumber before
        bool video;         // the video's answer
        bool closeMidSpin;  // closed while the wheel still turns
        int banked;
    };
    const Case cases[] = {
        {"closed without a spin", 1, true, false, 10},
        {"video refused", 1, false, false, 10},
        {"closed mid-spin", 0, true, true, 40},
        {"spun to the end", 0, true, false, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store::SetInt(DiamondsManager::CRYSTALS_KEY, 0);
        Store::SetInt(SpinningWheelPanel::SPIN_NUMBER, c.spins);
        PublisherSdk::SetRewardedOutcome(c.video);
        AllSectorsPay(4);
        OpenWith(10);
        if (std::string(c.what) == "closed without a spin") {
            wheel->Close();
        } else {
            wheel->Spine();
            if (c.closeMidSpin) {
                StepFrames(30);
                wheel->Close();
            }
        }
        RunOut();
        EXPECT_TRUE(wheel->IsClosed());
        EXPECT_EQ(Crystals(), c.banked);
    }
}

TEST_F(SpinningWheelTest, NoVideoToBeHadClosesAtOnceWithThePlainAmount) {
    PublisherSdk::SetAdAvailability(AdAvailability::Never);
    OpenWith(15);
    EXPECT_TRUE(wheel->IsClosed());
    EXPECT_EQ(Crystals(), 15);
}

}  // namespace
}  // namespace vornak
